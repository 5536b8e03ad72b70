/*
 * Fetches the daily energy records once and lists them, one row per record. Awake starts Load,
 * which waits for the server and hands the records to Fill unless the page has closed meanwhile; a
 * failed request is logged and adds no rows.
 */
#include "client/rewards/sharemoney/UIPartnerRecords.h"

#include "client/rewards/sharemoney/SharePages.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

void UIPartnerRecords::Awake() {
    ClosablePage::Awake();
    StartTask(&UIPartnerRecords::Load).Forget();
}

engine::Task<> UIPartnerRecords::Load() {
    std::optional<PartnerRecords> records;
    try {
        records = co_await ServerManager::GetPartnerRecords();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("partner records failed: ") + e.what());
    }
    if (records && !IsClosed()) Fill(*records);
}

void UIPartnerRecords::Fill(const PartnerRecords& records) {
    // Follows the server's answer alone, and is set before the template check so that it holds
    // even when no rows can be made.
    if (empty) empty->SetActive(records.items.empty());
    if (!recordItem || !content) return;
    for (const PartnerRecordItem& item : records.items) {
        auto row = SharePages::MakeRow(*recordItem, *content);
        SharePages::SetText(*row, "frame/time", item.cooperation_date);
        SharePages::SetText(*row, "mum1", std::to_string(item.self_energy));
        SharePages::SetText(*row, "mum2", std::to_string(item.level_1_energy));
        SharePages::SetText(*row, "mum3", std::to_string(item.level_2_energy));
        // The total is shown as the server sent it and isn't summed from the three values before
        // it.
        SharePages::SetText(*row, "mum4", std::to_string(item.total_energy));
    }
}

void UIPartnerRecords::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIPartnerRecords>("UIPartnerRecords")
        .Base<ClosablePage>()
        .Field("recordItem", &UIPartnerRecords::recordItem)
        .Field("content", &UIPartnerRecords::content)
        .Field("empty", &UIPartnerRecords::empty);
}
