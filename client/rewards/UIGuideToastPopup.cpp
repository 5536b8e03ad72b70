/*
 * Opens the guide toast page and drives its picture sequence as a coroutine. Show starts the open;
 * OnCreate then reads the kind from the first argument and starts PlayList, which takes its
 * pictures from ListOf and awaits StepFinished for each one. The opening number read in OnCreate
 * travels through these calls, and StillShowing compares it with OpenCount(), so a sequence left
 * over from an earlier opening ends instead of playing into the new one.
 */
#include "client/rewards/UIGuideToastPopup.h"

#include <stdexcept>

#include "client/framework/UIManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

void UIGuideToastPopup::Show(GuideToastType guideType) {
    // The type is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures would die with this temporary lambda at the end of the statement, before the
    // open has finished.
    [](GuideToastType type) -> engine::Task<> {
        UIArgs args;
        args.emplace_back(type);
        try {
            co_await UIManager::Require().OpenUIAsync<UIGuideToastPopup>(kPagePath, nullptr, std::move(args));
        } catch (const std::exception& e) {
            // Nobody awaits this task, so a failed open is reported here or nowhere.
            engine::Debug::LogWarning(std::string("the guide toast could not be opened: ") + e.what());
        }
    }(guideType)
                                   .Forget();
}

const std::vector<std::shared_ptr<engine::Image>>& UIGuideToastPopup::ListOf(GuideToastType guideType) const {
    switch (guideType) {
        case GuideToastType::DIVIDEND:
            return dividendList;
        case GuideToastType::LEVEL_CHALLENGE:
            return levelChallengeList;
        case GuideToastType::LEADERBOARD_CHALLENGE:
            return leaderboardChallengeList;
        case GuideToastType::TASK:
            return taskList;
        case GuideToastType::LUCKYWHEEL:
            return luckWheelList;
    }
    // Reached by a number cast to the enum outside 0 to 4; 5 gives "unknown guide toast type 5".
    throw std::invalid_argument("unknown guide toast type " + std::to_string(static_cast<int>(guideType)));
}

void UIGuideToastPopup::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    if (objects.empty()) return;
    // The pointer form of any_cast gives null for another type instead of throwing, which lets the
    // page log and close itself.
    const auto* guideType = std::any_cast<GuideToastType>(&objects.front());
    if (!guideType) {
        engine::Debug::LogError("the guide toast was opened without a GuideToastType; it closes");
        Close();
        return;
    }
    StartTask(&UIGuideToastPopup::PlayList, *guideType, OpenCount()).Forget();
}

bool UIGuideToastPopup::StillShowing(int opening) const {
    return !IsDestroyed() && !IsClosed() && OpenCount() == opening;
}

engine::Task<> UIGuideToastPopup::PlayList(GuideToastType guideType, int opening) {
    // A copy: the template's lists are data, and the page may be reopened meanwhile.
    auto pictures = ListOf(guideType);
    for (auto& picture : pictures) {
        if (!StillShowing(opening)) co_return;
        // A slot without a usable picture is skipped with no delay; the next one starts at once.
        if (!picture || picture->IsDestroyed()) continue;
        auto& object = picture->GetGameObject();
        auto& transform = object.GetTransform();
        object.SetActive(true);
        // The grow tween is given only its end value, so the starting size has to be set first.
        transform.SetLocalScale({startScale, startScale, startScale});

        auto sequence = engine::TweenManager::Current().CreateSequence();
        auto grow = engine::DoScale(transform, endScale, animDuration);
        grow->SetEase(engine::Ease::OutBack);
        auto shrink = engine::DoScale(transform, startScale, kShrinkSeconds);
        shrink->SetEase(engine::Ease::InBack);
        // One picture takes animDuration + 2 + 0.3 seconds, which is 3.3 s with the default
        // animDuration of 1.
        sequence->Append(grow).AppendInterval(kHoldSeconds).Append(shrink);
        engine::LinkTween(*sequence, object);
        auto finished = StepFinished(std::move(sequence), opening);
        if (!co_await finished) co_return;
        // The wait spans frames, so the picture may have been destroyed meanwhile; object is
        // touched only after this check.
        if (!picture->IsDestroyed()) object.SetActive(false);
    }
    if (StillShowing(opening)) Close();
}

engine::Task<bool> UIGuideToastPopup::StepFinished(std::shared_ptr<engine::Tween> step, int opening) {
    auto self = SharedFromThis<UIGuideToastPopup>();
    std::function<bool()> done = [self, step, opening] {
        // An inactive tween also ends the wait; otherwise a tween killed from elsewhere would
        // leave PlayList hanging on this picture.
        return step->IsComplete() || !step->IsActive() || !self->StillShowing(opening);
    };
    auto wait = engine::WaitUntil(std::move(done));
    co_await wait;
    // The answer depends on the page, not on the tween: if the tween was cut short while the page
    // still shows this opening, PlayList goes on to the next picture.
    if (StillShowing(opening)) co_return true;
    // Stops the abandoned tween from scaling a picture that a newer opening may be using.
    step->Kill();
    co_return false;
}

void UIGuideToastPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIGuideToastPopup>("UIGuideToastPopup")
        .Base<UIBasePage>()
        .Field("dividendList", &UIGuideToastPopup::dividendList)
        .Field("levelChallengeList", &UIGuideToastPopup::levelChallengeList)
        .Field("leaderboardChallengeList", &UIGuideToastPopup::leaderboardChallengeList)
        .Field("taskList", &UIGuideToastPopup::taskList)
        .Field("luckWheelList", &UIGuideToastPopup::luckWheelList)
        .Field("startScale", &UIGuideToastPopup::startScale)
        .Field("endScale", &UIGuideToastPopup::endScale)
        .Field("animDuration", &UIGuideToastPopup::animDuration);
}
