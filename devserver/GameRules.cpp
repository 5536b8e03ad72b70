/*
 * Refuses a bad Android ID or an unbound WeChat account by throwing, and inserts the row that
 * records a cash-out.
 */
#include "devserver/GameRules.h"

#include "devserver/Database.h"

namespace devserver {

namespace {

constexpr size_t kMaxAndroidIdBytes = 128;

}  // namespace

const std::string& RequireAndroidId(const std::string& androidId) {
    return RequireText(androidId, kMaxAndroidIdBytes, true, "android_id");
}

void RequireWechatBound(const UserState& u) {
    // The throw skips the request's SaveUserChanges, so changes already made to the player are not
    // stored.
    if (u.account_type != kWechatAccountType) throw BusinessError(codes::kWechatNotBound, "请先绑定微信");
}

void RecordWithdrawal(RouteContext& ctx, const char* kind, const char* title, int64_t fen,
                      const std::string& androidId) {
    // Only inserts the row: checking limits and lowering the balance are left to the caller.
    auto record = ctx.db.Prepare(
        "INSERT INTO withdrawals (user_id, kind, title, time, day, cash_fen, android_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    record.Bind(1, ctx.User().id).Bind(2, kind).Bind(3, title).Bind(4, ctx.now).Bind(5, ctx.today).Bind(6, fen);
    record.Bind(7, androidId);
    record.Run();
}

}  // namespace devserver
