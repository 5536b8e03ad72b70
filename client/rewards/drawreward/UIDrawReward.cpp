/*
 * Runs the lottery page from two independent loads that OnCreate starts: the prizes, which fill
 * the rows, and yesterday's winners, which start the scrolling lines and are handed out by
 * getYesterdayWin. OnParticipate sends an entry to the server and then loads the prizes again. The
 * lines keep themselves going: the tween set up in AnimateLine ends in rollText, which steps that
 * line to its next winner and calls AnimateLine again. After each wait for the server the code
 * checks that the page still lives before it touches rows or texts.
 */
#include "client/rewards/drawreward/UIDrawReward.h"

#include <exception>

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/drawreward/DrawRewardItem.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/render/RichText.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

void PlayClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
}

}  // namespace

void UIDrawReward::Awake() {
    m_Pictures = std::make_shared<PictureCache>(PictureCache::Fallback::None);
    if (itemTemplate) itemTemplate->SetActive(false);
    std::weak_ptr<UIDrawReward> weak = SharedFromThis<UIDrawReward>();
    // Connects one button to one member function. A button missing from the content is skipped,
    // and the page is held weakly so that its own buttons do not keep it alive.
    auto wire = [&](const std::shared_ptr<engine::Button>& button, void (UIDrawReward::*handler)()) {
        if (!button) return;
        UIReactiveExtensions::AddButtonClickListenner(
            *button,
            [weak, handler] {
                if (auto self = weak.lock()) (self.get()->*handler)();
            },
            *this, 0.5f);
    };
    wire(closeButton, &UIDrawReward::OnCloseClicked);
    wire(recordButton, &UIDrawReward::OnRecordButtonClicked);
    wire(yesterdayWinButton, &UIDrawReward::OnYesterdayWinButtonClicked);
    // Shown by their buttons; each loads its content the first time it shows.
    if (recordWindow) recordWindow->SetActive(false);
    if (yesterdayWinWindow) yesterdayWinWindow->SetActive(false);
}

void UIDrawReward::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    _yesterdayWinDataReady = false;
    // Separate tasks, so a failure of one load leaves the other to finish; each reports its own
    // failure.
    StartTask(&UIDrawReward::getServerDataAsync).Forget();
    StartTask(&UIDrawReward::getYesterdayWinFromServer).Forget();
}

void UIDrawReward::refreshRewardList() {
    StartTask(&UIDrawReward::getServerDataAsync).Forget();
}

engine::Task<> UIDrawReward::getServerDataAsync() {
    // A count rather than a flag, because loads can overlap: a reload after an entry may start
    // while the first load still waits, and Loading() must stay true until both are done.
    ++m_Loads;
    std::optional<DrawRewardInfoResponse> prizes;
    try {
        prizes = co_await ServerManager::DrawRewardListPost();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the lottery prizes could not be loaded: ") + e.what());
    }
    // Reached on success and on failure alike, since the catch above does not leave the function;
    // the count would otherwise stay above zero.
    --m_Loads;
    if (IsLifeEnded()) co_return;
    if (!prizes) {
        UIToastPopup::Show(kLoadFailed);
        co_return;
    }
    const auto& items = prizes->items;
    std::weak_ptr<UIDrawReward> self = SharedFromThis<UIDrawReward>();
    // Rows are reused by position and new ones are made only when the list is too short. With 5
    // prizes and then 3, rows 0 to 2 are rewritten and rows 3 and 4 are hidden further down; a
    // later load of 4 fills row 3 and shows it again.
    for (size_t i = 0; i < items.size(); ++i) {
        if (i >= itemList.size()) {
            if (!itemTemplate || !listContent) break;
            auto row = engine::Instantiate(*itemTemplate, &listContent->GetGameObject());
            auto* item = row->GetComponent<lottery::DrawRewardItem>();
            if (!item) throw std::logic_error("the lottery's row template has no DrawRewardItem");
            // Set once, when the row is made, and before initUI gives it a picture link. All rows
            // share the page's cache.
            item->pictures = m_Pictures;
            itemList.push_back(item->SharedFromThis<lottery::DrawRewardItem>());
        }
        const auto& prize = items[i];
        auto& item = *itemList[i];
        item.uiDrawReward = self;
        item.initUI(prize.id, prize.title, prize.price_text, prize.describe, prize.image_url, prize.need_rv_count,
                    prize.current_rv_count, prize.is_participate_in);
        item.GetGameObject().SetActive(true);
    }
    // Surplus rows are hidden, not destroyed, so itemList can be longer than the list of prizes on
    // show.
    for (size_t i = items.size(); i < itemList.size(); ++i) itemList[i]->GetGameObject().SetActive(false);
}

void UIDrawReward::OnParticipate(int id) {
    StartTask(&UIDrawReward::submitParticipate, id).Forget();
}

// Sends the entry and then reloads the whole list in the same task. When the request fails the
// rows keep the counts they had, because nothing is changed locally beforehand.
engine::Task<> UIDrawReward::submitParticipate(int id) {
    try {
        // The reply is not needed: the reload shows the server's counts.
        co_await ServerManager::DrawRewardParticipate(id);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("entering lottery " + std::to_string(id) + " failed: " + e.what());
        co_return;
    }
    if (!IsLifeEnded()) co_await getServerDataAsync();
}

engine::Task<> UIDrawReward::getYesterdayWinFromServer() {
    std::optional<DrawYesterdayWinRespond> winners;
    try {
        winners = co_await ServerManager::DrawRewardYesterdayWin();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("yesterday's winners could not be loaded: ") + e.what());
    }
    if (IsLifeEnded()) co_return;
    if (!winners) {
        UIToastPopup::Show(kLoadFailed);
        co_return;
    }
    _yesterdayWinData.clear();
    for (const auto& w : winners->items) _yesterdayWinData.push_back(YesterdayWinData{w.nick_name, w.title});
    // An empty list leaves the ready flag false: no line starts to scroll, and getYesterdayWin
    // goes on returning nothing, just as it does before the load.
    if (_yesterdayWinData.empty()) co_return;
    _yesterdayWinDataReady = true;
    rollText(0);
}

// Returns a copy, so the caller's list does not change if the page's own list does.
std::optional<std::vector<YesterdayWinData>> UIDrawReward::getYesterdayWin() const {
    if (!_yesterdayWinDataReady) return std::nullopt;
    return _yesterdayWinData;
}

std::string UIDrawReward::RollingLine(const YesterdayWinData& winner) {
    return "恭喜<size=30><color=#88ff43>" + engine::EscapeRichText(winner.nick_name) +
           "</color></size>获得<size=30><color='#ff6000'>" + winner.title + "</color></size>奖励";
}

void UIDrawReward::rollText(int order) {
    if (order == 0) {
        // Tweens still running are stopped first; otherwise an old one would also end in rollText,
        // and its line would be stepped twice.
        for (const auto& line : {rollingText, rollingTextSecond}) {
            if (line) engine::KillTweens(line->GetGameObject());
        }
        _rollingTextIndex = 0;
        _rollingTextIndexSecond = 1;
        AnimateLine(1, 0);
        AnimateLine(2, kSecondLineDelay);
    } else if (order == 1) {
        _rollingTextIndex += 2;
        AnimateLine(1, 0);
    } else if (order == 2) {
        _rollingTextIndexSecond += 2;
        AnimateLine(2, 0);
    }
}

void UIDrawReward::AnimateLine(int line, float delay) {
    const auto& text = line == 1 ? rollingText : rollingTextSecond;
    int& index = line == 1 ? _rollingTextIndex : _rollingTextIndexSecond;
    if (!text) return;
    const int count = static_cast<int>(_yesterdayWinData.size());
    if (index >= count) {
        // Past the last winner: the line starts again with its first one (line 1 at 0, line
        // 2 at 1). A line with no winner of its own (line 2 with one winner) stays empty
        // rather than restart for ever.
        index = line == 1 ? 0 : 1;
        if (index >= count) {
            text->SetText("");
            return;
        }
    }
    text->SetText(RollingLine(_yesterdayWinData[static_cast<size_t>(index)]));
    auto& transform = text->GetTransform();
    auto position = transform.LocalPosition();
    // Back to the start before the tween is made, so a delayed line waits at x = 600 rather than
    // where its last run ended. The depth is kept, while y is set to 0.
    transform.SetLocalPosition({kRollStartX, 0, position.z});
    std::weak_ptr<UIDrawReward> weak = SharedFromThis<UIDrawReward>();
    engine::DoLocalMoveAxis(transform, engine::Axis::X, kRollEndX, kRollSeconds)
        ->SetEase(engine::Ease::Linear)
        .SetDelay(delay)
        .OnComplete([weak, line] {
            // The page is held weakly, so a tween that ends after the page is gone starts no
            // further run.
            if (auto self = weak.lock()) self->rollText(line);
        });
}

void UIDrawReward::OnCloseClicked() {
    PlayClick();
    Close();
}

void UIDrawReward::OnYesterdayWinButtonClicked() {
    PlayClick();
    if (yesterdayWinWindow) yesterdayWinWindow->SetActive(true);
}

void UIDrawReward::OnYesterdayWinButtonCloseClicked() {
    PlayClick();
    if (yesterdayWinWindow) yesterdayWinWindow->SetActive(false);
}

void UIDrawReward::OnRecordButtonClicked() {
    PlayClick();
    if (recordWindow) recordWindow->SetActive(true);
}

void UIDrawReward::OnRecordWindowButtonCloseClicked() {
    PlayClick();
    if (recordWindow) recordWindow->SetActive(false);
}

// The strings are the names by which the content refers to the type and its fields, so changing
// one here without the content breaks the link. The rows and the picture cache are made at run
// time and are not listed.
void UIDrawReward::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIDrawReward>("UIDrawReward")
        .Base<UIBasePage>()
        .Field("rollingText", &UIDrawReward::rollingText)
        .Field("rollingTextSecond", &UIDrawReward::rollingTextSecond)
        .Field("recordWindow", &UIDrawReward::recordWindow)
        .Field("yesterdayWinWindow", &UIDrawReward::yesterdayWinWindow)
        .Field("itemTemplate", &UIDrawReward::itemTemplate)
        .Field("listContent", &UIDrawReward::listContent)
        .Field("closeButton", &UIDrawReward::closeButton)
        .Field("recordButton", &UIDrawReward::recordButton)
        .Field("yesterdayWinButton", &UIDrawReward::yesterdayWinButton);
}
