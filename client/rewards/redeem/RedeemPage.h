// The redeem shop, "Redeem/RedeemPage": the player's fruit and red-packet balances and the
// offered products in a recycling list, with buttons for the saved address, the order records
// and going back. The offer is refreshed each time the page shows and after a red-packet
// product has been redeemed (it is offered once per device). Main thread only.
#pragma once

#include <memory>

#include "client/framework/UIBasePage.h"

class PictureCache;

namespace engine {
class Button;
class ComponentRegistry;
class ListViewItem;
class RecyclingListView;
class Text;
}  // namespace engine

class RedeemPage : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Redeem/RedeemPage";
    static constexpr const char* kAddressPath = "Redeem/AddressWriteView";
    static constexpr const char* kRedeemLogPath = "Redeem/RedeemLogView";
    static constexpr const char* kRowTemplate = "Item";

    std::shared_ptr<engine::RecyclingListView> mLoopListView;
    std::shared_ptr<engine::Button> _backBtn;
    std::shared_ptr<engine::Button> _redeemLogBtn;
    std::shared_ptr<engine::Button> _otherRedeemBtn;
    std::shared_ptr<engine::Button> _myAddressBtn;
    std::shared_ptr<engine::Text> _appleCount;
    std::shared_ptr<engine::Text> _redPacketCount;

    void OnBackBtnClicked();
    void OnMyAddressBtnClicked();
    void OnRedeemLogBtnClicked();
    void OnOtherRedeemBtnClicked();
    void DidplayAppleCountAndRedPacketCount();
    engine::ListViewItem* OnGetItemByIndex(engine::RecyclingListView& listView, int index);

    // Builds the offer again and shows it (also after a red-packet redeem).
    void RefreshOffer();
    bool ListReady() const { return m_ListReady; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    engine::Task<> StartList();

    std::shared_ptr<PictureCache> m_Pictures;
    bool m_ListReady = false;
};
