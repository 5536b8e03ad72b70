/*
 * Loads the order records each time the page is enabled and shows them in a recycling list.
 * OnEnable starts LoadRecords, which stores the reply in m_Records and then sets the list up or
 * gives it a new count. The row callback reads m_Records when a row is built, so the records must
 * be stored before the list learns their count.
 */
#include "client/rewards/redeem/RedeemLogView.h"

#include <exception>

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"

namespace {

// A child that is missing or has no text is passed over, so a row template may leave one out.
void SetChildText(engine::GameObject& row, const char* child, const std::string& text) {
    if (auto* object = row.Find(child)) {
        if (auto* label = object->GetComponent<engine::Text>()) label->SetText(text);
    }
}

}  // namespace

void RedeemLogView::Awake() {
    std::weak_ptr<RedeemLogView> weak = SharedFromThis<RedeemLogView>();
    if (_closeBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *_closeBtn,
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
                self->Close();
            },
            *this, 0.5f);
    }
}

void RedeemLogView::OnEnable() {
    // Hides the notice of an earlier opening, so that it does not claim there are no orders while
    // the answer is still due.
    if (_emptyText) _emptyText->GetGameObject().SetActive(false);
    StartTask(&RedeemLogView::LoadRecords).Forget();
}

engine::Task<> RedeemLogView::LoadRecords() {
    // Stays without a value when the request throws, which is how the failure is told apart from
    // an empty list of orders.
    std::optional<RedeemRecordsResponse> records;
    try {
        records = co_await ServerManager::RedeemRecordsPost();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the order records could not be loaded: ") + e.what());
    }
    // The page may have ended during the wait; then neither the toast nor the fields may be
    // touched.
    if (IsLifeEnded()) co_return;
    // After a failed load, the records and rows of an earlier opening stay as they are.
    if (!records) {
        UIToastPopup::Show("连接服务器失败，请检查网络后再试");
        co_return;
    }
    m_Records = std::move(records->items);
    m_Loaded = true;
    if (_emptyText) _emptyText->GetGameObject().SetActive(m_Records.empty());
    if (!_logList) co_return;
    const int count = static_cast<int>(m_Records.size());
    // The list is set up once. Later openings only change the count, because the row callback
    // reads the replaced m_Records through the page.
    if (_logList->IsInitialised()) {
        _logList->SetListItemCount(count);
        co_return;
    }
    std::weak_ptr<RedeemLogView> weak = SharedFromThis<RedeemLogView>();
    _logList->InitListView(count, [weak](engine::RecyclingListView& list, int index) -> engine::ListViewItem* {
        auto self = weak.lock();
        // With 3 records only indices 0 to 2 give a row. The test comes before NewListViewItem, so
        // no row is taken for a bad index.
        if (!self || index < 0 || index >= static_cast<int>(self->m_Records.size())) return nullptr;
        engine::ListViewItem* row = list.NewListViewItem("Item");
        const RedeemRecord& record = self->m_Records[static_cast<size_t>(index)];
        auto& object = row->GetGameObject();
        SetChildText(object, "nameText", record.name);
        SetChildText(object, "priceText", record.price_text);
        SetChildText(object, "timeText", record.time);
        SetChildText(object, "statusText", record.status);
        return row;
    });
}

void RedeemLogView::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<RedeemLogView>("RedeemLogView")
        .Base<UIBasePage>()
        .Field("_closeBtn", &RedeemLogView::_closeBtn)
        .Field("_logList", &RedeemLogView::_logList)
        .Field("_emptyText", &RedeemLogView::_emptyText);
}
