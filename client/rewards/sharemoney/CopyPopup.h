// The player's own invite code "ShareMoney/Prefab/CodeView" with the invite QR picture read
// from the file the partner home saved; copy puts the code on the clipboard. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/rewards/sharemoney/ClosablePage.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class CopyPopup : public ClosablePage {
public:
    static constexpr const char* kCopiedToast = "已复制到剪切板";

    std::shared_ptr<engine::Text> code;
    std::shared_ptr<engine::Image> qrImage;
    std::shared_ptr<engine::Button> copyButton;

    void Init(const std::string& inviteCode);
    void OnCopyClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
