// Partners: invitations by code over two levels, energy from the partners' waterings,
// production that turns energy into cooperation cash, recruiting missions and withdrawals.
#include <algorithm>
#include <array>

#include "devserver/Database.h"
#include "devserver/GameRules.h"
#include "devserver/Pictures.h"
#include "devserver/ServerClock.h"
#include "engine/crypto/Base64.h"

namespace devserver {

namespace {

// The produce button of the partner home opens at 100 energy, so one production spends that.
constexpr int64_t kEnergyPerProduction = 100;
// In fen and multiplied by the level, so a production pays from 10 fen at level 1 to 50 at level
// 5.
constexpr int64_t kProductionFenPerLevel = 10;
constexpr int64_t kLevelCap = 5;
constexpr int64_t kPartnersPerLevel = 3;
// In fen, like the balance it is compared with; three productions at level 1 reach it.
constexpr int64_t kMinimumWithdrawFen = 30;
constexpr int64_t kInviteRewardWater = 200;
constexpr int kRecordDays = 7;

struct Mission {
    int id;
    int needPartners;
    int rewardEnergy;
};
// Each row is an id, the partners needed and the energy paid. The id is the key of the claim, so
// giving a mission another id would let players collect it again.
constexpr std::array<Mission, 3> kMissions{{{1, 1, 5}, {2, 3, 15}, {3, 10, 50}}};

// Counts only those the player invited directly. COUNT(*) yields a row even when there are none,
// so Int(0) then reads 0.
int64_t LevelOneCount(RouteContext& ctx) {
    auto s = ctx.db.Prepare("SELECT COUNT(*) FROM users WHERE inviter_id = ?1");
    s.Bind(1, ctx.User().id);
    s.Step();
    return s.Int(0);
}

int64_t Level(RouteContext& ctx) {
    // Integer division: 0 to 2 partners give level 1, 3 give level 2, and 12 give 1 + 4 = 5, where
    // the cap holds it.
    return std::min(kLevelCap, 1 + LevelOneCount(ctx) / kPartnersPerLevel);
}

// The query must take the player's id as ?1 and select name, avatar and energy in that order,
// since the columns are read by position.
std::vector<Partner> PartnersWhere(RouteContext& ctx, const char* sql) {
    auto s = ctx.db.Prepare(sql);
    s.Bind(1, ctx.User().id);
    std::vector<Partner> list;
    while (s.Step()) list.push_back(Partner{s.Text(0), s.Text(1), static_cast<int>(s.Int(2))});
    return list;
}

engine::Json Users(RouteContext& ctx) {
    AllPartnersRespond response;
    response.level_1_users = PartnersWhere(
        ctx, "SELECT nick_name, avatar, cooperation_energy_total FROM users WHERE inviter_id = ?1 ORDER BY id");
    // Here m is a partner the player invited and u is someone m invited, so the join goes exactly
    // one level further down.
    response.level_2_users = PartnersWhere(
        ctx,
        "SELECT u.nick_name, u.avatar, u.cooperation_energy_total FROM users u JOIN users m ON u.inviter_id = m.id "
        "WHERE m.inviter_id = ?1 ORDER BY u.id");
    return engine::ToJson(response);
}

engine::Json PartnerInfoRoute(RouteContext& ctx) {
    return engine::ToJson(BuildPartnerInfo(ctx));
}

engine::Json PartnerRecordsRoute(RouteContext& ctx) {
    PartnerRecords response;
    auto id = ctx.User().id;
    // Runs from today back through the six days before it, newest first. Days without energy are
    // left out below, so the list may have gaps or be empty.
    for (int back = 0; back < kRecordDays; ++back) {
        int64_t day = ctx.today - back;
        PartnerRecordItem item;
        item.self_energy = static_cast<int>(GetDaily(ctx.db, id, day, "energy_self"));
        item.level_1_energy = static_cast<int>(GetDaily(ctx.db, id, day, "energy_l1"));
        item.level_2_energy = static_cast<int>(GetDaily(ctx.db, id, day, "energy_l2"));
        item.total_energy = item.self_energy + item.level_1_energy + item.level_2_energy;
        item.cooperation_date = ServerClock::DateText(day);
        if (item.total_energy > 0) response.items.push_back(item);
    }
    return engine::ToJson(response);
}

// Counts the partners once for all missions and does not use them up: 3 partners satisfy the first
// two missions together.
MissionInfo Missions(RouteContext& ctx) {
    MissionInfo info;
    int64_t partners = LevelOneCount(ctx);
    info.level_1_count = static_cast<int>(partners);
    for (const auto& m : kMissions) {
        info.items.push_back(MissionItem{m.id, m.needPartners, m.rewardEnergy,
                                         ClaimStatus(ctx, "mission", m.id, partners >= m.needPartners)});
    }
    return info;
}

engine::Json MissionInfoRoute(RouteContext& ctx) {
    return engine::ToJson(Missions(ctx));
}

engine::Json MissionDraw(RouteContext& ctx) {
    auto request = ctx.Read<MissionRequest>();
    const auto* m = &RequireEntry(kMissions, request.id, "id");
    auto& u = ctx.User();
    // The partners are counted again at this moment, and the claim comes before the grant so that
    // energy is added only once the claim has gone through.
    ClaimOnce(ctx, "mission", m->id, LevelOneCount(ctx) >= m->needPartners, codes::kTaskNotDone, "任务未完成");
    GrantEnergy(u, m->rewardEnergy);
    MissionRespond response;
    response.cooperation_energy = static_cast<int>(u.cooperation_energy);
    response.reward_energy = m->rewardEnergy;
    // Built after the claim, so the reply shows this mission's new status.
    response.task_info = Missions(ctx);
    return engine::ToJson(response);
}

engine::Json WithdrawRecords(RouteContext& ctx) {
    WithdrawRecord response;
    auto s =
        ctx.db.Prepare("SELECT title, time, cash_fen FROM withdrawals WHERE user_id = ?1 ORDER BY id DESC LIMIT 50");
    s.Bind(1, ctx.User().id);
    while (s.Step())
        response.items.push_back(WithdrawItem{s.Text(0), ServerClock::DateTimeText(s.Int(1)), Yuan(s.Int(2))});
    return engine::ToJson(response);
}

engine::Json BeInvite(RouteContext& ctx) {
    // inviter_id is optional; the client gets just 1 or 0 and not who the inviter is.
    return engine::ToJson(InvitedState{ctx.User().inviter_id ? 1 : 0});
}

engine::Json Invite(RouteContext& ctx) {
    auto request = ctx.Read<InviteRequest>();
    RequireText(request.invite_code, 32, false, "invite_code");
    auto& u = ctx.User();
    auto inviter = FindUserByInviteCode(ctx.db, request.invite_code);
    if (!inviter) throw BusinessError(codes::kInviteCodeInvalid, "邀请码无效");
    if (inviter->id == u.id) throw BusinessError(codes::kCannotInviteSelf, "不能邀请自己");
    // An inviter is set once and not replaced, which also limits the water below to one payment
    // per player.
    if (u.inviter_id) throw BusinessError(codes::kAlreadyInvited, "已经被邀请过了");
    // Someone this player brought in (directly or one level down) cannot become the inviter:
    // the two levels would loop back to the player.
    if (inviter->inviter_id == u.id) throw BusinessError(codes::kCannotInviteSelf, "不能邀请自己的伙伴");
    // If A invited B and B invited C, then A entering C's code finds B as C's inviter and A as
    // B's, and is refused. The lookup may find no user, hence the test of grand.
    if (inviter->inviter_id) {
        auto grand = FindUserById(ctx.db, *inviter->inviter_id);
        if (grand && grand->inviter_id == u.id) throw BusinessError(codes::kCannotInviteSelf, "不能邀请自己的伙伴");
    }
    u.inviter_id = inviter->id;
    // The water goes to the player who entered the code; the inviter gets nothing at this point.
    u.grass += kInviteRewardWater;
    return engine::ToJson(InviteRespond{static_cast<int>(u.grass), 3, static_cast<int>(kInviteRewardWater)});
}

engine::Json Withdraw(RouteContext& ctx) {
    auto request = ctx.Read<WithdrawRequest>();
    RequireAndroidId(request.android_id);
    auto& u = ctx.User();
    RequireWechatBound(u);
    // Only withdrawals of kind 'partner' count, so other kinds do not use up the day's one.
    auto today = ctx.db.Prepare("SELECT 1 FROM withdrawals WHERE user_id = ?1 AND kind = 'partner' AND day = ?2");
    today.Bind(1, u.id).Bind(2, ctx.today);
    if (today.Step()) throw BusinessError(codes::kOneWithdrawalPerDay, "每天只能提现一次");
    if (u.cooperation_cash_fen < kMinimumWithdrawFen) throw BusinessError(codes::kBalanceTooLow, "余额不足");
    // Takes the whole balance, and must come before the balance is set to zero, or a withdrawal of
    // 0 would be recorded.
    RecordWithdrawal(ctx, "partner", "合伙人提现", u.cooperation_cash_fen, request.android_id);
    u.cooperation_cash_fen = 0;
    return engine::ToJson(WithdrawRespond{Yuan(u.cooperation_cash_fen)});
}

engine::Json Production(RouteContext& ctx) {
    auto& u = ctx.User();
    if (u.cooperation_energy < kEnergyPerProduction) throw BusinessError(codes::kNotEnoughEnergy, "能量不足");
    // The level is worked out at the moment of production. With 7 partners it is 1 + 7 / 3 = 3,
    // which pays 30 fen; 130 energy then leaves 30 towards the next one.
    int64_t fen = kProductionFenPerLevel * Level(ctx);
    u.cooperation_energy -= kEnergyPerProduction;
    u.production_count += 1;
    u.cooperation_cash_fen += fen;
    ProductionRespond response;
    response.production_reward_cash = Yuan(fen);
    // Comes after the changes above, so the reply carries the new balance, energy and count.
    response.cooperation_info = BuildPartnerInfo(ctx);
    return engine::ToJson(response);
}

}  // namespace

// Stands outside the unnamed namespace, so other source files can call it as well. It only reads
// the user, and its callers make their changes first.
PartnerInfoRespond BuildPartnerInfo(RouteContext& ctx) {
    auto& u = ctx.User();
    PartnerInfoRespond info;
    info.cooperation_cash = Yuan(u.cooperation_cash_fen);
    info.production_count = static_cast<int>(u.production_count);
    info.cooperation_level = static_cast<int>(Level(ctx));
    info.cooperation_energy = static_cast<int>(u.cooperation_energy);
    info.invite_code = u.invite_code;
    // The picture is binary and the reply is JSON, so it travels as Base64 text.
    info.invite_qr_code = engine::Base64Encode(QrCodePng("快来果园和我一起种果树！邀请码：" + u.invite_code));
    info.production_info.production_reward_cash = Yuan(kProductionFenPerLevel * Level(ctx));
    info.production_info.total_count = static_cast<int>(kEnergyPerProduction);
    // Energy still missing for the next production: 40 energy gives 60, and 130 gives 0 instead of
    // -30.
    info.production_info.need_count =
        static_cast<int>(std::max<int64_t>(0, kEnergyPerProduction - u.cooperation_energy));
    return info;
}

void AddPartnerRoutes(RouteTable& table) {
    table.Add("/api/cooperation/users", Users);
    table.Add("/api/cooperation/info", PartnerInfoRoute);
    table.Add("/api/cooperation/records", PartnerRecordsRoute);
    table.Add("/api/cooperation/recruit/task/info", MissionInfoRoute);
    table.Add("/api/cooperation/recruit/task/draw_reward", MissionDraw);
    table.Add("/api/cooperation/withdraw/records", WithdrawRecords);
    table.Add("/api/cooperation/be_invite", BeInvite);
    table.Add("/api/cooperation/invite", Invite);
    table.Add("/api/cooperation/withdraw", Withdraw);
    table.Add("/api/cooperation/production", Production);
}

}  // namespace devserver
