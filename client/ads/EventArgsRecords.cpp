/*
 * Builds the texts that analytics parameter records carry. Several values are joined into one
 * field, with colons in the fruit record and underscores in the level record, and numbers become
 * text through EventValueText. LevelAchievedArgs::Next also changes stored settings. The two
 * OnBeforeSerialize methods fill cus_from when an EventObject is made from the record.
 */
#include "client/ads/EventArgsRecords.h"

#include <fmt/format.h>

#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/storage/StoredSettings.h"

std::string EventValueText(int value) {
    return std::to_string(value);
}

std::string EventValueText(float value) {
    // std::to_string would write 0.5 as 0.500000; this gives 0.5.
    return fmt::format("{}", value);
}

Uid_Fruit_Cash_TreeageArgs::Uid_Fruit_Cash_TreeageArgs()
    : Uid_Fruit_Cash_Treeage(Utility::GetAndroidID() + ":" + EventValueText(LocalStorage::ScbFruitCount().Value()) +
                             ":" + EventValueText(PlayerData::Instance()->Cash.Value())) {}

// For example, uid u1, fruit 12, cash 0.5 and treeage 3 give "u1:12:0.5:3".
Uid_Fruit_Cash_TreeageArgs::Uid_Fruit_Cash_TreeageArgs(const std::string& uid, int fruit, float cash, int treeage)
    : Uid_Fruit_Cash_Treeage(uid + ":" + EventValueText(fruit) + ":" + EventValueText(cash) + ":" +
                             EventValueText(treeage)) {}

Levelid_Uid_Score_CashArgs::Levelid_Uid_Score_CashArgs(const std::string& level, const std::string& uid,
                                                       const std::string& score, const std::string& cash)
    : Levelid_Uid_Score_Cash(level + "_" + uid + "_" + score + "_" + cash) {}

Levelid_Uid_Score_CashArgs::Levelid_Uid_Score_CashArgs(int level, const std::string& uid, int score, float cash)
    : Levelid_Uid_Score_CashArgs(EventValueText(level), uid, EventValueText(score), EventValueText(cash)) {}

// Each call uses up a number, so call it once per achievement: with 3 stored it returns "3" and
// stores 4.
LevelAchievedArgs LevelAchievedArgs::Next() {
    auto& settings = engine::Application::Require("LevelAchievedArgs").Services().Get<engine::StoredSettings>();
    int level = settings.GetInt("AFLevel", 1);
    LevelAchievedArgs args;
    args.af_level = EventValueText(level);
    settings.SetInt("AFLevel", level + 1);
    return args;
}

void MePageSourceArgs::OnBeforeSerialize() {
    // A value other than home is written as hongbao.
    cus_from = CusFrom == MePageSource::home ? "home" : "hongbao";
}

void InvitePageSourceArgs::OnBeforeSerialize() {
    cus_from = CusFrom == InvitePageSource::invite ? "invite" : "me_info";
}
