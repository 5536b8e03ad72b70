/*
 * Drives the home screen: it wires the buttons, shows the stored counters and turns taps into
 * requests, pages and events. Awake looks up the child objects and binds the buttons; Start then
 * runs StartAsync, which fills the view and subscribes to stored values. Taps on named buttons
 * pass through OnUIClick to Dispatch, while the treasure box's own button leads to
 * OnTreasureAdReward. GameController comes back in through Find after a watering to refresh the
 * bar, the cows and today's reward. Requests run as coroutines, so code after a wait must allow
 * for a page already destroyed.
 */
#include "client/game/home/GameUIView.h"

#include <fmt/format.h>

#include <algorithm>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/framework/UIManager.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/framework/Utility.h"
#include "client/game/AudioManager.h"
#include "client/game/ConfigController.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/game/RedeemController.h"
#include "client/game/RewardType.h"
#include "client/game/home/GameController.h"
#include "client/game/home/HomeKettle.h"
#include "client/server/ServerManager.h"
#include "client/server/SyncTime.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Debug.h"
#include "engine/render/RichText.h"
#include "engine/tween/Ease.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// The keys whose button carries the dispatcher; each button is named after its key.
constexpr const char* kDispatcherKeys[] = {"watering",    "audio",         "wheel",    "exchange",     "mepage",
                                           "archieve",    "treasure",      "UIRank",   "UIDailyRrd",   "getwater",
                                           "nowgetwater", "SignInRedPack", "ShareBtn", "UICollection", "addproduct"};

// One row of the table that Dispatch searches first. A null event means that the page opens
// without an event being sent.
struct PageKey {
    const char* key;
    const char* path;
    const char* event;
};

// The keys that only open a page (without waiting) and send their event.
constexpr PageKey kPageKeys[] = {
    {"wheel", "LuckyWheel/Prefab/UILuckyWheel", EventKeys::CUS_TURNTABLE_BUTTON_CLICK},
    {"exchange", "Redeem/RedeemPage", EventKeys::CUS_REDEEM_BUTTON_CLICK},
    {"archieve", "TreeAge/UITreeAge", EventKeys::CUS_TREEAGE_BUTTON_CLICK},
    {"UIDailyRrd", "DrawReward/UIDrawReward", EventKeys::CUS_DAILYBONUS_BUTTON_CLICK},
    {"SignInRedPack", "SignInRedPack/MainPage/UISignInRedPack", nullptr},
    {"ShareBtn", "ShareMoney/Prefab/UIView", nullptr},
};

constexpr const char* kProfilePage = "Common/UIPrivacyPopup2";
constexpr const char* kRewardPopupPage = "Redeem/UIRewardPopup";
constexpr const char* kLeaderboardRewardPage = "Leaderboard/UILeaderboardRewardPopup";
constexpr const char* kTreasureReady = "点击宝箱领取奖励";
constexpr const char* kTreasureWaiting = "还需喂{0}次食领取奖励";
constexpr const char* kTomorrowText = "明天可领";
constexpr const char* kCollected = "领取成功";
constexpr const char* kTreasureLoop = "treasure_loop";
constexpr float kTreasurePulse = 1.08f;
constexpr float kTreasurePulseSeconds = 0.6f;

void Trace(const char* key) {
    EventAnalysisUtil::TraceVEvent(key, EventObject(Uid_Fruit_Cash_TreeageArgs()), EventPlatform::All);
}

void SetInteractable(engine::Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

}  // namespace

GameUIView* GameUIView::Find() {
    auto* app = engine::Application::Current();
    // Null without a running application or without a home page in the loaded scenes, so callers
    // test the result each time.
    return app ? app->Scenes().FindFirstObjectOfType<GameUIView>() : nullptr;
}

// ---- The page's rules ---------------------------------------------------------------------

std::string GameUIView::CowNumText(int cowsOnLands) {
    // One cow is counted beyond those on the lands: 3 on the lands are shown as 4.
    return fmt::format("当前奶牛<color=#EEDB6F>{0}只</color>", cowsOnLands + 1);
}

std::string GameUIView::YieldText(int cowsOnLands) {
    // Each cow on a land adds 6 to a base of 1, so 2 of them give a yield of 13.
    return fmt::format("牛奶产量<color=#EEDB6F>{0}倍</color>", 6 * cowsOnLands + 1);
}

float GameUIView::ProgressBarWidth(float progress) {
    // Progress runs from 0 to 100. At 0 the bar still has kBarMinWidth, and at 100 it is
    // kBarMinWidth + kBarMaxWidth wide; values outside that range are not clamped.
    return progress / 100.0f * kBarMaxWidth + kBarMinWidth;
}

std::string GameUIView::ProgressText(float progress) {
    // The text tells what is left while the bar shows what is done: a progress of 37.5 reads
    // "62.5".
    return fmt::format("{0:.1f}", 100.0f - progress);
}

int GameUIView::YesterdayReward(int quantity) {
    // Half of yesterday's amount, between 1 and 500: 80 gives 40, and 3 gives 1. 1001 is not above
    // the limit, but its integer half is 500 as well.
    if (quantity > 1001) return 500;
    if (quantity < 4) return 1;
    return quantity / 2;
}

int GameUIView::TomorrowPreview(int todayQuantity) {
    // Differs from YesterdayReward at the low end, where no minimum applies: an amount of 1
    // previews 0 here but pays 1 there.
    return todayQuantity > 1000 ? 500 : todayQuantity / 2;
}

std::string GameUIView::CountdownText(std::int64_t seconds) {
    // Seconds are cut off: 5400 gives 1 hour 30 minutes, and anything below 60 shows 0 hours 0
    // minutes.
    return std::to_string(seconds / 3600) + "时" + std::to_string(seconds % 3600 / 60) + "分后可领取";
}

int GameUIView::TreasureNeed(int drawCount) {
    // The steps lie at 5 and 100 draws: the fifth opening still needs 10 waterings (4 draws so
    // far), the sixth needs 15. GameController's toast relies on the same numbers.
    if (drawCount < 5) return 10;
    if (drawCount < 100) return 15;
    return 30;
}

const char* GameUIView::FirstDayWateringEvent(int wateringCount) {
    // The argument is the count before the tap, so 4 stands for the fifth watering. Counts without
    // an event of their own, such as 24, give null and nothing is sent.
    switch (wateringCount) {
        case 0:
            return EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_1;
        case 4:
            return EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_5;
        case 9:
            return EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_10;
        case 14:
            return EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_15;
        case 19:
            return EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_20;
        case 29:
            return EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_30;
        default:
            return nullptr;
    }
}

// ---- Objects ------------------------------------------------------------------------------

engine::GameObject* GameUIView::Child(const char* path) const {
    return CommonUI ? CommonUI->Find(path) : nullptr;
}

engine::Button* GameUIView::ButtonAt(engine::GameObject* object) const {
    return object ? object->GetComponent<engine::Button>() : nullptr;
}

engine::Text* GameUIView::TextAt(engine::GameObject* object, const char* path) const {
    // Accepts a null object, so callers can pass the result of another lookup straight in and test
    // once at the end.
    auto* child = object ? object->Find(path) : nullptr;
    return child ? child->GetComponent<engine::Text>() : nullptr;
}

void GameUIView::Awake() {
    UIBasePage::Awake();
    if (ProgreseRoot) {
        if (auto* bar = ProgreseRoot->Find("bar")) {
            // The lookups return raw pointers; SharedFromThis turns them into owning ones that the
            // page can keep in its members.
            if (auto* rect = bar->GetComponent<engine::RectTransform>()) {
                _ProgressBar = rect->SharedFromThis<engine::RectTransform>();
            }
        }
        if (auto* text = TextAt(ProgreseRoot.get(), "info/num")) _ProgressText = text->SharedFromThis<engine::Text>();
    }
    if (auto* tomorrow = Child("UITomorrowGet")) UITomorrowGet = tomorrow->SharedFromThis<engine::GameObject>();
    if (auto* treasure = Child("UITreasure")) {
        _treasureBtn = treasure->SharedFromThis<engine::GameObject>();
        if (auto* text = TextAt(treasure, "tip/text")) _treasureText = text->SharedFromThis<engine::Text>();
    }
    // Has to come after the lookups above, because it also wires _treasureBtn.
    BindButtons();
}

void GameUIView::BindButton(engine::GameObject& object, const std::string& key) {
    auto* button = object.GetComponent<engine::Button>();
    if (!button) return;
    std::weak_ptr<GameUIView> weak = SharedFromThis<GameUIView>();
    UIReactiveExtensions::AddButtonClickListenner(
        *button,
        [weak, key] {
            // Locking alone is not enough: the object can still be held somewhere after the page
            // was destroyed, so both are checked.
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnUIClick(key);
        },
        *this, 0.5f);
}

void GameUIView::BindButtons() {
    // Every button of the page named after a dispatcher key calls the dispatcher, wherever it
    // sits (each land has its own "addproduct").
    std::vector<engine::GameObject*> pending{&GetGameObject()};
    // Walks the whole subtree with an explicit stack, beginning at the page's own object. The
    // order of visits does not matter, since each button is bound independently.
    while (!pending.empty()) {
        engine::GameObject* at = pending.back();
        pending.pop_back();
        for (const char* key : kDispatcherKeys) {
            if (at->Name() == key) BindButton(*at, key);
        }
        for (auto& child : at->Children()) pending.push_back(child.get());
    }
    // The box carries two buttons: its own, wired here for opening it, and a child named
    // "treasure" that goes through the dispatcher. OnTreasureWateringCount sees to it that they
    // take turns.
    if (_treasureBtn) {
        if (auto* button = _treasureBtn->GetComponent<engine::Button>()) {
            std::weak_ptr<GameUIView> weak = SharedFromThis<GameUIView>();
            UIReactiveExtensions::AddButtonClickListenner(
                *button,
                [weak] {
                    if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnTreasureAdReward();
                },
                *this, 0.5f);
        }
    }
}

void GameUIView::Start() {
    UIBasePage::Start();
    StartTask(&GameUIView::StartAsync).Forget();
}

engine::Task<> GameUIView::StartAsync() {
    if (auto* audio = AudioManager::Instance()) {
        audio->PlayMusic(kMusic, true);
        // The main volume is stored: a player who muted the game sees the switch off.
        ShowAudioState(audio->MainVolume() > 0);
    }
    InitTreasure();
    InitUIState();
    InitProgress(false);
    // Started on its own and not awaited, so a slow answer does not hold back the rest of the
    // set-up.
    StartTask(&GameUIView::CheckLeaderboardReward).Forget();
    UpdateClockInCount();
    InitCow();
    RefreshTodayReward();
    UpdateGetPhoneRedDot();
    // The nickname is free text shown in a rich-text label; escaping keeps markup in a name from
    // being read as formatting.
    if (auto* name = TextAt(CommonUI.get(), "UIMe/name"))
        name->SetText(engine::EscapeRichText(PlayerData::Instance()->NickName.Value()));

    if (LocalStorage::UserFisrtEnteredHomePage()) {
        // The stored flag is cleared with the first visit, so later starts of the page skip the
        // event.
        LocalStorage::SetUserFisrtEnteredHomePage(false);
        UidArgs args;
        args.Uid = Utility::GetAndroidID();
        EventAnalysisUtil::TraceVEvent(EventKeys::CUS_FD_HOMEPAGE, EventObject(args), EventPlatform::All);
    }

    std::weak_ptr<GameUIView> weak = SharedFromThis<GameUIView>();
    if (auto* controller = GameController::Instance()) {
        // GameController outlives this page, so it gets a weak pointer. The next home page
        // overwrites the callback when it starts.
        controller->GetRewardAction = [weak] {
            auto self = weak.lock();
            if (!self || self->IsDestroyed() || !self->collectionBtn) return;
            if (auto* dot = self->collectionBtn->Find("dot")) dot->SetActive(true);
        };
    }
    co_await CheckCollection();
}

engine::Task<> GameUIView::CheckCollection() {
    // With a fruit count below 3 the button keeps whatever state the scene gave it, and the server
    // is not asked.
    if (LocalStorage::ScbFruitCount().Value() < 3 || !collectionBtn) co_return;
    collectionBtn->SetActive(true);
    // Switched off before the request, so the dot stays dark during the wait and when no answer
    // comes.
    if (auto* dot = collectionBtn->Find("dot")) dot->SetActive(false);
    const auto canDraw = co_await ServerManager::GetCanDraw();
    if (IsDestroyed()) co_return;
    if (canDraw && canDraw->can_draw == 1) {
        if (auto* dot = collectionBtn->Find("dot")) dot->SetActive(true);
    }
}

// ---- Dispatcher ---------------------------------------------------------------------------

void GameUIView::OnUIClick(std::string parame) {
    // The key is moved into the coroutine's own parameter; a reference to the caller's string
    // could dangle once Dispatch suspends.
    StartTask(&GameUIView::Dispatch, std::move(parame)).Forget();
}

engine::Task<> GameUIView::OpenPage(std::string path, UIArgs args) {
    // A page that has not been built yet is a known gap of this build, not a failure.
    const auto pageTemplate = co_await UIManager::LoadTemplate(path);
    // Testing the template first turns a missing page into a warning, and OpenUIAsync is not
    // called for it.
    if (!pageTemplate) {
        engine::Debug::LogWarning("the page " + path + " does not exist yet");
        co_return;
    }
    co_await UIManager::Require().OpenUIAsync(std::move(path), std::move(args));
}

void GameUIView::OpenPageForget(std::string path, UIArgs args) {
    // Not started through StartTask, so the opening is bound to no component; a static method has
    // none to bind it to, and GameController calls it that way.
    OpenPage(std::move(path), std::move(args)).Forget();
}

engine::Task<> GameUIView::Dispatch(std::string parame) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(kClickSound);
    // Keys in the table are finished here and return, so a key listed there does not reach the
    // chain of comparisons below.
    for (const PageKey& page : kPageKeys) {
        if (parame != page.key) continue;
        OpenPageForget(page.path);
        if (page.event) Trace(page.event);
        co_return;
    }
    if (parame == "watering") {
        // The first-day events count the waterings before this one.
        const int wateringCount = LocalStorage::ScbWateringCount().Value();
        if (auto* controller = GameController::Instance()) controller->OnWateringClick();
        Trace(EventKeys::CUS_KETTLE_BUTTON_CLICK);
        // First-day events go out only while the stored number of played days is 0, and in
        // addition to the general kettle event above.
        if (LocalStorage::TotalPlayDay() == 0) {
            if (const char* event = FirstDayWateringEvent(wateringCount)) Trace(event);
        }
    } else if (parame == "audio") {
        OnChangeAudioState();
    } else if (parame == "mepage") {
        OpenPageForget(kProfilePage, UIArgs{false});
        Trace(EventKeys::CUS_PROFILE_BUTTON_CLICK);
    } else if (parame == "treasure") {
        if (auto* controller = GameController::Instance()) controller->OnTreasureClick();
        Trace(EventKeys::CUS_TREASURE_BUTTON_CLICK);
    } else if (parame == "UIRank") {
        if (auto* controller = GameController::Instance()) controller->OnLeaderboardClick();
        Trace(EventKeys::CUS_LEADERBOARD_BUTTON_CLICK);
    } else if (parame == "getwater") {
        OnTommorrowGet();
        Trace(EventKeys::CUS_NEXTDAYWATER_BUTTON_CLICK);
    } else if (parame == "nowgetwater") {
        co_await CollectTodayReward();
    } else if (parame == "UICollection") {
        co_await OpenCollectionAndRefresh();
    } else if (parame == "addproduct") {
        co_await OpenAddView(UIArgs());
    } else if (parame != "task") {
        // The key "task" is passed over in silence; any other key without a branch leaves this
        // warning.
        engine::Debug::LogWarning("the home page has no action for the key " + parame);
    }
}

engine::Task<> GameUIView::OpenAddView(UIArgs args) {
    const auto pageTemplate = co_await UIManager::LoadTemplate(kAddViewPage);
    if (!pageTemplate) {
        engine::Debug::LogWarning(std::string("the page ") + kAddViewPage + " does not exist yet");
        co_return;
    }
    auto page = co_await UIManager::Require().OpenUIAsync<UIBasePage>(kAddViewPage, nullptr, std::move(args));
    if (!page) co_return;
    // The cow page adopts cows while it is open; the pasture shows them once it closes.
    co_await page->WaitForClose();
    // The home page may have been destroyed while the cow page was open.
    if (!IsDestroyed()) InitCow();
}

engine::Task<> GameUIView::OpenCollectionAndRefresh() {
    const auto pageTemplate = co_await UIManager::LoadTemplate(kGetPhonePage);
    if (!pageTemplate) {
        engine::Debug::LogWarning(std::string("the page ") + kGetPhonePage + " does not exist yet");
        co_return;
    }
    auto page = co_await UIManager::Require().OpenUIAsync<UIBasePage>(kGetPhonePage);
    // When no page comes back there is nothing to wait for, but the dot below is refreshed all the
    // same.
    if (page) co_await page->WaitForClose();
    if (!IsDestroyed()) UpdateGetPhoneRedDot();
}

// ---- Cows and progress --------------------------------------------------------------------

engine::GameObject* GameUIView::FirstCow() const {
    if (cows.empty() || !cows.front()) return nullptr;
    // "cow1" is looked up next to the first listed cow, through their common parent, so without a
    // first entry it cannot be found.
    auto* pasture = cows.front()->Parent();
    return pasture ? pasture->Find("cow1") : nullptr;
}

void GameUIView::PlayCows(const char* clip) {
    auto play = [clip](engine::GameObject* cow) {
        if (!cow) return;
        auto* skeleton = cow->GetComponentInChildren<engine::SkeletonAnimation>(true);
        if (!skeleton || !skeleton->Skeleton()) return;
        // A cow whose skeleton lacks the clip is logged and left as it is, and the remaining cows
        // still change.
        if (!skeleton->Skeleton()->FindAnimation(clip)) {
            engine::Debug::LogWarning(cow->Name() + " has no clip " + clip);
            return;
        }
        skeleton->SetAnimation(clip, true);
    };
    play(FirstCow());
    for (auto& cow : cows) play(cow.get());
}

void GameUIView::Eat() {
    PlayCows("eat");
}

void GameUIView::InitCow() {
    // Lands 1, 2 and 3 with has_cow 1, 0 and 1 give a count of 2; the texts then show 3 cows and a
    // yield of 13.
    int count = 0;
    const auto& list = LocalStorage::cow_list();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An entry out of its place, or past the lands the pasture has, changes nothing.
        if (list[i].land_id != static_cast<int>(i) + 1) continue;
        const bool hasCow = list[i].has_cow != 0;
        if (i < cows.size() && cows[i]) cows[i]->SetActive(hasCow);
        if (i < cowAddBtns.size() && cowAddBtns[i]) cowAddBtns[i]->SetActive(!hasCow);
        count += list[i].has_cow;
    }
    if (cowNumText) cowNumText->SetText(CowNumText(count));
    if (yiledText) yiledText->SetText(YieldText(count));
}

void GameUIView::InitProgress(bool levelCompleted) {
    const float progress = ConfigController::Instance()->TreeProgress();
    if (_ProgressBar) _ProgressBar->SetSizeDelta({ProgressBarWidth(progress), kBarHeight});
    if (_ProgressText) _ProgressText->SetText(ProgressText(progress));
    // Without the tree table no level has been completed.
    if (levelCompleted && ConfigController::Instance()->TreeConfigs()) {
        // The first-harvest step hangs on the popup's callback and ignores its flag, so it runs
        // whichever value the popup reports.
        std::weak_ptr<GameUIView> weak = SharedFromThis<GameUIView>();
        RedeemController::Instance()->OpenCommonUIRewardPopup(
            RewardType::Fruit, ConfigController::Instance()->TreeFruit(),
            [weak](bool) {
                if (auto self = weak.lock(); self && !self->IsDestroyed()) {
                    self->StartTask(&GameUIView::CheckFirstHarvestMilk).Forget();
                }
            },
            8);
    }
    HomeKettle::SetOnFinishiWatering([] { engine::Debug::Log("the kettle finished pouring"); });
}

engine::Task<> GameUIView::CheckFirstHarvestMilk() {
    if (!LocalStorage::IsFisrtHarvestMilk()) co_return;
    // Cleared before the request, so that a second call during the wait returns at once and the
    // reward is not asked for twice.
    LocalStorage::SetIsFisrtHarvestMilk(false);
    co_await ServerManager::RewardSubmitPost(8, 4, 7);
    if (IsDestroyed()) co_return;
    UIArgs first;  // GCC 12 cannot keep a braced list alive across a suspension
    first.emplace_back(true);
    co_await OpenAddView(std::move(first));
}

// ---- Treasure box -------------------------------------------------------------------------

void GameUIView::InitTreasure() {
    std::weak_ptr<GameUIView> weak = SharedFromThis<GameUIView>();
    // The box follows the stored count, so a watering that GameController stores reaches it
    // without a direct call. AddTo ties the subscription to this page.
    LocalStorage::TreasureBoxWateringCount()
        .AsObservable()
        .Subscribe([weak](const int& count) {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnTreasureWateringCount(count);
        })
        .AddTo(*this);
}

void GameUIView::OnTreasureWateringCount(int count) {
    const int need = TreasureNeed(LocalStorage::TreasureBoxDrawCount().Value());
    // After 6 draws 15 waterings are needed: at 12 the text asks for 3 more and the box's button
    // is off, at 15 the box can be opened.
    const bool ready = count >= need;
    if (_treasureText) {
        _treasureText->SetText(ready ? std::string(kTreasureReady)
                                     : fmt::format(fmt::runtime(kTreasureWaiting), need - count));
    }
    if (!_treasureBtn) return;
    SetInteractable(ButtonAt(_treasureBtn.get()), ready);
    // While the box is shut its "treasure" button takes the tap and says how far it is.
    if (auto* hint = _treasureBtn->Find("treasure")) hint->SetActive(!ready);
    auto* img = _treasureBtn->Find("img");
    if (!img) return;
    // The box's own loop when the scene gives it one, a gentle pulse otherwise; at rest
    // while it cannot be opened.
    if (auto* animation = img->GetComponent<engine::Animation>(); animation && animation->ClipCount() > 0) {
        if (ready) {
            // The count may change while the box is already open for taking; without this test
            // each change would restart the loop from its beginning.
            if (!animation->IsPlaying(kTreasureLoop)) animation->Play(kTreasureLoop);
        } else if (animation->GetClip(kTreasureLoop)) {
            // Started and paused at once, so the box rests in this clip. The GetClip test keeps a
            // missing clip from being played.
            animation->Play(kTreasureLoop);
            animation->Pause();
        }
        return;
    }
    // This runs again for later counts. Without the reset, endless pulses would pile up, and each
    // would start from whatever scale the previous one had reached.
    engine::KillTweens(*img);
    img->GetTransform().SetLocalScale(engine::Vector3::One());
    if (ready) {
        engine::DoScale(img->GetTransform(), kTreasurePulse, kTreasurePulseSeconds)
            ->SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutQuad);
    }
}

void GameUIView::OnTreasureAdReward() {
    // The reward is fixed at the first press and kept in type and _reward. Pressing again after
    // leaving the popup offers the same reward; isCatch is released only in GetTreasureAdReward.
    if (!isCatch) {
        ConfigController::Instance()->TreasureBoxConfigs()->GetRewardByOpenCount(
            LocalStorage::TreasureBoxDrawCount().Value(), type, _reward);
        isCatch = true;
    }
    std::weak_ptr<GameUIView> weak = SharedFromThis<GameUIView>();
    RedeemController::Instance()->OpenCommonUIItemPopup(
        type == 1 ? RewardType::Cash : RewardType::Water, _reward,
        [weak] {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) {
                self->StartTask(&GameUIView::GetTreasureAdReward).Forget();
            }
        },
        "ad_unifiedrv");
}

engine::Task<> GameUIView::GetTreasureAdReward() {
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_AD_SUCCESS_RV_TREASURE, EventObject(CommonAdArgs("ad_treasure")),
                                   EventPlatform::All);
    UIArgs args;
    // The arguments go by position, in the same order as for OpenCommonUIRewardPopup: type,
    // amount, callback, number. The empty function keeps the callback's place.
    args.emplace_back(type == 1 ? RewardType::Cash : RewardType::Water);
    args.emplace_back(_reward);
    args.emplace_back(std::function<void(bool)>{});
    args.emplace_back(3);
    auto page = co_await UIManager::Require().OpenUIAsync<UIBasePage>(kRewardPopupPage, nullptr, std::move(args));
    if (page) co_await page->WaitForClose();
    // Released once the reward popup is closed, so the next press looks up a new reward; until
    // then type and _reward must stay as they are.
    isCatch = false;
}

// ---- Yesterday's and today's water --------------------------------------------------------

void GameUIView::InitUIState() {
    if (!UITomorrowGet) return;
    auto* button = ButtonAt(UITomorrowGet->Find("getwater"));
    auto* num = TextAt(UITomorrowGet.get(), "num");
    // Begins in the state with nothing to claim and opens the button only if yesterday's reward is
    // still due: 80 g fed yesterday show "40g".
    SetInteractable(button, false);
    if (num) num->SetText("0g");
    const int quantity = LocalStorage::YesterdayWateringQuantity();
    if (LocalStorage::ScbHasDrawWaterReward().Value() == 0 && quantity != 0) {
        _WaterRewardNum = YesterdayReward(quantity);
        SetInteractable(button, true);
        if (num) num->SetText(std::to_string(_WaterRewardNum) + "g");
    }
    std::weak_ptr<GameUIView> weak = SharedFromThis<GameUIView>();
    LocalStorage::ScbTodayWaterCount()
        .AsObservable()
        .Subscribe([weak](const int& quantity) {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->ShowTomorrowPreview(quantity);
        })
        .AddTo(*this);
}

void GameUIView::ShowTomorrowPreview(int todayQuantity) {
    if (todayQuantity < 0 || !UITomorrowGet) return;
    // One label serves two amounts. While yesterday's reward is unclaimed it has the label, and a
    // change in today's count must not replace it with the preview.
    const bool pending =
        LocalStorage::ScbHasDrawWaterReward().Value() == 0 && LocalStorage::YesterdayWateringQuantity() != 0;
    if (pending) return;
    if (auto* num = TextAt(UITomorrowGet.get(), "num"))
        num->SetText(std::to_string(TomorrowPreview(todayQuantity)) + "g");
}

void GameUIView::OnTommorrowGet() {
    std::weak_ptr<GameUIView> weak = SharedFromThis<GameUIView>();
    // Nothing is marked as claimed here. The amount comes from InitUIState, and GetWater changes
    // the view only if the popup reports success, so after a refusal the button can be pressed
    // again.
    RedeemController::Instance()->OpenCommonUIRewardPopup(
        RewardType::Water, _WaterRewardNum,
        [weak](bool isReward) {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->GetWater(isReward);
        },
        4);
}

void GameUIView::GetWater(bool isReward) {
    if (!isReward || !UITomorrowGet) return;
    SetInteractable(ButtonAt(UITomorrowGet->Find("getwater")), false);
    auto* num = TextAt(UITomorrowGet.get(), "num");
    if (num) num->SetText("0g");
    if (auto* text = TextAt(UITomorrowGet.get(), "text")) text->SetText(kTomorrowText);
    // From now on the reward no longer counts as pending, which lets ShowTomorrowPreview write to
    // the label again.
    LocalStorage::ScbHasDrawWaterReward().SetValue(1);
    const int today = LocalStorage::ScbTodayWaterCount().Value();
    // Written directly, because the subscription reacts to today's count and not to the claim: 120
    // g fed today show "60g".
    if (today > 0 && num) num->SetText(std::to_string(TomorrowPreview(today)) + "g");
}

void GameUIView::RefreshTodayReward() {
    const auto* clock = ServerManager::ServerTime();
    // Without a server clock the current time counts as 0, so the wait comes out as the full time
    // stamp and a reward with a set time stays shut.
    const std::int64_t now = clock ? clock->NowStamp() : 0;
    secondsToGet = static_cast<std::int64_t>(LocalStorage::TodayRewardTime()) - now;
    PlayCows("idle");
    if (!todayGet) return;
    // The reward is hidden once it has been drawn today and as long as fewer than 5 feeds are
    // stored.
    if (LocalStorage::TodayRewardGet() != 0 || LocalStorage::TodayFeedCount() < 5) {
        isTiking = false;
        todayGet->SetActive(false);
        return;
    }
    todayGet->SetActive(true);
    if (auto* num = TextAt(todayGet.get(), "num")) num->SetText(std::to_string(LocalStorage::TodayRewardCount()) + "g");
    // Called again after waterings and after collecting. A second loop would lower secondsToGet
    // twice a second, so a running one is kept and just continues from the recomputed value.
    if (!isTiking) {
        isTiking = true;
        StartTask(&GameUIView::TickLoop, GetGameObject().DestroyCancellationToken()).Forget();
    }
}

engine::Task<> GameUIView::TickLoop(engine::CancellationToken token) {
    while (isTiking && !IsDestroyed()) {
        // Ticks before the first wait, so the button and the countdown are right as soon as the
        // reward appears.
        Tick();
        co_await engine::Delay(1.0, token);
    }
}

void GameUIView::Tick() {
    // Counts down locally between calls of RefreshTodayReward, which recompute the value from the
    // server's clock and so remove any drift.
    secondsToGet -= 1;
    if (!todayGet) return;
    SetInteractable(ButtonAt(todayGet->Find("nowgetwater")), secondsToGet <= 0);
    if (auto* time = todayGet->Find("time")) {
        // The countdown vanishes in the same tick that enables the button: going from 1 to 0 does
        // both.
        time->SetActive(secondsToGet > 0);
        if (secondsToGet > 0) {
            if (auto* text = time->GetComponent<engine::Text>()) text->SetText(CountdownText(secondsToGet));
        }
    }
}

engine::Task<> GameUIView::CollectTodayReward() {
    const auto answer = co_await ServerManager::RewardSubmitPost(3, LocalStorage::TodayRewardCount(), 5);
    // Without an answer the stored amount and the button stay unchanged, so the player can try
    // again.
    if (!answer || IsDestroyed()) co_return;
    UIToastPopup::Show(kCollected);
    if (todayGet) SetInteractable(ButtonAt(todayGet->Find("nowgetwater")), false);
    LocalStorage::TodayRewardCount() = 0;
    RefreshTodayReward();
}

// ---- Counters -----------------------------------------------------------------------------

void GameUIView::UpdateClockInCount() {
    StartTask(&GameUIView::UpdateClockInCountAsync).Forget();
}

engine::Task<> GameUIView::UpdateClockInCountAsync() {
    const auto info = co_await ServerManager::GetClockInInfo();
    if (!info || IsDestroyed()) co_return;
    if (auto* text = TextAt(Child("UIClockInReward"), "ClockInCount")) {
        // Feeding beyond the goal must not show a negative number: 5 needed and 7 fed give 0.
        text->SetText(std::to_string(std::max(0, info->need_feed_count - info->today_feed_count)));
    }
}

void GameUIView::UpdateGetPhoneRedDot() {
    StartTask(&GameUIView::UpdateGetPhoneRedDotAsync).Forget();
}

engine::Task<> GameUIView::UpdateGetPhoneRedDotAsync() {
    const auto canDraw = co_await ServerManager::GetCanDraw();
    // Without an answer the dot keeps its present state, unlike an answer of 0, which switches it
    // off.
    if (!canDraw || IsDestroyed() || !collectionBtn) co_return;
    if (auto* dot = collectionBtn->Find("dot")) dot->SetActive(canDraw->can_draw > 0);
}

engine::Task<> GameUIView::CheckLeaderboardReward() {
    std::optional<LeaderboardRewardResponse> reward;
    try {
        reward = co_await ServerManager::LeaderboardReward();
    } catch (const std::exception& error) {
        // A failed request ends here with a warning, and no popup opens.
        engine::Debug::LogWarning(std::string("the leaderboard reward could not be asked: ") + error.what());
        co_return;
    }
    if (!reward || reward->reward_list.empty() || IsDestroyed()) co_return;
    OpenPageForget(kLeaderboardRewardPage, UIArgs{reward->reward_list});
}

// ---- Sound --------------------------------------------------------------------------------

void GameUIView::OnChangeAudioState() {
    auto* audio = AudioManager::Instance();
    if (!audio) return;
    const float before = audio->MainVolume();
    // Switches between silence and full volume; a partial level is not remembered, so 0.4 goes to
    // 0 and then to 1.
    audio->SetMainVolume(before > 0 ? 0.0f : 1.0f);
    // Passes the new state: a volume of 0 before the tap means that the sound is on now.
    ShowAudioState(before <= 0);
}

void GameUIView::ShowAudioState(bool soundOn) {
    // The two objects are set to opposite states, so with both present exactly one is switched on.
    if (auto* on = GetGameObject().Find("UIAudio/on")) on->SetActive(soundOn);
    if (auto* off = GetGameObject().Find("UIAudio/off")) off->SetActive(!soundOn);
}

void GameUIView::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<GameUIView>("GameUIView")
        .Base<UIBasePage>()
        .Field("cows", &GameUIView::cows)
        .Field("cowAddBtns", &GameUIView::cowAddBtns)
        .Field("CommonUI", &GameUIView::CommonUI)
        .Field("ProgreseRoot", &GameUIView::ProgreseRoot)
        .Field("collectionBtn", &GameUIView::collectionBtn)
        .Field("todayGet", &GameUIView::todayGet)
        .Field("cowNumText", &GameUIView::cowNumText)
        .Field("yiledText", &GameUIView::yiledText);
}
