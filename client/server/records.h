// The records the game server and the time service exchange with the client: plain structs
// whose field names are the JSON member names, declared in wire order so that a record
// serialises to exactly the members the server expects. Value types; no threading contract.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json/Record.h"

// ---- Envelope -------------------------------------------------------------------------

// The reply envelope as it arrives: for code 0, `data` is the encrypted JSON text of the
// endpoint's data value; for other codes it is ignored.
struct ServerResponseEncrypt {
    int code = 0;
    std::string message;
    std::string data;
};
// The macro can see just the names passed to it, so a new field must be added to this list as well
// as to the struct, at the same place, or it takes no part in the JSON. The same holds for the
// records below.
ORCHARD_RECORD(ServerResponseEncrypt, code, message, data)

// The decoded reply handed to callers. `data` is absent for a non-zero code and for a
// code-0 reply whose decrypted data was empty.
template <class T>
struct ServerResponse {
    int code = 0;
    std::string message;
    // Check it before dereferencing even when the code is 0. PostWithRetryToasts treats a code-0
    // reply without data as a failed attempt and tries again, which is why LoginAsync can read
    // data->token after testing the code alone.
    std::optional<T> data;
};
// The parentheses keep the template parameters and the type one macro argument apiece, even if a
// second parameter brought a comma.
ORCHARD_RECORD_TEMPLATE((class T), (ServerResponse<T>), code, message, data)

// ---- Session and server clock ----------------------------------------------------------

struct ServerTimeResponse {
    float localTime = 0;
    // Unix seconds, from which SyncServerTime sets the clock. ReadServerTime checks the raw JSON
    // first, because a missing member would leave this 0, which reads as 1970. If the sync request
    // fails, Initialize puts the device's time here instead.
    int CurrentTime = 0;
};
ORCHARD_RECORD(ServerTimeResponse, localTime, CurrentTime)

struct LoginRequest {
    std::string device_id;
};
ORCHARD_RECORD(LoginRequest, device_id)

struct LoginResponse {
    // LoginAsync stores it in the token property, from which PostDataAsync takes it for later
    // envelopes. While the stored token is empty, LoginAsync skips the user-info attempt and goes
    // straight to the login.
    std::string token;
};
ORCHARD_RECORD(LoginResponse, token)

struct UserInfoRequest {
    std::string android_id;
};
ORCHARD_RECORD(UserInfoRequest, android_id)

struct UserInfo {
    // FetchUserInfo hands the decoded record to PlayerData before it publishes it, so a subscriber
    // that turns to PlayerData finds these values already passed on.
    int account_type = 0;  // 2 = bound to WeChat
    std::string nick_name;
    std::string avatar;
    int cash = 0;
    // The names grass and milk are what the server sends, so renaming either to match what it
    // holds would break the JSON.
    int grass = 0;  // the player's water
    int milk = 0;   // the player's fruit
    int total_milk = 0;
    std::string invite_code;
    int first_login = 0;
};
ORCHARD_RECORD(UserInfo, account_type, nick_name, avatar, cash, grass, milk, total_milk, invite_code, first_login)

// ---- Pasture ----------------------------------------------------------------------------

struct CowList {
    // Despite the type's name this is one entry; the list is CowInfoResponse::cow_list.
    int land_id = 0;
    int has_cow = 0;
};
ORCHARD_RECORD(CowList, land_id, has_cow)

struct CowInfoResponse {
    // TreeInfoPost and AdoptCow both return this record, and FeedResponse embeds it, so a change
    // here reaches three replies.
    std::vector<CowList> cow_list;
    int total_grass_value = 0;
    int total_feed_count = 0;
    int today_feed_count = 0;
    int total_feed_quantity = 0;
    int today_feed_quantity = 0;
    int yesterday_feed_quantity = 0;
    int today_reward_feed_quantity = 0;
    int has_draw_yesterday_grass_reward = 0;
    int has_draw_today_grass_reward = 0;
    int today_reward_can_draw_time = 0;
    int draw_box_reward_count = 0;
    int today_get_grass = 0;
};
ORCHARD_RECORD(CowInfoResponse, cow_list, total_grass_value, total_feed_count, today_feed_count, total_feed_quantity,
               today_feed_quantity, yesterday_feed_quantity, today_reward_feed_quantity,
               has_draw_yesterday_grass_reward, has_draw_today_grass_reward, today_reward_can_draw_time,
               draw_box_reward_count, today_get_grass)

struct FeedRequest {
    int grass = 0;
};
ORCHARD_RECORD(FeedRequest, grass)

struct FeedResponse {
    // WaterTreePost returns this inside ServerResponse, so its caller also sees the code and
    // message of a refusal; TreeInfoPost's caller gets just an optional.
    int grass = 0;
    CowInfoResponse pasture_info;
    int reward_draw_count = 0;
};
ORCHARD_RECORD(FeedResponse, grass, pasture_info, reward_draw_count)

struct DrawRewardItem {
    // One task entry, shared by RewardInfoResponse and DrawRewardResponse. It is a different thing
    // from DrawReward further down, which describes a lottery.
    int id = 0;
    std::string title;
    int need_count = 0;
    int reward_cow_count = 0;
    int current_count = 0;
    int status = 0;
};
ORCHARD_RECORD(DrawRewardItem, id, title, need_count, reward_cow_count, current_count, status)

struct RewardInfoResponse {
    int cow_count = 0;
    std::vector<DrawRewardItem> task_list;
};
ORCHARD_RECORD(RewardInfoResponse, cow_count, task_list)

struct DrawRewardRequest {
    // The id requests spell their member differently (task_id, reward_id, lottery_id or plain id),
    // so one can't stand in for another even where the C++ shape is the same.
    int task_id = 0;
};
ORCHARD_RECORD(DrawRewardRequest, task_id)

struct DrawRewardResponse {
    int cow_count = 0;
    int reward_cow_count = 0;
    std::vector<DrawRewardItem> task_list;
};
ORCHARD_RECORD(DrawRewardResponse, cow_count, reward_cow_count, task_list)

// ---- Tree-age rewards, reward submission, wheel ------------------------------------------

struct TreeAgeReward {
    int id = 0;
    int milk = 0;
    int reward_cash = 0;
    // Text sent alongside the number in reward_cash; nothing here derives one from the other, so
    // code that changes the number must not expect the text to follow.
    std::string reward_cash_text;
    int status = 0;
};
ORCHARD_RECORD(TreeAgeReward, id, milk, reward_cash, reward_cash_text, status)

struct TreeAgeRewardInfoResponse {
    // The list sits inside an object under `items`, a shape many replies here share. The vector
    // starts empty, so an empty list and a default-constructed record look alike; the optional
    // around the record tells a missing reply from an empty list.
    std::vector<TreeAgeReward> items;
};
ORCHARD_RECORD(TreeAgeRewardInfoResponse, items)

struct TreeAgeRewardDrawRequest {
    int reward_id = 0;
};
ORCHARD_RECORD(TreeAgeRewardDrawRequest, reward_id)

struct TreeAgeRewardDrawResponse {
    int cash = 0;
};
ORCHARD_RECORD(TreeAgeRewardDrawResponse, cash)

struct RewardSubmitRequest {
    // Three ints in a row, in the same order as RewardSubmitPost's parameters, so the compiler
    // can't catch a swap. {1, 50, 3} means reward_type 1, reward 50 and source 3.
    int reward_type = 0;
    int reward = 0;
    int source = 0;  // 3 = the treasure box
};
ORCHARD_RECORD(RewardSubmitRequest, reward_type, reward, source)

struct RewardSubmitResponse {
    int cash = 0;
    int grass = 0;
    int milk = 0;
    // The three wheel members carry a prefix that WheelInfoResponse leaves out, and the third is
    // named wheel_water_times here but grass_times there, so the two records need separate
    // mapping.
    int wheel_total_count = 0;
    int wheel_free_count = 0;
    int wheel_water_times = 0;
    int draw_box_reward_count = 0;
    int has_draw_yesterday_grass_reward = 0;
    int has_draw_today_grass_reward = 0;
};
ORCHARD_RECORD(RewardSubmitResponse, cash, grass, milk, wheel_total_count, wheel_free_count, wheel_water_times,
               draw_box_reward_count, has_draw_yesterday_grass_reward, has_draw_today_grass_reward)

struct WheelInfoResponse {
    int total_count = 0;
    int free_count = 0;
    int grass_times = 0;
};
ORCHARD_RECORD(WheelInfoResponse, total_count, free_count, grass_times)

// ---- Collect-phone activity ----------------------------------------------------------------

struct CanDrawResponse {
    int can_draw = 0;
};
ORCHARD_RECORD(CanDrawResponse, can_draw)

struct WheelRewards {
    int id = 0;
    int reward_type = 0;
    int reward = 0;
};
ORCHARD_RECORD(WheelRewards, id, reward_type, reward)

struct SigninRewards {
    int day = 0;
    int reward_phone_debris_count = 0;
};
ORCHARD_RECORD(SigninRewards, day, reward_phone_debris_count)

struct PhoneInfoConfig {
    int need_phone_debris_count = 0;
    int need_red_packet_debris_count = 0;
    std::vector<WheelRewards> wheel_rewards;
    std::vector<SigninRewards> sign_in_rewards;
};
ORCHARD_RECORD(PhoneInfoConfig, need_phone_debris_count, need_red_packet_debris_count, wheel_rewards, sign_in_rewards)

struct PhoneInfoResponse {
    // The first six members, sign_in_days to today_can_draw_count, are repeated in the same order
    // in SignInResponse and WheelSpinResponse. There is no shared base, so a change to one of them
    // has to be made in three places.
    int sign_in_days = 0;
    int can_sign_in = 0;
    int phone_debris_count = 0;
    int red_packet_debris_count = 0;
    int draw_count = 0;
    int today_can_draw_count = 0;
    PhoneInfoConfig config;
};
ORCHARD_RECORD(PhoneInfoResponse, sign_in_days, can_sign_in, phone_debris_count, red_packet_debris_count, draw_count,
               today_can_draw_count, config)

struct SignInResponse {
    int sign_in_days = 0;
    int can_sign_in = 0;
    int phone_debris_count = 0;
    int red_packet_debris_count = 0;
    int draw_count = 0;
    int today_can_draw_count = 0;
    int reward_phone_debris_count = 0;
};
ORCHARD_RECORD(SignInResponse, sign_in_days, can_sign_in, phone_debris_count, red_packet_debris_count, draw_count,
               today_can_draw_count, reward_phone_debris_count)

struct WheelSpinResponse {
    int sign_in_days = 0;
    int can_sign_in = 0;
    int phone_debris_count = 0;
    int red_packet_debris_count = 0;
    int draw_count = 0;
    int today_can_draw_count = 0;
    int reward_id = 0;
    int reward_type = 0;
    int reward = 0;
};
ORCHARD_RECORD(WheelSpinResponse, sign_in_days, can_sign_in, phone_debris_count, red_packet_debris_count, draw_count,
               today_can_draw_count, reward_id, reward_type, reward)

// ---- Daily clock-in ----------------------------------------------------------------------

struct ClockInInfoItem {
    int id = 0;
    std::string title;
    int need_day = 0;
    int reward_cash = 0;
    std::string describe;
    int clock_in_day = 0;
    int status = 0;
    int reward_status = 0;
    int wheel_status = 0;
    std::string withdraw_amount_text;
    int withdraw_lose_time = 0;
};
ORCHARD_RECORD(ClockInInfoItem, id, title, need_day, reward_cash, describe, clock_in_day, status, reward_status,
               wheel_status, withdraw_amount_text, withdraw_lose_time)

struct ClockInInfo {
    int clock_in_day = 0;
    int today_feed_count = 0;
    int need_feed_count = 0;
    std::vector<ClockInInfoItem> items;
};
ORCHARD_RECORD(ClockInInfo, clock_in_day, today_feed_count, need_feed_count, items)

struct ClockInWheelInfoItem {
    int id = 0;
    std::string title;
    std::string reward_text;
};
ORCHARD_RECORD(ClockInWheelInfoItem, id, title, reward_text)

struct ClockInWheelInfo {
    std::vector<ClockInWheelInfoItem> items;
};
ORCHARD_RECORD(ClockInWheelInfo, items)

struct ClockInWheelSpinRequest {
    int id = 0;
};
ORCHARD_RECORD(ClockInWheelSpinRequest, id)

struct ClockInWheelSpinInfo {
    int cash = 0;
    // Called fruit here, while UserInfo and RedeemResponse name the player's fruit milk.
    int fruit = 0;
    int reward_id = 0;
    int reward_type = 0;
    int reward = 0;
};
ORCHARD_RECORD(ClockInWheelSpinInfo, cash, fruit, reward_id, reward_type, reward)

struct ClockInDrawRewardRequest {
    int id = 0;
};
ORCHARD_RECORD(ClockInDrawRewardRequest, id)

struct ClockInDrawRewardInfo {
    int cash = 0;
    int reward_cash = 0;
    // Brings the whole clock-in state, the same type that GetClockInInfo returns, so a caller can
    // refresh from this reply without a second request. ClockInWithdraw does the same.
    ClockInInfo clock_in_info;
};
ORCHARD_RECORD(ClockInDrawRewardInfo, cash, reward_cash, clock_in_info)

struct ClockInWithdrawRequest {
    std::string android_id;
};
ORCHARD_RECORD(ClockInWithdrawRequest, android_id)

struct ClockInWithdraw {
    int cash = 0;
    ClockInInfo clock_in_info;
};
ORCHARD_RECORD(ClockInWithdraw, cash, clock_in_info)

// ---- Lotteries ---------------------------------------------------------------------------

struct DrawReward {
    // One lottery. DrawRewardListPost and DrawRewardParticipate both return a list of these in
    // DrawRewardInfoResponse, so a caller has the list again after taking part.
    int id = 0;
    std::string title;
    std::string price_text;
    std::string describe;
    std::string image_url;
    int need_rv_count = 0;
    int current_rv_count = 0;
    int is_participate_in = 0;
};
ORCHARD_RECORD(DrawReward, id, title, price_text, describe, image_url, need_rv_count, current_rv_count,
               is_participate_in)

struct DrawRewardInfoResponse {
    std::vector<DrawReward> items;
};
ORCHARD_RECORD(DrawRewardInfoResponse, items)

struct DrawParticipateRequest {
    int lottery_id = 0;
};
ORCHARD_RECORD(DrawParticipateRequest, lottery_id)

struct DrawRecord {
    // Matches DrawParticipateInItem member for member, but they are distinct types, so a function
    // for one does not accept the other.
    int lottery_id = 0;
    std::string title;
    std::string price_text;
    std::string image_url;
    std::string lottery_date;
    int win_status = 0;
};
ORCHARD_RECORD(DrawRecord, lottery_id, title, price_text, image_url, lottery_date, win_status)

struct DrawRecordRespond {
    std::vector<DrawRecord> items;
};
ORCHARD_RECORD(DrawRecordRespond, items)

struct DrawParticipateInRequest {
    int lottery_id = 0;
    // Kept as text, so a date taken from a DrawRecord can be passed on as it came.
    // DrawRewardReward takes the id and the date together; the id alone is not enough for this
    // request.
    std::string lottery_date;
};
ORCHARD_RECORD(DrawParticipateInRequest, lottery_id, lottery_date)

struct DrawParticipateInItem {
    int lottery_id = 0;
    std::string title;
    std::string price_text;
    std::string image_url;
    std::string lottery_date;
    int win_status = 0;
};
ORCHARD_RECORD(DrawParticipateInItem, lottery_id, title, price_text, image_url, lottery_date, win_status)

struct DrawParticipateInRespond {
    int reward_type = 0;
    int reward = 0;
    int milk = 0;
    std::vector<DrawParticipateInItem> items;
};
ORCHARD_RECORD(DrawParticipateInRespond, reward_type, reward, milk, items)

struct DrawYesterdayWin {
    std::string nick_name;
    std::string title;
};
ORCHARD_RECORD(DrawYesterdayWin, nick_name, title)

struct DrawYesterdayWinRespond {
    std::vector<DrawYesterdayWin> items;
};
ORCHARD_RECORD(DrawYesterdayWinRespond, items)

// ---- Leaderboard -------------------------------------------------------------------------

struct RankRewardInfo {
    int reward_type = 0;
    int reward = 0;
};
ORCHARD_RECORD(RankRewardInfo, reward_type, reward)

struct RankInfo {
    std::string nick_name;
    std::string avatar;
    int grass = 0;
    std::vector<RankRewardInfo> reward_list;
};
ORCHARD_RECORD(RankInfo, nick_name, avatar, grass, reward_list)

struct RankMeInfo {
    int ranking = 0;
    std::string nick_name;
    std::string avatar;
    int grass = 0;
    std::vector<RankRewardInfo> reward_list;
};
ORCHARD_RECORD(RankMeInfo, ranking, nick_name, avatar, grass, reward_list)

struct LeaderboardTodayResponse {
    std::vector<RankInfo> rank_list;
    // Held by value rather than as an optional, so a default record has ranking 0 and an empty
    // name instead of being absent.
    RankMeInfo self_info;
};
ORCHARD_RECORD(LeaderboardTodayResponse, rank_list, self_info)

struct LeaderboardYesterdayResponse {
    std::vector<RankInfo> rank_list;
};
ORCHARD_RECORD(LeaderboardYesterdayResponse, rank_list)

struct LeaderboardRewardResponse {
    std::vector<RankRewardInfo> reward_list;
};
ORCHARD_RECORD(LeaderboardRewardResponse, reward_list)

struct LeaderboardRewardDrawResponse {
    // LeaderboardRewardDraw reports a bool, so these two amounts do not reach its caller through
    // the return value.
    int cash = 0;
    int milk = 0;
};
ORCHARD_RECORD(LeaderboardRewardDrawResponse, cash, milk)

// ---- Time, rewarded videos, configuration --------------------------------------------------

struct CurrentTimeResponse {
    // The lower-case name differs from ServerTimeResponse::CurrentTime, and the two are not
    // interchangeable: GetCurrentTime returns this record, while Initialize reads the other with a
    // plain GET and SyncServerTime accepts that type alone.
    int current_time = 0;
};
ORCHARD_RECORD(CurrentTimeResponse, current_time)

struct UserRVCountResponse {
    int reach_today_limit = 0;  // 1 = today's limit of rewarded videos is reached
};
ORCHARD_RECORD(UserRVCountResponse, reach_today_limit)

struct GameWithdrawConfig {
    std::string description_limit_text;
    std::string dialog_limit_text;
};
ORCHARD_RECORD(GameWithdrawConfig, description_limit_text, dialog_limit_text)

struct GameAdConfig {
    int public_time = 0;
    int inter_time = 0;
    int inter_start_level = 0;
    int banner_refresh_time = 0;
    int banner_start_level = 0;
};
ORCHARD_RECORD(GameAdConfig, public_time, inter_time, inter_start_level, banner_refresh_time, banner_start_level)

struct GameConfigResponse {
    GameWithdrawConfig withdraw_config;
    GameAdConfig ad_config;
};
ORCHARD_RECORD(GameConfigResponse, withdraw_config, ad_config)

// ---- Partners ("cooperation") --------------------------------------------------------------

struct Partner {
    std::string nick_name;
    std::string avatar;
    int cooperation_energy = 0;
};
ORCHARD_RECORD(Partner, nick_name, avatar, cooperation_energy)

struct AllPartnersRespond {
    // Partner has no level member, so the list an entry sits in is all that tells its level.
    // Merging the two vectors would lose that.
    std::vector<Partner> level_1_users;
    std::vector<Partner> level_2_users;
};
ORCHARD_RECORD(AllPartnersRespond, level_1_users, level_2_users)

struct PartnerProduction {
    // Yuan as a float, unlike RedeemResponse::cash, an int in fen: 1.5 yuan here equals 150 there.
    // Convert before comparing or adding, and round, since a value such as 0.1 is inexact in a
    // float.
    float production_reward_cash = 0;  // yuan
    int total_count = 0;
    int need_count = 0;
};
ORCHARD_RECORD(PartnerProduction, production_reward_cash, total_count, need_count)

struct PartnerInfoRespond {
    float cooperation_cash = 0;  // yuan
    int production_count = 0;
    int cooperation_level = 0;
    int cooperation_energy = 0;
    std::string invite_code;
    std::string invite_qr_code;
    PartnerProduction production_info;
};
ORCHARD_RECORD(PartnerInfoRespond, cooperation_cash, production_count, cooperation_level, cooperation_energy,
               invite_code, invite_qr_code, production_info)

struct PartnerRecordItem {
    int self_energy = 0;
    int level_1_energy = 0;
    int level_2_energy = 0;
    // Sent by the server alongside its parts; nothing here adds up or checks the three values
    // above.
    int total_energy = 0;
    std::string cooperation_date;
};
ORCHARD_RECORD(PartnerRecordItem, self_energy, level_1_energy, level_2_energy, total_energy, cooperation_date)

struct PartnerRecords {
    std::vector<PartnerRecordItem> items;
};
ORCHARD_RECORD(PartnerRecords, items)

struct MissionItem {
    int id = 0;
    int need_count = 0;
    int reward_energy = 0;
    int status = 0;
};
ORCHARD_RECORD(MissionItem, id, need_count, reward_energy, status)

struct MissionInfo {
    int level_1_count = 0;
    std::vector<MissionItem> items;
};
ORCHARD_RECORD(MissionInfo, level_1_count, items)

struct MissionRequest {
    int id = 0;
};
ORCHARD_RECORD(MissionRequest, id)

struct MissionRespond {
    int cooperation_energy = 0;
    int reward_energy = 0;
    MissionInfo task_info;
};
ORCHARD_RECORD(MissionRespond, cooperation_energy, reward_energy, task_info)

struct WithdrawItem {
    std::string title;
    std::string time;
    // A float, whereas the `cash` of ClockInWithdraw and UserInfo is an int, so the same name does
    // not mean the same type.
    float cash = 0;
};
ORCHARD_RECORD(WithdrawItem, title, time, cash)

struct WithdrawRecord {
    std::vector<WithdrawItem> items;
};
ORCHARD_RECORD(WithdrawRecord, items)

struct WithdrawRequest {
    std::string android_id;
};
ORCHARD_RECORD(WithdrawRequest, android_id)

struct WithdrawRespond {
    float cooperation_cash = 0;
};
ORCHARD_RECORD(WithdrawRespond, cooperation_cash)

struct InvitedState {
    int be_invite = 0;
};
ORCHARD_RECORD(InvitedState, be_invite)

struct InviteRequest {
    std::string invite_code;
};
ORCHARD_RECORD(InviteRequest, invite_code)

struct InviteRespond {
    int grass = 0;
    int reward_type = 0;
    int reward = 0;
};
ORCHARD_RECORD(InviteRespond, grass, reward_type, reward)

struct ProductionRespond {
    float production_reward_cash = 0;
    // The whole partner record comes back, with its own production_info, whose
    // production_reward_cash is a different member from the one directly above.
    PartnerInfoRespond cooperation_info;
};
ORCHARD_RECORD(ProductionRespond, production_reward_cash, cooperation_info)

// ---- Shop and address ----------------------------------------------------------------------

struct RedeemInfo {
    int sku_id = 0;
    int type = 0;
    std::string name;
    std::string describe;
    int price_type = 0;
    int price = 0;
    std::string price_text;
    // Text here and in RedeemRecord, while the task, tree-age, clock-in and mission entries have a
    // numeric status.
    std::string status;
};
ORCHARD_RECORD(RedeemInfo, sku_id, type, name, describe, price_type, price, price_text, status)

struct RedeemListInfoResponse {
    std::vector<RedeemInfo> items;
};
ORCHARD_RECORD(RedeemListInfoResponse, items)

struct RedeemRequest {
    int sku_id = 0;
    std::string android_id;
};
ORCHARD_RECORD(RedeemRequest, sku_id, android_id)

struct RedeemResponse {
    int cash = 0;  // fen
    int milk = 0;  // the player's fruit
    std::vector<RedeemInfo> redeem_list;
};
ORCHARD_RECORD(RedeemResponse, cash, milk, redeem_list)

struct AdressInfo {
    // IsEmpty names each member by hand, so a seventh would have to be added there as well as in
    // the struct and the macro list. An address with just a city counts as not empty.
    std::string name;
    std::string phone;
    std::string province;
    std::string city;
    std::string county;
    std::string detail_address;

    // True only when every one of the six members is empty.
    bool IsEmpty() const;
};
ORCHARD_RECORD(AdressInfo, name, phone, province, city, county, detail_address)

// One redemption of the player, for the shop's order records.
struct RedeemRecord {
    // The record has no id of its own: two redemptions of one product share sku_id, so that number
    // can't serve as a unique key.
    int sku_id = 0;
    std::string name;
    std::string price_text;
    std::string time;    // local "YYYY-MM-DD HH:MM"
    std::string status;  // as the server words it ("审核中", "已发货")
};
ORCHARD_RECORD(RedeemRecord, sku_id, name, price_text, time, status)

struct RedeemRecordsResponse {
    std::vector<RedeemRecord> items;
};
ORCHARD_RECORD(RedeemRecordsResponse, items)

// ---- WeChat binding and push token ---------------------------------------------------------

struct SignResponse {
    std::string sign;
};
ORCHARD_RECORD(SignResponse, sign)

struct BindRequest {
    std::string auth_code;
};
ORCHARD_RECORD(BindRequest, auth_code)

struct BindResponse {
    std::string nick_name;
    std::string avatar;
};
ORCHARD_RECORD(BindResponse, nick_name, avatar)

struct UmengDeviceTokenRequest {
    // The umeng_ prefix is part of the JSON name, so it must stay.
    std::string umeng_device_token;
};
ORCHARD_RECORD(UmengDeviceTokenRequest, umeng_device_token)
