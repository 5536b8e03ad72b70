// The partner pages' addresses and what several of them do alike: the click sound every
// handler plays first, sending the invite QR picture to a WeChat chat (or the binding prompt
// while WeChat is not bound), and the blocking overlay held while a page loads. Main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class Component;
class GameObject;
}  // namespace engine

class SharePages {
public:
    static constexpr const char* kShareView = "ShareMoney/Prefab/UIView";
    static constexpr const char* kInputView = "ShareMoney/Prefab/InputView";
    static constexpr const char* kCodeView = "ShareMoney/Prefab/CodeView";
    static constexpr const char* kRuleView = "ShareMoney/Prefab/RuleView";
    static constexpr const char* kAnalyseView = "ShareMoney/Prefab/AnalyseView";
    static constexpr const char* kWeChatBindingView = "ShareMoney/Prefab/WeChatBindingView";
    static constexpr const char* kAllPartnerView = "ShareMoney/Prefab/AllPartnerView";
    static constexpr const char* kMissionView = "ShareMoney/Prefab/MissionView";
    static constexpr const char* kPartnerRecordView = "ShareMoney/Prefab/PartnerRecordView";
    static constexpr const char* kMoneyRecordView = "ShareMoney/Prefab/MoneyRecordView";
    static constexpr const char* kWithdrawView = "ShareMoney/Prefab/Withdraw";

    // What the player reads when the share cannot leave this device.
    static constexpr const char* kShareUnavailable = "请在手机上分享给微信好友";

    static void PlayClick();
    // WeChat bound: shares the QR file to a WeChat chat, telling the player when this device
    // cannot; otherwise opens the WeChat binding prompt.
    static void SendInvitePicture();
    // Opens a page by address without waiting; a failure is only logged.
    static void Open(const char* path);
    // Calls `onClick` for each click of `button` (when it is there) that comes 0.5 s or more
    // after the last one let through, until `owner` is destroyed.
    static void OnClick(const std::shared_ptr<engine::Button>& button, engine::Component& owner,
                        std::function<void()> onClick);

    // A shown copy of a row template (a hidden child of the page) as the last child of
    // `parent`.
    static std::shared_ptr<engine::GameObject> MakeRow(engine::GameObject& rowTemplate, engine::GameObject& parent);
    // Sets the text of the label at `path` below `root`; false when there is none.
    static bool SetText(engine::GameObject& root, const char* path, const std::string& text);
};

// Holds the modal input blocker from construction to destruction. The blocker counts its
// holders and the server client's blocking requests, so overlapping ones open it once.
class BlockingOverlay {
public:
    BlockingOverlay();
    ~BlockingOverlay();
    // Lets go before destruction; a second call does nothing.
    void Release();

    BlockingOverlay(const BlockingOverlay&) = delete;
    BlockingOverlay& operator=(const BlockingOverlay&) = delete;

private:
    bool m_Held = true;
};
