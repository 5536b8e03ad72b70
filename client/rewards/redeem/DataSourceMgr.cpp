/*
 * Supplies the shop with its products: EnsureLoaded fetches the catalogue, SetConfigs stores it,
 * and DoRefreshDataSource derives the offered list from it and the local redemption records. The
 * list is a snapshot, so a redemption shows only after another refresh.
 */
#include "client/rewards/redeem/DataSourceMgr.h"

#include <exception>

#include "client/game/LocalStorage.h"
#include "client/resources/ResUtility.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/ConfigAsset.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Debug.h"

namespace {

// The component found last; it goes with its page.
std::weak_ptr<DataSourceMgr>& Kept() {
    static std::weak_ptr<DataSourceMgr> kept;
    return kept;
}

}  // namespace

DataSourceMgr* DataSourceMgr::Get() {
    // Locking alone is not enough, as another owner can still hold a component whose life has
    // ended.
    if (auto kept = Kept().lock(); kept && !kept->IsLifeEnded()) return kept.get();
    auto* app = engine::Application::Current();
    DataSourceMgr* found = app ? app->Scenes().FindFirstObjectOfType<DataSourceMgr>() : nullptr;
    // A failed search is not remembered, so the next call looks again.
    if (found) Kept() = found->SharedFromThis<DataSourceMgr>();
    return found;
}

void DataSourceMgr::Awake() {
    Kept() = SharedFromThis<DataSourceMgr>();
}

void DataSourceMgr::OnDestroy() {
    // Cleared only if it still points here; another component may have taken the place in its
    // Awake.
    if (Kept().lock().get() == this) Kept().reset();
    Behaviour::OnDestroy();
}

engine::Task<bool> DataSourceMgr::EnsureLoaded() {
    if (m_Configs) co_return true;
    std::shared_ptr<const ItemListConfigs> configs;
    try {
        configs =
            co_await engine::LoadConfigAsync<ItemListConfigs>(ResUtility::GetAddressAssetPath(itemListConfigsPath));
    } catch (const std::exception& e) {
        engine::Debug::LogError("the shop's catalogue could not be loaded: " + std::string(e.what()));
        co_return false;
    }
    // Two callers can both be loading. The first to finish sets the catalogue and the later one
    // drops its copy, yet both report success.
    if (!m_Configs) SetConfigs(std::move(configs));
    co_return true;
}

void DataSourceMgr::SetConfigs(std::shared_ptr<const ItemListConfigs> configs) {
    m_Configs = std::move(configs);
    // Problems are logged but do not stop the catalogue from being used. The pointer must not be
    // null here.
    for (const auto& problem : m_Configs->Problems()) engine::Debug::LogError("the shop's catalogue: " + problem);
    // Counts the whole catalogue, redeemed products included: with 5 products and one finished red
    // packet this is 5, while TotalItemCount gives 4.
    mTotalDataCount = static_cast<int>(m_Configs->itemListConfigs.size());
    DoRefreshDataSource();
}

std::optional<ItemConfigData> DataSourceMgr::GetItemDataByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(mItemDataList.size())) return std::nullopt;
    return mItemDataList[static_cast<size_t>(index)];
}

void DataSourceMgr::DoRefreshDataSource() {
    mItemDataList.clear();
    if (!m_Configs) return;
    const auto& items = m_Configs->itemListConfigs;
    for (size_t p = 0; p < items.size(); ++p) {
        const auto& item = items[p];
        // The number is the one-based position in the full catalogue, not in the filtered list. A
        // red packet at p = 2 is looked up as 3 even if earlier ones were left out, so reordering
        // the catalogue would change which record it matches.
        if (item.Type() == ItemType::redPacket && LocalStorage::IsRedPacketListDone(static_cast<int>(p + 1))) continue;
        mItemDataList.push_back(item);
    }
}

void DataSourceMgr::RegisterType(engine::ComponentRegistry& registry) {
    engine::RegisterConfigType<ItemListConfigs>(registry, "ItemListConfigs");
    registry.Register<DataSourceMgr>("DataSourceMgr")
        .Base<engine::Behaviour>()
        .Field("itemListConfigsPath", &DataSourceMgr::itemListConfigsPath);
}
