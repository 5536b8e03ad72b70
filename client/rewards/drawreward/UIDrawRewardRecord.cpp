/*
 * Loads the player's lottery records when the window is first enabled and makes one row for each.
 * OnEnable guards the load with m_Started, which a failed load clears again, while m_Loaded turns
 * true only after the rows are made. The rows receive the window and its shared picture cache, and
 * their collect clicks come back through OnGetRewardButtonClick, which sends the request and only
 * logs a failure. Closing hides the window and keeps its rows.
 */
#include "client/rewards/drawreward/UIDrawRewardRecord.h"

#include <exception>

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/drawreward/DrawRewardRecordItem.h"
#include "client/rewards/drawreward/UIDrawReward.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

void UIDrawRewardRecord::Awake() {
    m_Pictures = std::make_shared<PictureCache>(PictureCache::Fallback::None);
    if (itemTemplate) itemTemplate->SetActive(false);
    // Hidden until a load succeeds, so that the window does not claim there are no records while
    // they are still on their way.
    if (emptyText) emptyText->SetActive(false);
    if (!closeButton) return;
    std::weak_ptr<UIDrawRewardRecord> weak = SharedFromThis<UIDrawRewardRecord>();
    UIReactiveExtensions::AddButtonClickListenner(
        *closeButton,
        [weak] {
            if (auto self = weak.lock()) self->OnCloseClicked();
        },
        *this, 0.5f);
}

void UIDrawRewardRecord::OnEnable() {
    if (m_Started) return;
    // Set before the task starts, so closing and reopening the window during a slow load does not
    // start a second one.
    m_Started = true;
    StartTask(&UIDrawRewardRecord::getServerDataAsync).Forget();
}

engine::Task<> UIDrawRewardRecord::getServerDataAsync() {
    std::optional<DrawRecordRespond> records;
    try {
        records = co_await ServerManager::DrawRewardRecord();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the lottery records could not be loaded: ") + e.what());
    }
    if (IsLifeEnded()) co_return;
    if (!records) {
        m_Started = false;  // tried again the next time the window shows
        UIToastPopup::Show(UIDrawReward::kLoadFailed);
        co_return;
    }
    std::weak_ptr<UIDrawRewardRecord> self = SharedFromThis<UIDrawRewardRecord>();
    // Rows are added to itemList and earlier ones are not cleared, so a second successful run
    // would show every record twice. The m_Started test in OnEnable is what prevents that.
    for (const auto& record : records->items) {
        if (!itemTemplate || !listContent) break;
        auto row = engine::Instantiate(*itemTemplate, &listContent->GetGameObject());
        auto* item = row->GetComponent<DrawRewardRecordItem>();
        if (!item) throw std::logic_error("the lottery records' row template has no DrawRewardRecordItem");
        row->SetActive(true);
        // The window and the cache must be in place before initUI, which requests the picture at
        // once.
        item->uiDrawRewardRecord = self;
        item->pictures = m_Pictures;
        item->initUI(record.lottery_id, record.title, record.price_text, record.lottery_date, record.image_url,
                     record.win_status);
        itemList.push_back(item->SharedFromThis<DrawRewardRecordItem>());
    }
    // Judged by the rows made, not by the records received.
    if (emptyText) emptyText->SetActive(itemList.empty());
    m_Loaded = true;
}

void UIDrawRewardRecord::OnGetRewardButtonClick(int lottery_id, std::string lottery_date) {
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine. The lambda object itself is gone at the end of this statement, so captures would
    // dangle after the first wait. It also uses nothing of the window, which may close before the
    // reply comes.
    [](int id, std::string date) -> engine::Task<> {
        try {
            if (!co_await ServerManager::DrawRewardReward(id, date)) {
                engine::Debug::LogWarning("the server refused to pay lottery " + std::to_string(id) + " of " + date);
            }
        } catch (const std::exception& e) {
            engine::Debug::LogWarning("collecting lottery " + std::to_string(id) + " failed: " + e.what());
        }
    }(lottery_id, std::move(lottery_date))
                                        .Forget();
}

void UIDrawRewardRecord::OnCloseClicked() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    // m_Started stays as it is, so showing the window again after a successful load reuses the
    // rows.
    GetGameObject().SetActive(false);
}

void UIDrawRewardRecord::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIDrawRewardRecord>("UIDrawRewardRecord")
        .Base<engine::Behaviour>()
        .Field("itemTemplate", &UIDrawRewardRecord::itemTemplate)
        .Field("listContent", &UIDrawRewardRecord::listContent)
        .Field("emptyText", &UIDrawRewardRecord::emptyText)
        .Field("closeButton", &UIDrawRewardRecord::closeButton);
}
