// The daily lottery, "DrawReward/UIDrawReward": the prizes (entered free or by watching
// videos, reloaded after every entry), two lines that scroll yesterday's winners across the
// top, and two inner windows, the player's entries and yesterday's winners. Main thread only;
// the scrolling lines are tweens of their texts and end with the page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/framework/UIBasePage.h"

namespace lottery {
class DrawRewardItem;
}
class PictureCache;

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

struct YesterdayWinData {
    std::string nick_name;
    std::string title;
};

class UIDrawReward : public UIBasePage {
public:
    static constexpr const char* kPagePath = "DrawReward/UIDrawReward";
    static constexpr const char* kLoadFailed = "连接服务器失败，请检查网络后再试";
    static constexpr float kRollStartX = 600;
    static constexpr float kRollEndX = -525;
    static constexpr float kRollSeconds = 15;
    static constexpr float kSecondLineDelay = 8;

    std::shared_ptr<engine::Text> rollingText;
    std::shared_ptr<engine::Text> rollingTextSecond;
    std::shared_ptr<engine::GameObject> recordWindow;
    std::shared_ptr<engine::GameObject> yesterdayWinWindow;
    std::shared_ptr<engine::GameObject> itemTemplate;  // the prize row, kept hidden
    std::shared_ptr<engine::RectTransform> listContent;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Button> recordButton;
    std::shared_ptr<engine::Button> yesterdayWinButton;

    std::vector<std::shared_ptr<lottery::DrawRewardItem>> itemList;

    void OnCreate(const UIArgs& objects) override;

    engine::Task<> getServerDataAsync();
    void refreshRewardList();
    // Yesterday's winners, or nothing while they are not loaded.
    std::optional<std::vector<YesterdayWinData>> getYesterdayWin() const;
    void OnParticipate(int id);
    engine::Task<> submitParticipate(int id);
    void rollText(int order);
    void OnCloseClicked();
    void OnYesterdayWinButtonClicked();
    void OnYesterdayWinButtonCloseClicked();
    void OnRecordButtonClicked();
    void OnRecordWindowButtonCloseClicked();

    // The scrolling line's text for a winner.
    static std::string RollingLine(const YesterdayWinData& winner);
    int RollingIndex(int line) const { return line == 1 ? _rollingTextIndex : _rollingTextIndexSecond; }
    bool Loading() const { return m_Loads > 0; }
    const std::shared_ptr<PictureCache>& Pictures() const { return m_Pictures; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> getYesterdayWinFromServer();
    void AnimateLine(int line, float delay);

    std::vector<YesterdayWinData> _yesterdayWinData;
    int _rollingTextIndex = -1;
    int _rollingTextIndexSecond = -1;
    bool _yesterdayWinDataReady = false;
    int m_Loads = 0;
    std::shared_ptr<PictureCache> m_Pictures;
};
