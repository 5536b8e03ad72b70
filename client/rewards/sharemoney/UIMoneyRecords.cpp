/*
 * Fetches the withdrawal history once and lists it. Awake starts Load, which waits for the server
 * and hands the records to Fill unless the page has closed meanwhile. A failed request is logged
 * and leaves the page as its template has it.
 */
#include "client/rewards/sharemoney/UIMoneyRecords.h"

#include "client/rewards/sharemoney/PartnerTexts.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

void UIMoneyRecords::Awake() {
    ClosablePage::Awake();
    StartTask(&UIMoneyRecords::Load).Forget();
}

engine::Task<> UIMoneyRecords::Load() {
    std::optional<WithdrawRecord> records;
    try {
        records = co_await ServerManager::GetWithdrawInfo();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("money records failed: ") + e.what());
    }
    if (records && !IsClosed()) Fill(*records);
}

void UIMoneyRecords::Fill(const WithdrawRecord& records) {
    // Set before the template check, so the notice is right even when no rows can be made. A
    // failed load doesn't come here, so it isn't shown as "no records".
    if (empty) empty->SetActive(records.items.empty());
    if (!recordItem || !content) return;
    for (const WithdrawItem& item : records.items) {
        auto row = SharePages::MakeRow(*recordItem, *content);
        SharePages::SetText(*row, "title", item.title);
        SharePages::SetText(*row, "time", item.time);
        SharePages::SetText(*row, "money", PartnerTexts::CashText(item.cash));
    }
}

void UIMoneyRecords::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIMoneyRecords>("UIMoneyRecords")
        .Base<ClosablePage>()
        .Field("recordItem", &UIMoneyRecords::recordItem)
        .Field("content", &UIMoneyRecords::content)
        .Field("empty", &UIMoneyRecords::empty);
}
