// The toasts on screen in the current Application, newest first, so that two toasts never
// print over each other: a new toast takes the toasts' place and moves the older ones up
// above it, and when more than kMaxShown are on screen the oldest closes early (replaced).
// Each toast keeps its own life otherwise. Holds the toasts weakly. Main thread only.
#pragma once

#include <memory>
#include <vector>

class UIToastPopup;

class ToastStack {
public:
    static constexpr std::size_t kMaxShown = 3;
    static constexpr float kGap = 12;  // between two pills, in canvas units

    void Push(const std::shared_ptr<UIToastPopup>& toast);
    // The toasts still on screen, newest first.
    std::vector<std::shared_ptr<UIToastPopup>> Shown();

    // The current Application's stack.
    static ToastStack& Current();

private:
    std::vector<std::weak_ptr<UIToastPopup>> m_Shown;
};
