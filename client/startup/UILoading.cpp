/*
 * Runs the loading page from the player's consent to the activation of the game scene. Once
 * consent is true, OnAgree starts two tasks: ProgressCor moves the bar by time alone, and Login
 * runs the configuration, server and scene steps in RunSequence. They meet through m_Progress,
 * since the sequence waits for the bar to reach its end mark before filling it and letting the
 * scene in. A failed step shows the reload button, which loads the start scene again.
 */
#include "client/startup/UILoading.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/framework/ApplicationState.h"
#include "client/framework/UIManager.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/framework/Utility.h"
#include "client/game/ConfigController.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/server/ServerManager.h"
#include "client/startup/UIPrivacyPopup.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Kept in application state, not in the page, so a load begun by one loading page can be picked up
// by the next.
struct PendingGameScene {
    std::shared_ptr<engine::SceneLoadOperation> operation;
};

// The width is value * 465 + 127: 127 at zero, 359.5 at half and 592 when full.
constexpr float kBarWidth = 465.0f;
constexpr float kBarMinWidth = 127.0f;
constexpr float kBarHeight = 96.0f;
// ProgressCor stops once it reaches this mark; RunSequence makes the final step to 1.
constexpr float kProgressEnd = 0.99f;
constexpr float kSceneReady = 0.9f;

}  // namespace

std::string UILoading::ProgressText(float value) {
    // Truncated, so 0.999 still reads 99 until the bar is set to exactly 1.
    const int percent = static_cast<int>(value * 100.0f);
    return fmt::format("<b><i>正在加载中 {0}%</i></b>", percent);
}

// Whole days only, as the integer division drops the remainder: 200000 seconds give 2. Both
// arguments must be in seconds.
int UILoading::PlayDays(long long nowUnixSeconds, long long gameStartTime) {
    return static_cast<int>((nowUnixSeconds - gameStartTime) / 86400);
}

void UILoading::Awake() {
    if (!reloadBtn) return;
    auto* button = reloadBtn->GetComponent<engine::Button>();
    if (!button) return;
    // The listener holds a weak pointer, so it neither keeps the page alive nor calls one that is
    // gone.
    std::weak_ptr<UILoading> weak = SharedFromThis<UILoading>();
    UIReactiveExtensions::AddButtonClickListenner(
        *button,
        [weak] {
            if (auto self = weak.lock()) self->OnReLoadClick();
        },
        *this, 0.5f);
}

void UILoading::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    m_Progress = 0.0f;
    SetProgress(m_Progress);
    std::weak_ptr<UILoading> weak = SharedFromThis<UILoading>();
    // The subscription stays for the page's lifetime, so a consent given later in the popup also
    // arrives at OnAgree.
    LocalStorage::IsPrivacyAgree()
        .AsObservable()
        .DelayFrameSubscription(kConsentDelayFrames)
        .Subscribe([weak](const bool& isAgree) {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnAgree(isAgree);
        })
        .AddTo(*this);
}

void UILoading::OnAgree(bool isAgree) {
    if (!isAgree) {
        // Nothing is started without consent; the page waits for the value to become true.
        UIManager::Require().OpenUIAsyncForget(UIPrivacyPopup::kPagePath);
        return;
    }
    // A second "true" (the value told again) must not start a second sequence.
    if (m_SequenceRunning) return;
    // ProgressCor has its own guard, so if the bar is still moving after a failed attempt, a new
    // start does not make it run at double speed.
    StartTask(&UILoading::ProgressCor).Forget();
    StartTask(&UILoading::Login).Forget();
}

void UILoading::SetProgressValue(float value) {
    m_Progress = std::clamp(value, 0.0f, 1.0f);
    SetProgress(m_Progress);
}

void UILoading::SetProgress(float value) {
    if (progressImage) progressImage->SetSizeDelta({value * kBarWidth + kBarMinWidth, kBarHeight});
    if (numTex) numTex->SetText(ProgressText(value));
}

engine::Task<> UILoading::ProgressCor() {
    if (m_ProgressRunning) co_return;
    m_ProgressRunning = true;
    // The page can be destroyed while the task is suspended, hence the second check after the
    // await. Each frame adds its share of kProgressSeconds, so the speed does not depend on the
    // frame rate; a long frame may pass 0.99, and the clamp holds it at 1.
    while (!IsDestroyed() && m_Progress < kProgressEnd) {
        co_await engine::NextFrame();
        if (IsDestroyed()) break;
        SetProgressValue(m_Progress + static_cast<float>(engine::Time::DeltaTime() / kProgressSeconds));
    }
    m_ProgressRunning = false;
}

engine::Task<> UILoading::Login() {
    // Stays set until the sequence has returned or thrown, so OnAgree ignores repeated consent in
    // between; after a failure, consent can start it again.
    m_SequenceRunning = true;
    try {
        co_await RunSequence();
    } catch (const std::exception& e) {
        // A step that failed on the transport or the content: the player can start over.
        engine::Debug::LogError(std::string("the loading sequence failed: ") + e.what());
        ShowReload();
    }
    m_SequenceRunning = false;
}

std::shared_ptr<engine::SceneLoadOperation> UILoading::GameSceneLoad() {
    auto& pending = ApplicationState<PendingGameScene>();
    // An unfinished load is reused, so a retry does not load the game scene twice; a finished one
    // is replaced. Activation is held back so that the scene cannot replace this page before
    // RunSequence allows it.
    if (pending.operation && !pending.operation->IsDone()) return pending.operation;
    pending.operation = engine::Application::Require("UILoading").Scenes().LoadSceneAsync(kGameScene);
    pending.operation->SetAllowSceneActivation(false);
    return pending.operation;
}

engine::Task<> UILoading::RunSequence() {
    // The configuration is loaded before the game scene begins loading; the scene then loads
    // alongside the server steps below.
    co_await ConfigController::Instance()->LoadConfigs();
    auto gameScene = GameSceneLoad();

    if (!co_await ServerManager::Initialize()) {
        ShowReload();
        co_return;
    }
    _isloginSuccess = co_await ServerManager::LoginAsync();
    if (!_isloginSuccess) {
        UIToastPopup::Show(kLoginFailedMessage);
        ShowReload();
        co_return;
    }

    engine::Debug::LogWarning("logged in; fetching the pasture state");
    co_await ServerManager::TreeInfoPost();
    // True for a watering count of 9, false from 10 on.
    LocalStorage::SetIsBornType(LocalStorage::ScbWateringCount().Value() < 10);

    // The play-day count below is worked out from the server's time, so the sequence cannot go on
    // without it.
    if (!co_await ServerManager::GetCurrentTime()) {
        engine::Debug::LogWarning("the server time did not arrive; the loading sequence stops");
        ShowReload();
        co_return;
    }

    PlayerData& player = *PlayerData::Instance();
    EventAnalysisUtil::TraceVEvent(
        EventKeys::CUS_APP_OPEN, EventObject(Uid_CashArgs(player.Name.Value(), fmt::format("{}", player.Cash.Value()))),
        EventPlatform::All);

    const long long now = Utility::DateTimeToUnixTimeStamp(ServerManager::ServerTime()->Now());
    LocalStorage::SetTotalPlayDay(PlayDays(now, player.GameStartTime.Value()));
    engine::Debug::Log(fmt::format("TotalPlayDay: {0}", LocalStorage::TotalPlayDay()));

    // Login may finish well before the bar does. The destroyed test is needed because ProgressCor
    // stops with the page, and the mark might then never be reached.
    auto barAtEnd = engine::WaitUntil([this] { return IsDestroyed() || m_Progress >= kProgressEnd; });
    co_await barAtEnd;
    if (IsDestroyed()) co_return;
    SetProgressValue(1.0f);

    // Activation is still held back, so the wait accepts 0.9 progress and does not insist on a
    // finished load. Only then is activation allowed and completion awaited.
    auto sceneReady =
        engine::WaitUntil([gameScene] { return gameScene->IsDone() || gameScene->Progress() >= kSceneReady; });
    co_await sceneReady;
    gameScene->SetAllowSceneActivation(true);
    co_await gameScene->Completion();
}

void UILoading::ShowReload() {
    // Callers arrive here after awaits, when the page may already be destroyed.
    if (!IsDestroyed() && reloadBtn) reloadBtn->SetActive(true);
}

void UILoading::OnReLoadClick() {
    // Starts over through the whole scene; a game scene load still under way survives in
    // application state for GameSceneLoad to find.
    engine::Application::Require("UILoading").Scenes().LoadScene(kStartScene);
}

void UILoading::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UILoading>("UILoading")
        .Base<UIBasePage>()
        .Field("progressImage", &UILoading::progressImage)
        .Field("numTex", &UILoading::numTex)
        .Field("reloadBtn", &UILoading::reloadBtn);
}
