// The partner home "ShareMoney/Prefab/UIView": its title (energy and the produce button), the
// partner heads and its bottom (cooperation cash, level, production bar and the buttons to
// the other partner pages), loaded once when the page is created: the partner lists, then the
// partner info in up to five attempts, whose invite QR picture is written to ManagePath() and
// shown on the page. While open, its canvas lays out by screen height. Main thread only; the
// load holds the page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "client/server/records.h"
#include "engine/async/Task.h"
#include "engine/ui/CanvasScaling.h"

namespace engine {
class ComponentRegistry;
class Image;
}  // namespace engine

class TitleUI;
class ContentUI;
class DownUI;
class UIAllPartner;
class CopyPopup;

class ShareView : public UIBasePage {
public:
    static constexpr int kInfoAttempts = 5;
    static constexpr const char* kRetryToast = "网络不佳...";
    static constexpr const char* kGiveUpToast = "网络不佳，数据更新失败，请返回后重新尝试";

    // The invite QR picture shown on the page once the info has loaded.
    std::shared_ptr<engine::Image> qrImage;

    std::shared_ptr<TitleUI> titleUI;
    std::shared_ptr<ContentUI> contentUI;
    std::shared_ptr<DownUI> downUI;
    std::vector<Partner> firsts;
    std::vector<Partner> seconds;
    std::optional<PartnerInfoRespond> inforData;

    // The file of the invite QR picture: the data folder + "/QR.png".
    static std::string ManagePath();

    void RefreshTitle(int cooperation_energy);
    void RefreshDown(const PartnerInfoRespond& info);
    void InitAllParent(UIAllPartner& ui);
    void InitCodeView(CopyPopup& ui);

    // True once the load has ended, with or without info.
    bool Loaded() const { return m_Loaded; }

    void Close() override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> InitPartnersInfo();
    void ShowInvitePicture(const std::string& pngBase64);

    std::optional<engine::ScreenMatchMode> m_SavedMatchMode;
    float m_SavedMatch = 0;
    bool m_Loaded = false;
};
