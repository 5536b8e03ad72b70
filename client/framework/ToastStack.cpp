/*
 * Keeps the visible toasts in order and spaced apart. Push starts from the pruned list that Shown
 * returns, puts the new toast first, closes the surplus from the back and then gives each
 * remaining toast its offset.
 */
#include "client/framework/ToastStack.h"

#include "client/framework/ApplicationState.h"
#include "client/framework/UIToastPopup.h"

std::vector<std::shared_ptr<UIToastPopup>> ToastStack::Shown() {
    std::vector<std::shared_ptr<UIToastPopup>> shown;
    std::vector<std::weak_ptr<UIToastPopup>> kept;
    // Dropping dead entries here is the list's only clean-up between pushes.
    for (const auto& weak : m_Shown) {
        auto toast = weak.lock();
        if (!toast || toast->IsDestroyed() || toast->IsClosed()) continue;
        shown.push_back(toast);
        kept.push_back(weak);
    }
    m_Shown = std::move(kept);
    return shown;
}

void ToastStack::Push(const std::shared_ptr<UIToastPopup>& toast) {
    std::vector<std::shared_ptr<UIToastPopup>> shown = Shown();
    shown.insert(shown.begin(), toast);
    while (shown.size() > kMaxShown) {
        // NOTE: held here while it closes, so its page outlives its own Close call.
        std::shared_ptr<UIToastPopup> oldest = shown.back();
        shown.pop_back();
        oldest->Close();
    }
    float offset = 0;
    m_Shown.clear();
    for (const auto& each : shown) {
        // With two pills 40 high and a gap of 12, the offsets are 0 and 52.
        each->StackAbove(offset);
        offset += each->PillHeight() + kGap;
        m_Shown.push_back(each);
    }
}

ToastStack& ToastStack::Current() {
    return ApplicationState<ToastStack>();
}
