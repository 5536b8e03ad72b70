// A guide toast that plays one list of highlight pictures, one after another: each grows from
// startScale to endScale with an overshoot, holds 2 s, shrinks back in 0.3 s and hides; after
// the last the popup closes itself (at once for an empty list). Show() is fire-and-forget.
// Main thread only; the sequence stops when the page closes or is opened again.
#pragma once

#include <memory>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

namespace engine {
class ComponentRegistry;
class Image;
class Tween;
}  // namespace engine

class UIGuideToastPopup : public UIBasePage {
public:
    enum class GuideToastType : int {
        DIVIDEND = 0,
        LEVEL_CHALLENGE = 1,
        LEADERBOARD_CHALLENGE = 2,
        TASK = 3,
        LUCKYWHEEL = 4,
    };

    static constexpr const char* kPagePath = "Common/UIGuideToastPopup";
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kShrinkSeconds = 0.3f;

    std::vector<std::shared_ptr<engine::Image>> dividendList;
    std::vector<std::shared_ptr<engine::Image>> levelChallengeList;
    std::vector<std::shared_ptr<engine::Image>> leaderboardChallengeList;
    std::vector<std::shared_ptr<engine::Image>> taskList;
    std::vector<std::shared_ptr<engine::Image>> luckWheelList;
    float startScale = 1;
    float endScale = 1;
    float animDuration = 1;

    static void Show(GuideToastType guideType);

    // The pictures a kind plays.
    const std::vector<std::shared_ptr<engine::Image>>& ListOf(GuideToastType guideType) const;

    void OnCreate(const UIArgs& objects) override;

    static void RegisterType(engine::ComponentRegistry& registry);

private:
    engine::Task<> PlayList(GuideToastType guideType, int opening);
    bool StillShowing(int opening) const;
    // Waits for one tween; false when the page stopped showing this opening meanwhile.
    engine::Task<bool> StepFinished(std::shared_ptr<engine::Tween> step, int opening);
};
