// The daily clock-in page "SignInRedPack/MainPage/UISignInRedPack": the streak, today's
// feedings against those the clock-in needs, the task in progress with its red packet, the
// wheel prompt under it, and the tasks still ahead, grown on demand from a row template. It
// loads from the server when opened and after every collect, spin, withdrawal and countdown
// end; reloads are not coordinated, the last answer wins. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "client/server/records.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class Lottery;
class SignInRedPackItem;
class SignInRedPackItemCurrent;
class WithDrawPrompt;

class UISignInRedPack : public UIBasePage {
public:
    static constexpr const char* kPagePath = "SignInRedPack/MainPage/UISignInRedPack";
    static constexpr const char* kWeChatBindingHintPath = "Redeem/WeChatBindingHintView";
    static constexpr const char* kLoadFailedToast = "连接服务器失败，请检查网络后再试";
    static constexpr float kClickGuardSeconds = 0.5f;

    std::shared_ptr<engine::Text> signInDayRow;
    std::shared_ptr<engine::Text> waterProgress;
    std::shared_ptr<SignInRedPackItemCurrent> signInRedPackItemCurrent;
    std::shared_ptr<WithDrawPrompt> withdrawPrompt;
    std::shared_ptr<engine::GameObject> rule;
    std::shared_ptr<Lottery> lottery;
    std::vector<std::shared_ptr<SignInRedPackItem>> futureTaskList;
    std::shared_ptr<engine::RectTransform> listContent;
    std::shared_ptr<SignInRedPackItem> signInRedPackItem;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Button> ruleButton;
    std::shared_ptr<engine::Button> ruleCloseButton;

    // The clock-in page that is open, or null.
    static UISignInRedPack* FindOpen();
    // The sound of every button of the page.
    static void PlayClick();

    // Renders `clockInInfo` when `hasData` and a record is given; otherwise asks the server.
    engine::Task<> getClockInDataAsync(std::optional<ClockInInfo> clockInInfo, bool hasData);
    void refreshRewardList();
    void clearList();
    void fullyUpdateList();
    void submitWithdraw(std::optional<ClockInInfo> clockInInfo);
    engine::Task<> submitGetReward(int id);
    void OnGetRewardButtonClicked(int id);
    void OnLotteryButtonClicked();
    void OnRuleButtonClicked();
    void OnRuleButtonCloseClicked();
    void OnCloseClicked();
    void OnLotteryWithdrawGot();
    void OnLotteryEnd();

    int ClockInDay() const { return _clock_in_day; }
    int TodayWateringCount() const { return _today_watering_count; }
    int NeedWateringCount() const { return _need_watering_count; }

    void OnCreate(const UIArgs& objects) override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> LoadFromServer();
    void Render(const ClockInInfo& info);
    SignInRedPackItem& FutureEntry(size_t index);

    int _clock_in_day = 0;
    int _today_watering_count = 0;
    int _need_watering_count = 0;
};
