// The parameter records of analytics events, serialised by field name. Plain values; the
// constructors that read game state (Uid_Fruit_Cash_TreeageArgs(), LevelAchievedArgs())
// run on the main thread.
#pragma once

#include <string>

#include "engine/json/Record.h"

struct CommonAdArgs {
    std::string af_adrev_ad_type;
    std::string af_currency;

    CommonAdArgs() = default;
    explicit CommonAdArgs(std::string adType) : af_adrev_ad_type(std::move(adType)), af_currency("CNY") {}
};
ORCHARD_RECORD(CommonAdArgs, af_adrev_ad_type, af_currency)

struct UidArgs {
    std::string Uid;

    UidArgs() = default;
    explicit UidArgs(std::string uid) : Uid(std::move(uid)) {}
};
ORCHARD_RECORD(UidArgs, Uid)

struct Uid_CashArgs {
    std::string Uid_Cash;

    Uid_CashArgs() = default;
    Uid_CashArgs(const std::string& uid, const std::string& cash) : Uid_Cash(uid + "_" + cash) {}
};
ORCHARD_RECORD(Uid_CashArgs, Uid_Cash)

struct Uid_Fruit_Cash_TreeageArgs {
    std::string Uid_Fruit_Cash_Treeage;

    // The Android id, the fruit held and the cash, from the current game state.
    Uid_Fruit_Cash_TreeageArgs();
    Uid_Fruit_Cash_TreeageArgs(const std::string& uid, int fruit, float cash, int treeage);
};
ORCHARD_RECORD(Uid_Fruit_Cash_TreeageArgs, Uid_Fruit_Cash_Treeage)

struct Levelid_Uid_Score_CashArgs {
    std::string Levelid_Uid_Score_Cash;

    Levelid_Uid_Score_CashArgs() = default;
    Levelid_Uid_Score_CashArgs(const std::string& level, const std::string& uid, const std::string& score,
                               const std::string& cash);
    Levelid_Uid_Score_CashArgs(int level, const std::string& uid, int score, float cash);
};
ORCHARD_RECORD(Levelid_Uid_Score_CashArgs, Levelid_Uid_Score_Cash)

struct LevelAchievedArgs {
    std::string af_level;

    // Takes the stored "AFLevel" (1 when absent) and stores the next one.
    static LevelAchievedArgs Next();
};
ORCHARD_RECORD(LevelAchievedArgs, af_level)

struct LeavePageArgs {
    int duration = 0;
};
ORCHARD_RECORD(LeavePageArgs, duration)

struct EnterPageArgs {};
ORCHARD_RECORD(EnterPageArgs)

struct RedeemArgs {
    std::string key;
};
ORCHARD_RECORD(RedeemArgs, key)

enum class MePageSource : int { hongbao = 0, home = 1 };
enum class InvitePageSource : int { me_info = 0, invite = 1 };

struct MePageSourceArgs {
    MePageSource CusFrom = MePageSource::hongbao;
    std::string cus_from;

    MePageSourceArgs() = default;
    explicit MePageSourceArgs(MePageSource from) : CusFrom(from) {}
    // The enumerator's name goes into cus_from just before the record is serialised.
    void OnBeforeSerialize();
};
ORCHARD_RECORD(MePageSourceArgs, CusFrom, cus_from)

struct InvitePageSourceArgs {
    InvitePageSource CusFrom = InvitePageSource::me_info;
    std::string cus_from;

    InvitePageSourceArgs() = default;
    explicit InvitePageSourceArgs(InvitePageSource from) : CusFrom(from) {}
    void OnBeforeSerialize();
};
ORCHARD_RECORD(InvitePageSourceArgs, CusFrom, cus_from)

// The default text of a value in an event parameter: plain decimal integers, and floats in
// the shortest form that reads back as the same float ("150", "0.5").
std::string EventValueText(int value);
std::string EventValueText(float value);
