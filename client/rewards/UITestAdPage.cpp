/*
 * Runs a countdown in real time and reports how it ended through m_OnEnd. That callback doubles as
 * the running flag: while it is set, the ad has not ended. Update ends it as watched when no
 * seconds are left, the close button ends it as unwatched, and OnClose covers a page closed from
 * elsewhere. End takes the callback out before calling Close, so OnClose finds it empty and the
 * result is reported once.
 */
#include "client/rewards/UITestAdPage.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

#include "client/framework/UIReactiveExtensions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void UITestAdPage::Awake() {
    if (!closeButton) return;
    std::weak_ptr<UITestAdPage> weak = SharedFromThis<UITestAdPage>();
    UIReactiveExtensions::AddButtonClickListenner(
        *closeButton,
        [weak] {
            if (auto self = weak.lock()) self->End(false);
        },
        *this, 0.5f);
}

void UITestAdPage::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    const auto* placement = objects.size() > 0 ? std::any_cast<std::string>(&objects[0]) : nullptr;
    const auto* type = objects.size() > 1 ? std::any_cast<BridgeAdType>(&objects[1]) : nullptr;
    const auto* seconds = objects.size() > 2 ? std::any_cast<int>(&objects[2]) : nullptr;
    // The stored type must match exactly: a bare lambda in the arguments is refused, it has to be
    // wrapped in std::function<void(bool)> first.
    const auto* onEnd = objects.size() > 3 ? std::any_cast<std::function<void(bool)>>(&objects[3]) : nullptr;
    if (!placement || !type || !seconds || !onEnd) {
        throw std::invalid_argument("Ads/UITestAd opens with [placement, BridgeAdType, seconds, end callback]");
    }
    m_Placement = *placement;
    m_Type = *type;
    m_Seconds = *seconds;
    m_OnEnd = *onEnd;
    m_OpenedAt = engine::Time::RealtimeSinceStartup();
    if (titleText) {
        titleText->SetText(m_Type == BridgeAdType::RewardedVideo ? "测试广告（激励视频）" : "测试广告（插屏）");
    }
    // Fills in the text right away instead of leaving the template's text until the first Update.
    ShowCountdown();
}

int UITestAdPage::SecondsLeft() const {
    const double left = m_Seconds - (engine::Time::RealtimeSinceStartup() - m_OpenedAt);
    // Rounds up, so a started second still counts: 5 s with 0.4 s gone leaves 4.6 and shows 5, and
    // 0 appears only when the time is up. The small offset absorbs floating-point noise, so
    // 3.0000000001 shows 3 and not 4.
    return left <= 0 ? 0 : static_cast<int>(std::ceil(left - 1e-6));
}

void UITestAdPage::ShowCountdown() {
    if (!countdownText) return;
    const int left = SecondsLeft();
    countdownText->SetText(left > 0 ? fmt::format("{}秒后广告结束", left) : "广告已结束");
}

void UITestAdPage::Update() {
    // An ended ad has an empty m_OnEnd, which stops the countdown and a second End.
    if (IsClosed() || !m_OnEnd) return;
    ShowCountdown();
    if (SecondsLeft() == 0) End(true);
}

void UITestAdPage::End(bool watched) {
    auto self = SharedFromThis<UITestAdPage>();  // the callback's listeners may open pages
    auto onEnd = std::move(m_OnEnd);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly
    // before Close leads to OnClose.
    m_OnEnd = nullptr;
    Close();
    if (onEnd) onEnd(watched);
}

void UITestAdPage::OnClose() {
    // Closed some other way (the UI manager closing every page): the ad ends unwatched.
    if (auto onEnd = std::move(m_OnEnd)) {
        m_OnEnd = nullptr;
        onEnd(false);
    }
}

void UITestAdPage::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UITestAdPage>("UITestAdPage")
        .Base<UIBasePage>()
        .Field("titleText", &UITestAdPage::titleText)
        .Field("countdownText", &UITestAdPage::countdownText)
        .Field("closeButton", &UITestAdPage::closeButton);
}
