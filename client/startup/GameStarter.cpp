#include "client/startup/GameStarter.h"

#include "client/ads/AdsHelper.h"
#include "client/ads/Bridge.h"
#include "client/ads/DesktopTestAdsBridge.h"
#include "client/framework/UIBlock.h"
#include "client/framework/UIManager.h"
#include "client/game/ConfigController.h"
#include "client/game/RedeemController.h"
#include "client/game/home/GameController.h"
#include "client/resources/LogWriteManager.h"
#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Time.h"

std::vector<std::string> GameStarter::PreloadList() {
    return {"LuckyWheel/Prefab/UILuckyWheel",
            "Redeem/RedeemPage",
            "Common/UIPrivacyPopup2",
            "TreeAge/UITreeAge",
            "DrawReward/UIDrawReward",
            "Leaderboard/UILeaderboard",
            "ShareMoney/Prefab/AllPartnerView",
            "ShareMoney/Prefab/AnalyseView",
            "ShareMoney/Prefab/CodeView",
            "ShareMoney/Prefab/WeChatBindingView",
            "ShareMoney/Prefab/MissionView",
            "ShareMoney/Prefab/MoneyRecordView",
            "ShareMoney/Prefab/PartnerRecordView",
            "ShareMoney/Prefab/RuleView",
            "ShareMoney/Prefab/UIView",
            "ShareMoney/Prefab/Withdraw",
            "ShareMoney/Prefab/InputView",
            "Redeem/UIItemPopup",
            "GetPhone/Prefab/GetPhoneView",
            "AddProduct/Prefab/AddView"};
}

namespace {

// The other pages' templates are read while the loading page shows, from the frame after its
// first: read alongside that frame, they held it up by about a millisecond.
engine::Task<> PreloadPagesOnceTheFirstFrameIsDrawn() {
    co_await engine::WaitUntil([] { return engine::Time::FrameCount() > 1; });
    UIManager* manager = UIManager::Instance();
    if (!manager) co_return;  // the application is ending
    co_await manager->PreloadUI(GameStarter::PreloadList());
}

}  // namespace

void GameStarter::Awake() {
    // The manager comes first, as when the preload went through it at once; the order of the
    // visible steps (modules, log writer, frame rate, blocker) is kept.
    UIManager::Require();
    PreloadPagesOnceTheFirstFrameIsDrawn().Forget();
    StartModuels();
    LogWriteManager::Instance();
    UIManager::Instance();
    engine::Time::SetTargetFrameRate(60);
    InitBlock();
}

void GameStarter::Start() {
    auto* bridge = Bridge::Instance();
    if (const auto* consts = GameConsts::Find(); consts && consts->TEST_AD_SECONDS > 0 && bridge) {
        bridge->SetAdsBridge(std::make_shared<DesktopTestAdsBridge>(consts->TEST_AD_SECONDS));
    }
    // After the bridge: the helper listens to every ad report from then on.
    AdsHelper::Instance();
}

void GameStarter::StartModuels() {
    GameController::Instance()->OnGameStart();
    ConfigController::Instance()->OnGameStart();
    RedeemController::Instance()->OnGameStart();
}

void GameStarter::InitBlock() {
    ServerManager::onRequest().Add([](bool withBlock) { UIBlock::OnRequest(withBlock); });
    ServerManager::onResponse().Add([](bool withBlock) { UIBlock::OnResponse(withBlock); });
}
