// Login, the profile, WeChat binding, the push token, the server time, the rewarded-video
// count and the game configuration.
#include "client/server/records.h"
#include "devserver/Database.h"
#include "devserver/GameRules.h"
#include "devserver/ServerClock.h"

namespace devserver {

namespace {

constexpr int64_t kRewardedVideosPerDay = 30;

engine::Json Login(RouteContext& ctx) {
    auto request = ctx.Read<LoginRequest>();
    if (request.device_id.empty() || request.device_id.size() > 128) {
        throw BusinessError(codes::kLoginFailed, "device_id must be 1 to 128 bytes");
    }
    // A device keeps its account and its token; a reinstall on the same device logs back in.
    auto user = FindUserByDevice(ctx.db, request.device_id);
    if (!user) user = CreateUser(ctx.db, request.device_id, ctx.now);
    return engine::ToJson(LoginResponse{user->token});
}

engine::Json UserInfoRoute(RouteContext& ctx) {
    auto request = ctx.Read<UserInfoRequest>();
    auto& u = ctx.User();
    u.android_id = RequireAndroidId(request.android_id);
    UserInfo info;
    info.account_type = static_cast<int>(u.account_type);
    info.nick_name = u.nick_name;
    info.avatar = u.avatar;
    info.cash = static_cast<int>(u.cash);
    info.grass = static_cast<int>(u.grass);
    info.milk = static_cast<int>(u.milk);
    info.total_milk = static_cast<int>(u.total_milk);
    info.invite_code = u.invite_code;
    info.first_login = static_cast<int>(u.first_login);
    return engine::ToJson(info);
}

engine::Json WechatSign(RouteContext& ctx) {
    // Stands in for the string a WeChat open platform would sign: it names this account and a
    // nonce, and the bind step does not depend on it.
    SignResponse response;
    response.sign = "appid=orchard-devserver&uid=" + std::to_string(ctx.User().id) + "&nonce=" + RandomHex(8) +
                    "&timestamp=" + std::to_string(ctx.now);
    return engine::ToJson(response);
}

engine::Json WechatBind(RouteContext& ctx) {
    auto request = ctx.Read<BindRequest>();
    RequireText(request.auth_code, 64, false, "auth_code");
    auto& u = ctx.User();
    auto code = ctx.db.Prepare("SELECT openid, nick_name, avatar, used FROM wechat_codes WHERE code = ?1");
    code.Bind(1, request.auth_code);
    if (!code.Step() || code.Int(3) != 0) throw BusinessError(codes::kBadAuthCode, "授权码无效");
    std::string openid = code.Text(0);
    BindResponse response{code.Text(1), code.Text(2)};
    if (u.wechat_openid) throw BusinessError(codes::kWechatAlreadyBound, "该账号已被绑定");
    auto other = ctx.db.Prepare("SELECT 1 FROM users WHERE wechat_openid = ?1");
    other.Bind(1, openid);
    if (other.Step()) throw BusinessError(codes::kWechatAlreadyBound, "该微信已绑定其他账号");

    auto used = ctx.db.Prepare("UPDATE wechat_codes SET used = 1 WHERE code = ?1");
    used.Bind(1, request.auth_code);
    used.Run();
    u.wechat_openid = openid;
    u.account_type = kWechatAccountType;
    u.nick_name = response.nick_name;
    u.avatar = response.avatar;
    return engine::ToJson(response);
}

engine::Json PushToken(RouteContext& ctx) {
    auto request = ctx.Read<UmengDeviceTokenRequest>();
    ctx.User().umeng_device_token = RequireText(request.umeng_device_token, 256, false, "umeng_device_token");
    return engine::Json::object();
}

engine::Json CurrentTime(RouteContext& ctx) {
    return engine::ToJson(CurrentTimeResponse{static_cast<int>(ctx.now)});
}

// Called by the client after each rewarded video that paid: counts it and says whether the
// day's allowance is used up.
engine::Json RewardedVideo(RouteContext& ctx) {
    int64_t watched = AddDaily(ctx.db, ctx.User().id, ctx.today, "rv_count", 1);
    return engine::ToJson(UserRVCountResponse{watched >= kRewardedVideosPerDay ? 1 : 0});
}

engine::Json GameConfig(RouteContext&) {
    GameConfigResponse config;
    config.withdraw_config.description_limit_text = "每天最多提现一次，金额满0.3元可提现";
    config.withdraw_config.dialog_limit_text = "今日已提现，明天再来吧";
    config.ad_config.public_time = 30;
    config.ad_config.inter_time = 60;
    config.ad_config.inter_start_level = 3;
    config.ad_config.banner_refresh_time = 30;
    config.ad_config.banner_start_level = 2;
    return engine::ToJson(config);
}

}  // namespace

void AddAccountRoutes(RouteTable& table) {
    table.Add("/api/user/login", Login, false);
    table.Add("/api/user/info", UserInfoRoute);
    table.Add("/api/user/wechat/sign", WechatSign);
    table.Add("/api/user/wechat/bind", WechatBind);
    table.Add("/v1/user/umeng_device_token", PushToken);
    table.Add("/api/current_time", CurrentTime);
    table.Add("/api/user/rv", RewardedVideo);
    table.Add("/v1/config", GameConfig);
}

}  // namespace devserver
