// What the privacy popups share: the terms pages of the game server opened in the system
// browser, and the click binding of their buttons (0.5 s guard against repeated clicks,
// ended with the popup). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/framework/UIReactiveExtensions.h"
#include "engine/ui/Button.h"

namespace TermsPages {

inline constexpr const char* kUserAgreementPath = "/static/user-agreement.html";
inline constexpr const char* kPrivacyPolicyPath = "/static/privacy-policy.html";
inline constexpr float kClickGuardSeconds = 0.5f;

// SERVER_URL + path, opened through the application's system shell.
void Open(const char* path);

// Calls `handler` on the popup for each click let through; nothing for a missing button.
template <class Page>
void BindClick(const std::shared_ptr<engine::Button>& button, Page& page, void (Page::*handler)()) {
    if (!button) return;
    std::weak_ptr<Page> weak = page.template SharedFromThis<Page>();
    UIReactiveExtensions::AddButtonClickListenner(
        *button,
        [weak, handler] {
            if (auto self = weak.lock()) ((*self).*handler)();
        },
        page, kClickGuardSeconds);
}

}  // namespace TermsPages
