/*
 * Shows the balances and runs the list of offered products. Start wires the buttons and starts
 * StartList, which waits for the data source and then sets up the list. After that, m_ListReady
 * lets OnEnable refresh the offer on later showings. OnGetItemByIndex joins a product from the
 * data source to a row, and the row calls RefreshOffer back after a red-packet redeem.
 */
#include "client/rewards/redeem/RedeemPage.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/redeem/DataSourceMgr.h"
#include "client/rewards/redeem/ListItem2.h"
#include "client/rewards/redeem/RedeemText.h"
#include "client/server/GameConsts.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"

namespace {

void PlayClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
}

}  // namespace

// One cache serves the page's rows, so it must exist before OnGetItemByIndex hands it to them.
void RedeemPage::Awake() {
    m_Pictures = std::make_shared<PictureCache>(PictureCache::Fallback::None);
}

void RedeemPage::OnEnable() {
    DidplayAppleCountAndRedPacketCount();
    // Until StartList has finished there is nothing to refresh; it reads the current count itself.
    if (m_ListReady) RefreshOffer();
}

void RedeemPage::Start() {
    std::weak_ptr<RedeemPage> weak = SharedFromThis<RedeemPage>();
    // Ties a button to a member function through a weak pointer. A page laid out without one of
    // the buttons just skips it.
    auto wire = [&](const std::shared_ptr<engine::Button>& button, void (RedeemPage::*handler)()) {
        if (!button) return;
        UIReactiveExtensions::AddButtonClickListenner(
            *button,
            [weak, handler] {
                if (auto self = weak.lock()) (self.get()->*handler)();
            },
            *this, 0.5f);
    };
    wire(_backBtn, &RedeemPage::OnBackBtnClicked);
    wire(_myAddressBtn, &RedeemPage::OnMyAddressBtnClicked);
    wire(_redeemLogBtn, &RedeemPage::OnRedeemLogBtnClicked);
    wire(_otherRedeemBtn, &RedeemPage::OnOtherRedeemBtnClicked);
    StartTask(&RedeemPage::StartList).Forget();
}

engine::Task<> RedeemPage::StartList() {
    DataSourceMgr* source = DataSourceMgr::Get();
    if (!source) throw std::logic_error("the shop page has no DataSourceMgr");
    // Owns the data source for the length of the wait; the raw pointer alone would not keep it
    // alive.
    auto keep = source->SharedFromThis<DataSourceMgr>();
    // The load is awaited first, so the page is tested as it is afterwards. On any of these exits
    // m_ListReady stays false and OnEnable leaves the list alone.
    if (!co_await source->EnsureLoaded() || IsDestroyed() || !mLoopListView) co_return;
    std::weak_ptr<RedeemPage> weak = SharedFromThis<RedeemPage>();
    mLoopListView->InitListView(source->TotalItemCount(),
                                [weak](engine::RecyclingListView& list, int index) -> engine::ListViewItem* {
                                    auto self = weak.lock();
                                    return self ? self->OnGetItemByIndex(list, index) : nullptr;
                                });
    m_ListReady = true;
}

// Looks the product up before taking a row, so an index without a product returns null and uses no
// row. Throws when the row template lacks a ListItem2.
engine::ListViewItem* RedeemPage::OnGetItemByIndex(engine::RecyclingListView& listView, int index) {
    DataSourceMgr* source = DataSourceMgr::Get();
    if (!source) return nullptr;
    auto item = source->GetItemDataByIndex(index);
    if (!item) return nullptr;
    engine::ListViewItem* row = listView.NewListViewItem(kRowTemplate);
    auto* product = row->GetGameObject().GetComponent<ListItem2>();
    if (!product) throw std::logic_error("the shop's row template has no ListItem2");
    // Done once per row object: the cache, balance texts and callback are the same for whichever
    // product the row shows later.
    if (!row->isInitHandlerCalled) {
        row->isInitHandlerCalled = true;
        product->Init();
        product->pictures = m_Pictures;
        product->_playerDisplayFruitCount = _appleCount;
        product->_playerDisplayRedPacketCount = _redPacketCount;
        std::weak_ptr<RedeemPage> weak = SharedFromThis<RedeemPage>();
        product->onRedPacketRedeemed = [weak] {
            if (auto self = weak.lock()) self->RefreshOffer();
        };
    }
    // Must be set before SetItemData, which builds the picture's URL from it.
    product->serverUrl = GameConsts::Current().SERVER_URL;
    product->SetItemData(*item, index);
    return row;
}

// Rebuilds the data source first, so that the count given to the list is that of the new offer. It
// may be called before the list is set up; then only the data is rebuilt.
void RedeemPage::RefreshOffer() {
    DataSourceMgr* source = DataSourceMgr::Get();
    if (!source) return;
    source->DoRefreshDataSource();
    if (mLoopListView && mLoopListView->IsInitialised())
        mLoopListView->SetListItemCount(source->TotalItemCount(), false);
}

void RedeemPage::DidplayAppleCountAndRedPacketCount() {
    if (_appleCount) _appleCount->SetText(std::to_string(LocalStorage::ScbFruitCount().Value()));
    if (_redPacketCount) {
        // Cash is in hundredths of a yuan: 1250 gives 12.5 and reads "12.5元". Without player data
        // the text is "0元".
        const float cash = PlayerData::Instance() ? PlayerData::Instance()->Cash.Value() : 0.0f;
        _redPacketCount->SetText(RedeemText::Shortest(cash / 100) + "元");
    }
}

void RedeemPage::OnBackBtnClicked() {
    PlayClick();
    Close();
}

void RedeemPage::OnMyAddressBtnClicked() {
    PlayClick();
    OpenUIAsyncForget(kAddressPath);
}

void RedeemPage::OnRedeemLogBtnClicked() {
    PlayClick();
    OpenUIAsyncForget(kRedeemLogPath);
}

void RedeemPage::OnOtherRedeemBtnClicked() {
    PlayClick();
    // This button opens no page; the toast is its whole effect.
    UIToastPopup::Show("更多好礼即将上架，敬请期待");
}

void RedeemPage::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<RedeemPage>("RedeemPage")
        .Base<UIBasePage>()
        .Field("mLoopListView", &RedeemPage::mLoopListView)
        .Field("_backBtn", &RedeemPage::_backBtn)
        .Field("_redeemLogBtn", &RedeemPage::_redeemLogBtn)
        .Field("_otherRedeemBtn", &RedeemPage::_otherRedeemBtn)
        .Field("_myAddressBtn", &RedeemPage::_myAddressBtn)
        .Field("_appleCount", &RedeemPage::_appleCount)
        .Field("_redPacketCount", &RedeemPage::_redPacketCount);
}
