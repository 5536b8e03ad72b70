// The endpoint operations of ServerManager: each builds its request record, posts it and
// returns its result form; the ones listed with state writes apply a code-0 reply to
// LocalStorage and PlayerData before returning, and never touch them otherwise.
#include <exception>

#include "client/framework/UIToastPopup.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/server/ServerManager.h"
#include "client/server/ServerReplyError.h"
#include "engine/log/Debug.h"

namespace {

// The data of a code-0 reply for an operation that writes state from it; a code-0 reply
// without data is a failure, like a transport failure.
template <class T>
const T& RequireData(const ServerResponse<T>& reply, const char* api) {
    // The result refers into the reply, so the reply has to be a named local that outlives its
    // use. Callers test for a non-zero code first; by calling this before their first state write,
    // they leave the stored state untouched when it throws.
    if (!reply.data) throw ServerReplyError(std::string(api) + ": code 0 reply without data");
    return *reply.data;
}

// Folds two cases into nullopt: a refused request, and a code-0 reply that carries no data.
// Operations that use it cannot tell their caller which of the two happened. It serves those that
// write no state; an exception from the request itself is not caught here and reaches the caller.
template <class T>
std::optional<T> DataOf(ServerResponse<T> reply) {
    if (reply.code != 0) return std::nullopt;
    // The explicit move is needed because a member of a local is not moved implicitly on return;
    // without it the whole record would be copied.
    return std::move(reply.data);
}

}  // namespace

// ---- Pasture ------------------------------------------------------------------------------

engine::Task<std::optional<CowInfoResponse>> ServerManager::TreeInfoPost() {
    auto reply = co_await PostDataAsync<CowInfoResponse>("/api/pasture/info", false);
    // A refusal ends here with nullopt, while a code-0 reply without data throws on the next line,
    // so in this operation nullopt stands for a non-zero code alone.
    if (reply.code != 0) co_return std::nullopt;
    const CowInfoResponse& info = RequireData(reply, "/api/pasture/info");
    // From here on each value replaces the stored one with the server's figure; nothing is added
    // up locally, so calling this again with the same reply data leaves the same state.
    LocalStorage::ScbWateredCount().SetValue(info.total_grass_value);
    LocalStorage::ScbWateringCount().SetValue(info.total_feed_count);
    engine::Debug::Log("watered total " + std::to_string(info.total_grass_value));
    LocalStorage::ScbTodayWaterCount().SetValue(info.today_feed_quantity);
    LocalStorage::SetYesterdayWateringQuantity(info.yesterday_feed_quantity);
    LocalStorage::ScbHasDrawWaterReward().SetValue(info.today_get_grass);
    LocalStorage::cow_list() = info.cow_list;
    LocalStorage::TodayRewardTime() = info.today_reward_can_draw_time;
    // The stored count is derived, not copied: a tenth of the server's quantity plus a base of
    // 100. A quantity of 250 gives 25 + 100 = 125, and a quantity of 0 still gives 100.
    LocalStorage::TodayRewardCount() = info.today_reward_feed_quantity / 10 + 100;
    LocalStorage::TodayFeedCount() = info.today_feed_count;
    LocalStorage::TodayRewardGet() = info.has_draw_today_grass_reward;
    // Returns a copy, because info refers into the reply, which dies with the coroutine frame.
    co_return info;
}

// Hands back the whole reply and stores nothing, so the caller has to check the code and the
// presence of data, and apply the new totals itself.
engine::Task<ServerResponse<FeedResponse>> ServerManager::WaterTreePost(int waterCount) {
    FeedRequest request;
    request.grass = waterCount;
    co_return co_await PostDataAsync<FeedResponse>("/api/pasture/feed", request, false);
}

// The reply has the same record type as TreeInfoPost, but nothing is written here: the cow list in
// LocalStorage stays as it was until the caller updates it or TreeInfoPost runs again.
engine::Task<std::optional<CowInfoResponse>> ServerManager::AdoptCow() {
    co_return DataOf(co_await PostDataAsync<CowInfoResponse>("/api/pasture/adopt", false));
}

engine::Task<std::optional<RewardInfoResponse>> ServerManager::GetDrawRewardInfo() {
    co_return DataOf(co_await PostDataAsync<RewardInfoResponse>("/api/pasture/yield/info", false));
}

// The id travels as task_id. The drawn reward is only returned, not booked to any counter, unlike
// in TreeAgeRewardDrawPost.
engine::Task<std::optional<DrawRewardResponse>> ServerManager::DoneReward(int id) {
    DrawRewardRequest request;
    request.task_id = id;
    co_return DataOf(co_await PostDataAsync<DrawRewardResponse>("/api/pasture/yield/draw_reward", request, false));
}

// ---- Tree-age rewards, reward submission, wheel --------------------------------------------

engine::Task<std::optional<TreeAgeRewardInfoResponse>> ServerManager::TreeAgeRewardInfoPost() {
    co_return DataOf(co_await PostDataAsync<TreeAgeRewardInfoResponse>("/api/milk/rewards", false));
}

engine::Task<std::optional<TreeAgeRewardDrawResponse>> ServerManager::TreeAgeRewardDrawPost(int id) {
    TreeAgeRewardDrawRequest request;
    request.reward_id = id;
    auto reply = co_await PostDataAsync<TreeAgeRewardDrawResponse>("/api/milk/draw_reward", request, false);
    if (reply.code != 0) co_return std::nullopt;
    const auto& data = RequireData(reply, "/api/milk/draw_reward");
    // Cash is overwritten with the balance from the reply, not raised by the reward. It is
    // narrowed to float for PlayerData, while the returned record keeps the value as received.
    PlayerData::Instance()->Cash.SetValue(static_cast<float>(data.cash));
    co_return data;
}

// Unlike its neighbours, this operation handles a standard exception itself: it logs the error,
// shows a toast and returns nullopt. Callers therefore get nullopt for a failed request as well as
// for a refused one, and only the first of these has already been reported to the player.
engine::Task<std::optional<RewardSubmitResponse>> ServerManager::RewardSubmitPost(int rewardType, int reward,
                                                                                  int source) {
    RewardSubmitRequest request;
    request.reward_type = rewardType;
    request.reward = reward;
    request.source = source;
    // Both are declared outside the try block because the code after it needs them. The reply is
    // optional since it stays empty when the request throws.
    std::optional<ServerResponse<RewardSubmitResponse>> reply;
    std::exception_ptr failure;
    try {
        reply = co_await PostDataAsync<RewardSubmitResponse>("/api/reward/submit", request, false);
        // Called for its check alone, and inside the try block, so that a code-0 reply without
        // data takes the same path as a failed request, toast included.
        if (reply->code == 0) RequireData(*reply, "/api/reward/submit");
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            // Rethrown only to reach the message text. An exception that does not derive from
            // std::exception is not caught here: it leaves the coroutine for the caller, with no
            // log entry and no toast.
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            engine::Debug::LogError(std::string("reward submit failed: ") + error.what());
        }
        UIToastPopup::Show("抱歉！网络出问题了，获取奖励失败!");
        co_return std::nullopt;
    }
    // A refusal is passed on without a toast, so telling the player about it is up to the caller.
    if (reply->code != 0) co_return std::nullopt;
    // Dereferencing is valid at this point: the code is 0, and the check inside the try block has
    // already established that data is present.
    const RewardSubmitResponse& data = *reply->data;
    LocalStorage::ScbFruitCount().SetValue(data.milk);
    LocalStorage::ScbWaterCount().SetValue(data.grass);
    LocalStorage::TreasureBoxDrawCount().SetValue(data.draw_box_reward_count);
    // Only a submission with source 3 restarts this count. For any other source it keeps its
    // value, although the draw count above is refreshed each time.
    if (source == 3) LocalStorage::TreasureBoxWateringCount().SetValue(0);
    LocalStorage::TodayRewardGet() = data.has_draw_today_grass_reward;
    PlayerData::Instance()->Cash.SetValue(static_cast<float>(data.cash));
    co_return data;
}

engine::Task<std::optional<WheelInfoResponse>> ServerManager::WheelInfoPost() {
    co_return DataOf(co_await PostDataAsync<WheelInfoResponse>("/api/wheel/info", false));
}

// ---- Collect-phone activity ---------------------------------------------------------------

engine::Task<std::optional<CanDrawResponse>> ServerManager::GetCanDraw() {
    co_return DataOf(co_await PostDataAsync<CanDrawResponse>("/api/collect_phone/can_draw", false));
}

engine::Task<std::optional<PhoneInfoResponse>> ServerManager::GetCollectInfo() {
    co_return DataOf(co_await PostDataAsync<PhoneInfoResponse>("/api/collect_phone/info", false));
}

// Returns the reply unreduced, so the caller can act on the particular code; with DataOf each
// non-zero code would look the same. GetWheelReward does likewise.
engine::Task<ServerResponse<SignInResponse>> ServerManager::GetSignIn() {
    co_return co_await PostDataAsync<SignInResponse>("/api/collect_phone/sign_in", false);
}

engine::Task<ServerResponse<WheelSpinResponse>> ServerManager::GetWheelReward() {
    co_return co_await PostDataAsync<WheelSpinResponse>("/api/collect_phone/wheel_spin", false);
}

// ---- Daily clock-in ----------------------------------------------------------------------

engine::Task<std::optional<ClockInInfo>> ServerManager::GetClockInInfo() {
    co_return DataOf(co_await PostDataAsync<ClockInInfo>("/api/clock_in/info", false));
}

engine::Task<std::optional<ClockInWheelInfo>> ServerManager::GetClockInWheelInfo() {
    co_return DataOf(co_await PostDataAsync<ClockInWheelInfo>("/api/clock_in/wheel/rewards", false));
}

// Two balances change with a spin, and both are set from the reply before the record is returned,
// so a caller that resumes with the result already finds them up to date.
engine::Task<std::optional<ClockInWheelSpinInfo>> ServerManager::PostClockInWheelSpin(int id) {
    ClockInWheelSpinRequest request;
    request.id = id;
    auto reply = co_await PostDataAsync<ClockInWheelSpinInfo>("/api/clock_in/wheel/spin", request, false);
    if (reply.code != 0) co_return std::nullopt;
    const auto& data = RequireData(reply, "/api/clock_in/wheel/spin");
    PlayerData::Instance()->Cash.SetValue(static_cast<float>(data.cash));
    // The same counter that other operations fill from a member called milk; in this reply the
    // total arrives as fruit.
    LocalStorage::ScbFruitCount().SetValue(data.fruit);
    co_return data;
}

// Follows the pattern of the spin above, but this reply updates the cash balance alone; the fruit
// counter is left as it is.
engine::Task<std::optional<ClockInDrawRewardInfo>> ServerManager::PostClockInDrawReward(int id) {
    ClockInDrawRewardRequest request;
    request.id = id;
    auto reply = co_await PostDataAsync<ClockInDrawRewardInfo>("/api/clock_in/draw_reward", request, false);
    if (reply.code != 0) co_return std::nullopt;
    const auto& data = RequireData(reply, "/api/clock_in/draw_reward");
    PlayerData::Instance()->Cash.SetValue(static_cast<float>(data.cash));
    co_return data;
}

// The device id is read here rather than passed in. The full reply goes back and no balance is
// written, so the caller must judge the code and refresh what it shows.
engine::Task<ServerResponse<ClockInWithdraw>> ServerManager::PostClockInWithdraw() {
    ClockInWithdrawRequest request;
    request.android_id = Utility::GetAndroidID();
    co_return co_await PostDataAsync<ClockInWithdraw>("/api/clock_in/withdraw", request, false);
}

// ---- Lotteries ---------------------------------------------------------------------------

engine::Task<std::optional<DrawRewardInfoResponse>> ServerManager::DrawRewardListPost() {
    co_return DataOf(co_await PostDataAsync<DrawRewardInfoResponse>("/api/lottery/list", false));
}

// Answers with the same record type as DrawRewardListPost, so a caller can handle the result just
// like a freshly fetched list.
engine::Task<std::optional<DrawRewardInfoResponse>> ServerManager::DrawRewardParticipate(int lottery_id) {
    DrawParticipateRequest request;
    request.lottery_id = lottery_id;
    co_return DataOf(co_await PostDataAsync<DrawRewardInfoResponse>("/api/lottery/participate_in", request, false));
}

engine::Task<std::optional<DrawRecordRespond>> ServerManager::DrawRewardRecord() {
    co_return DataOf(co_await PostDataAsync<DrawRecordRespond>("/api/lottery/records", false));
}

// The date is taken by value, so the coroutine frame owns the text and does not depend on the
// caller's string while the task is pending. It is then moved into the request.
engine::Task<std::optional<DrawParticipateInRespond>> ServerManager::DrawRewardReward(int lottery_id,
                                                                                      std::string lottery_date) {
    DrawParticipateInRequest request;
    request.lottery_id = lottery_id;
    request.lottery_date = std::move(lottery_date);
    auto reply = co_await PostDataAsync<DrawParticipateInRespond>("/api/lottery/draw_reward", request, false);
    if (reply.code != 0) co_return std::nullopt;
    const auto& data = RequireData(reply, "/api/lottery/draw_reward");
    LocalStorage::ScbFruitCount().SetValue(data.milk);
    co_return data;
}

engine::Task<std::optional<DrawYesterdayWinRespond>> ServerManager::DrawRewardYesterdayWin() {
    co_return DataOf(co_await PostDataAsync<DrawYesterdayWinRespond>("/api/lottery/yesterday_win", false));
}

// ---- Leaderboard -------------------------------------------------------------------------

engine::Task<std::optional<LeaderboardTodayResponse>> ServerManager::LeaderboardTodaday() {
    co_return DataOf(co_await PostDataAsync<LeaderboardTodayResponse>("/api/rank/today", false));
}

engine::Task<std::optional<LeaderboardYesterdayResponse>> ServerManager::LeaderboardYesterday() {
    co_return DataOf(co_await PostDataAsync<LeaderboardYesterdayResponse>("/api/rank/yesterday", false));
}

engine::Task<std::optional<LeaderboardRewardResponse>> ServerManager::LeaderboardReward() {
    co_return DataOf(co_await PostDataAsync<LeaderboardRewardResponse>("/api/rank/reward", false));
}

// False always stands for a non-zero code, because a code-0 reply without data throws instead.
// Fruit and cash are both stored before true is returned, which is why the caller needs no record.
engine::Task<bool> ServerManager::LeaderboardRewardDraw() {
    auto reply = co_await PostDataAsync<LeaderboardRewardDrawResponse>("/api/rank/draw_reward", false);
    if (reply.code != 0) co_return false;
    const auto& data = RequireData(reply, "/api/rank/draw_reward");
    LocalStorage::ScbFruitCount().SetValue(data.milk);
    PlayerData::Instance()->Cash.SetValue(static_cast<float>(data.cash));
    co_return true;
}

// ---- Time, rewarded videos, configuration --------------------------------------------------

engine::Task<std::optional<CurrentTimeResponse>> ServerManager::GetCurrentTime() {
    co_return DataOf(co_await PostDataAsync<CurrentTimeResponse>("/api/current_time", false));
}

// Besides returning the record, this notes a reached daily limit in LocalStorage, so that it can
// be looked up later without another request.
engine::Task<std::optional<UserRVCountResponse>> ServerManager::LookRV() {
    auto reply = co_await PostDataAsync<UserRVCountResponse>("/api/user/rv", false);
    if (reply.code != 0) co_return std::nullopt;
    const auto& data = RequireData(reply, "/api/user/rv");
    // Only the value 1 writes anything. With any other value an earlier flag and start time stay
    // in place, so clearing them is not done here.
    if (data.reach_today_limit == 1) {
        LocalStorage::SetIsRVLimitReach(true);
        // The stamp comes from the server clock, not the device clock, and is taken when the reply
        // is handled. Each further reply that reports the limit stamps the start anew.
        LocalStorage::SetRVLimitStartTime(static_cast<int>(ServerTime()->NowStamp()));
    }
    co_return data;
}

// The one path in this group of operations that does not begin with /api, so a common prefix
// cannot simply be moved into the base URL.
engine::Task<std::optional<GameConfigResponse>> ServerManager::GetGameConfigInfo() {
    co_return DataOf(co_await PostDataAsync<GameConfigResponse>("/v1/config", false));
}

// ---- Partners ----------------------------------------------------------------------------

engine::Task<std::optional<AllPartnersRespond>> ServerManager::GetAllPartners() {
    co_return DataOf(co_await PostDataAsync<AllPartnersRespond>("/api/cooperation/users", false));
}

engine::Task<std::optional<PartnerInfoRespond>> ServerManager::GetPartnerInfo() {
    co_return DataOf(co_await PostDataAsync<PartnerInfoRespond>("/api/cooperation/info", false));
}

engine::Task<std::optional<PartnerRecords>> ServerManager::GetPartnerRecords() {
    co_return DataOf(co_await PostDataAsync<PartnerRecords>("/api/cooperation/records", false));
}

engine::Task<std::optional<MissionInfo>> ServerManager::GetMisssionInfo() {
    co_return DataOf(co_await PostDataAsync<MissionInfo>("/api/cooperation/recruit/task/info", false));
}

// The reward in the reply is only returned; neither cash nor fruit is written, so a caller that
// shows balances has to update them from the result.
engine::Task<std::optional<MissionRespond>> ServerManager::DoneMisssion(int mid) {
    MissionRequest request;
    request.id = mid;
    co_return DataOf(
        co_await PostDataAsync<MissionRespond>("/api/cooperation/recruit/task/draw_reward", request, false));
}

engine::Task<std::optional<WithdrawRecord>> ServerManager::GetWithdrawInfo() {
    co_return DataOf(co_await PostDataAsync<WithdrawRecord>("/api/cooperation/withdraw/records", false));
}

engine::Task<std::optional<InvitedState>> ServerManager::GetInvitedState() {
    co_return DataOf(co_await PostDataAsync<InvitedState>("/api/cooperation/be_invite", false));
}

// The full reply is kept so that the caller can tell one refusal of a code from another by its
// number.
engine::Task<ServerResponse<InviteRespond>> ServerManager::PostInviteCode(std::string code) {
    InviteRequest request;
    request.invite_code = std::move(code);
    co_return co_await PostDataAsync<InviteRespond>("/api/cooperation/invite", request, false);
}

// Here the device id is supplied by the caller, whereas RedeemPost and PostClockInWithdraw fetch
// it themselves through Utility.
engine::Task<ServerResponse<WithdrawRespond>> ServerManager::Withdraw(std::string id) {
    WithdrawRequest request;
    request.android_id = std::move(id);
    co_return co_await PostDataAsync<WithdrawRespond>("/api/cooperation/withdraw", request, false);
}

// Sends no record of its own and stores nothing; what was produced is known only from the returned
// value.
engine::Task<std::optional<ProductionRespond>> ServerManager::MakeProduction() {
    co_return DataOf(co_await PostDataAsync<ProductionRespond>("/api/cooperation/production", false));
}

// ---- Shop and address ----------------------------------------------------------------------

engine::Task<std::optional<RedeemListInfoResponse>> ServerManager::RedeemListInfoPost() {
    co_return DataOf(co_await PostDataAsync<RedeemListInfoResponse>("/api/shop/redeem_list", false));
}

engine::Task<std::optional<RedeemRecordsResponse>> ServerManager::RedeemRecordsPost() {
    co_return DataOf(co_await PostDataAsync<RedeemRecordsResponse>("/api/shop/redeem_records", false));
}

// The first element is the reply code, and the second is filled exactly when that code is 0. A
// refusal with code 7, for instance, gives {7, nullopt}, so the caller can choose its message by
// the number. Code 0 without data throws and gives no pair at all.
engine::Task<std::pair<int, std::optional<RedeemResponse>>> ServerManager::RedeemPost(int skuId) {
    RedeemRequest request;
    request.sku_id = skuId;
    request.android_id = Utility::GetAndroidID();
    auto reply = co_await PostDataAsync<RedeemResponse>("/api/shop/redeem", request, false);
    if (reply.code != 0) co_return std::pair<int, std::optional<RedeemResponse>>{reply.code, std::nullopt};
    const auto& data = RequireData(reply, "/api/shop/redeem");
    // Both balances are set to the totals after the purchase, so the caller must not subtract the
    // price again.
    LocalStorage::ScbFruitCount().SetValue(data.milk);
    PlayerData::Instance()->Cash.SetValue(static_cast<float>(data.cash));
    co_return std::pair<int, std::optional<RedeemResponse>>{0, data};
}

engine::Task<std::optional<AdressInfo>> ServerManager::AddressInfoPost() {
    co_return DataOf(co_await PostDataAsync<AdressInfo>("/api/user/address", false));
}

// All six texts are taken by value and moved into the request, so the frame owns them for as long
// as the task runs. The record type is the one AddressInfoPost returns, used here as a request.
engine::Task<bool> ServerManager::AddressChangePost(std::string name, std::string phone, std::string province,
                                                    std::string city, std::string country, std::string detail_address) {
    AdressInfo request;
    request.name = std::move(name);
    request.phone = std::move(phone);
    request.province = std::move(province);
    request.city = std::move(city);
    // The parameter is called country, but it fills the record's county member, the level between
    // city and detailed address.
    request.county = std::move(country);
    request.detail_address = std::move(detail_address);
    auto reply = co_await PostDataAsync<AdressInfo>("/api/user/address_change", request, false);
    // Success is judged by the code alone. The data is not looked at, so a code-0 reply without
    // any still counts as saved, unlike in LeaderboardRewardDraw.
    co_return reply.code == 0;
}
