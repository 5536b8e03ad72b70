// The home page of "GameScene": the pasture with its cows, the growth progress bar, the
// treasure box, the two timed water rewards, the counters on the clock-in and collection
// buttons, the sound switch and the buttons that open every other page through one click
// dispatcher, OnUIClick(key). It is part of the scene, so other features reach it with
// Find(). Main thread only; its subscriptions and countdown end with it, and its
// sequences hold it while they run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class GameUIView : public UIBasePage {
public:
    static constexpr const char* kClickSound = "Game/Audios/sound_click.mp3";
    static constexpr const char* kMusic = "Game/Audios/music_bg.mp3";
    static constexpr const char* kAddViewPage = "AddProduct/Prefab/AddView";
    static constexpr const char* kGetPhonePage = "GetPhone/Prefab/GetPhoneView";
    static constexpr float kBarMaxWidth = 338.0f;
    static constexpr float kBarMinWidth = 85.0f;
    static constexpr float kBarHeight = 66.0f;

    // Set in the scene.
    std::vector<std::shared_ptr<engine::GameObject>> cows;
    std::vector<std::shared_ptr<engine::GameObject>> cowAddBtns;
    std::shared_ptr<engine::GameObject> CommonUI;
    std::shared_ptr<engine::GameObject> ProgreseRoot;
    std::shared_ptr<engine::GameObject> collectionBtn;
    std::shared_ptr<engine::GameObject> todayGet;
    std::shared_ptr<engine::Text> cowNumText;
    std::shared_ptr<engine::Text> yiledText;

    // The home page of the loaded scenes, or null.
    static GameUIView* Find();
    // Opens a page by its path without waiting; a page that this build does not have yet
    // logs one warning naming it.
    static engine::Task<> OpenPage(std::string path, UIArgs args = {});
    static void OpenPageForget(std::string path, UIArgs args = {});

    // The dispatcher: every button of the page calls it with its own name.
    void OnUIClick(std::string parame);

    void Eat();
    void InitCow();
    // Draws the progress bar; after a watering that completed a level, also pays its fruit.
    void InitProgress(bool levelCompleted);
    void RefreshTodayReward();
    void UpdateClockInCount();
    void UpdateGetPhoneRedDot();
    engine::Task<> CheckFirstHarvestMilk();

    void OnTreasureAdReward();
    engine::Task<> GetTreasureAdReward();
    void OnTommorrowGet();
    void GetWater(bool isReward);
    void OnChangeAudioState();
    void Tick();

    std::int64_t SecondsToGet() const { return secondsToGet; }
    bool IsTiking() const { return isTiking; }
    int WaterRewardNum() const { return _WaterRewardNum; }
    bool IsCatch() const { return isCatch; }

    // The texts and numbers of the page's rules, kept apart so that they can be checked alone.
    static std::string CowNumText(int cowsOnLands);
    static std::string YieldText(int cowsOnLands);
    static float ProgressBarWidth(float progress);
    static std::string ProgressText(float progress);
    static int YesterdayReward(int quantity);
    static int TomorrowPreview(int todayQuantity);
    static std::string CountdownText(std::int64_t seconds);
    static int TreasureNeed(int drawCount);
    // The first-day event of a watering tap, by the watering count before it; empty for none.
    static const char* FirstDayWateringEvent(int wateringCount);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Task<> StartAsync();
    engine::Task<> Dispatch(std::string parame);
    engine::Task<> OpenAddView(UIArgs args);
    engine::Task<> OpenCollectionAndRefresh();
    engine::Task<> CollectTodayReward();
    engine::Task<> UpdateClockInCountAsync();
    engine::Task<> UpdateGetPhoneRedDotAsync();
    engine::Task<> CheckLeaderboardReward();
    engine::Task<> CheckCollection();
    engine::Task<> TickLoop(engine::CancellationToken token);
    void BindButtons();
    void BindButton(engine::GameObject& object, const std::string& key);
    void InitTreasure();
    void OnTreasureWateringCount(int count);
    void InitUIState();
    void ShowTomorrowPreview(int todayQuantity);
    void PlayCows(const char* clip);
    void ShowAudioState(bool soundOn);
    engine::GameObject* FirstCow() const;
    engine::GameObject* Child(const char* path) const;
    engine::Button* ButtonAt(engine::GameObject* object) const;
    engine::Text* TextAt(engine::GameObject* object, const char* path) const;

    std::shared_ptr<engine::RectTransform> _ProgressBar;
    std::shared_ptr<engine::Text> _ProgressText;
    std::shared_ptr<engine::GameObject> UITomorrowGet;
    std::shared_ptr<engine::Text> _treasureText;
    std::shared_ptr<engine::GameObject> _treasureBtn;
    int _WaterRewardNum = 0;
    int _reward = 0;
    int type = 0;
    bool isCatch = false;
    std::int64_t secondsToGet = 0;
    bool isTiking = false;
};
