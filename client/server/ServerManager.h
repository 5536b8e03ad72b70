// The static client of the game server: the signed and encrypted request envelope and its
// transport, the server clock, login, and every endpoint operation with its result form.
// Its state (token, clock, hooks) belongs to the current Application. Main thread only:
// every operation is a task that resumes on the main loop; several may be in flight.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "client/server/GameConsts.h"
#include "client/server/SyncTime.h"
#include "client/server/records.h"
#include "engine/async/Task.h"
#include "engine/core/MulticastCallback.h"
#include "engine/json/Json.h"
#include "engine/json/Record.h"

class LocalStringProperty;

// Invoked with the request's withBlock flag when a request starts and when it ends, so an
// input blocker can count what is in flight.
using RequestHook = engine::MulticastCallback<bool>;

class ServerManager {
public:
    // ---- Envelope and transport ----

    // Posts `obj` (a record) to SERVER_URL + api in the envelope and decodes the reply.
    template <class T, class R>
    static engine::Task<ServerResponse<T>> PostDataAsync(std::string api, R obj, bool withBlock) {
        std::string text =
            co_await PostDataAsync(std::move(api), std::optional<engine::Json>(engine::ToJson(obj)), withBlock);
        co_return DecodeReply<T>(text);
    }
    // The same without a request record.
    template <class T>
    static engine::Task<ServerResponse<T>> PostDataAsync(std::string api, bool withBlock) {
        std::string text = co_await PostDataAsync(std::move(api), std::nullopt, withBlock);
        co_return DecodeReply<T>(text);
    }
    // Builds the envelope around `obj` (a record's JSON object, or nothing) and returns the
    // raw reply text.
    static engine::Task<std::string> PostDataAsync(std::string api, std::optional<engine::Json> obj, bool withBlock);
    static engine::Task<std::string> PostRequestAsync(std::string url, engine::Json parameters, bool withBlock);

    // A plain GET: no envelope, no signature, no encryption.
    template <class T>
    static engine::Task<T> GetDataAsync(std::string url, bool withBlock) {
        std::string text = co_await GetRequestAsync(std::move(url), withBlock);
        co_return engine::FromJsonText<T>(text);
    }
    static engine::Task<std::string> GetDataAsync(std::string url, bool withBlock);
    static engine::Task<std::string> GetRequestAsync(std::string url, bool withBlock);

    static std::string GetMd5Hash(std::string_view input);

    class AESUtils {
    public:
        // Nothing for an empty text. A fresh random IV per message; the result is IV and
        // cipher text in URL-safe Base64 without padding.
        static std::optional<std::string> AesEncrypt(std::string_view str, std::string_view key);
        // Nothing for an empty text. Throws engine::Base64DecodeError or engine::CryptoError.
        static std::optional<std::string> AesDecrypt(std::string_view str, std::string_view key);
        static std::string ToBase64StringURLSafe(std::string_view bytes);
        static std::string FromBase64StringURLSafe(std::string_view text);
    };

    // The envelope text of one request, for tools that inspect traffic. `t` is the
    // timestamp that is both sent and signed.
    struct Envelope {
        std::string payloadText;
        std::int64_t t = 0;
        engine::Json outer;
    };
    static Envelope BuildEnvelope(std::optional<engine::Json> obj, const std::string& token, std::int64_t t,
                                  const std::string& signKey, const std::string& aesKey);
    static std::string Sign(std::string_view payloadText, std::string_view signKey, std::int64_t t);

    // Decodes a reply envelope. Non-zero codes keep their code and message and are never
    // decrypted. Throws engine::JsonParseError, engine::JsonDecodeError,
    // engine::Base64DecodeError, engine::CryptoError or ServerReplyError (oversized).
    template <class T>
    static ServerResponse<T> DecodeReply(const std::string& text) {
        return engine::FromJson<ServerResponse<T>>(DecodeReplyJson(text, GameConsts::Current().AES_KEY));
    }
    static engine::Json DecodeReplyJson(const std::string& text, const std::string& aesKey);
    // The largest reply data the client decrypts.
    static constexpr std::size_t kMaxReplyDataBytes = 4 * 1024 * 1024;

    // ---- State ----

    static std::string Token();
    static LocalStringProperty& m_Token();
    static SyncTime* ServerTime();
    static void SetServerTime(std::shared_ptr<SyncTime> time);
    static RequestHook& onRequest();
    static RequestHook& onResponse();

    // ---- Session and clock ----

    static engine::Task<bool> Initialize();
    // A stored token that the server refuses (a non-zero code to user info, not a network
    // failure) is forgotten, and the login by device identifier runs once instead.
    static engine::Task<bool> LoginAsync();
    static engine::Task<std::optional<UserInfo>> GetUserInfo();

    // ---- Game endpoints ----

    static engine::Task<std::optional<CowInfoResponse>> TreeInfoPost();
    static engine::Task<ServerResponse<FeedResponse>> WaterTreePost(int waterCount);
    static engine::Task<std::optional<CowInfoResponse>> AdoptCow();
    static engine::Task<std::optional<RewardInfoResponse>> GetDrawRewardInfo();
    static engine::Task<std::optional<DrawRewardResponse>> DoneReward(int id);
    static engine::Task<std::optional<TreeAgeRewardInfoResponse>> TreeAgeRewardInfoPost();
    static engine::Task<std::optional<TreeAgeRewardDrawResponse>> TreeAgeRewardDrawPost(int id);
    // Never fails: a failed request is logged, toasted and gives nothing.
    static engine::Task<std::optional<RewardSubmitResponse>> RewardSubmitPost(int rewardType, int reward, int source);
    static engine::Task<std::optional<WheelInfoResponse>> WheelInfoPost();
    static engine::Task<std::optional<CanDrawResponse>> GetCanDraw();
    static engine::Task<std::optional<PhoneInfoResponse>> GetCollectInfo();
    static engine::Task<ServerResponse<SignInResponse>> GetSignIn();
    static engine::Task<ServerResponse<WheelSpinResponse>> GetWheelReward();
    static engine::Task<std::optional<ClockInInfo>> GetClockInInfo();
    static engine::Task<std::optional<ClockInWheelInfo>> GetClockInWheelInfo();
    static engine::Task<std::optional<ClockInWheelSpinInfo>> PostClockInWheelSpin(int id);
    static engine::Task<std::optional<ClockInDrawRewardInfo>> PostClockInDrawReward(int id);
    static engine::Task<ServerResponse<ClockInWithdraw>> PostClockInWithdraw();
    static engine::Task<std::optional<DrawRewardInfoResponse>> DrawRewardListPost();
    static engine::Task<std::optional<DrawRewardInfoResponse>> DrawRewardParticipate(int lottery_id);
    static engine::Task<std::optional<DrawRecordRespond>> DrawRewardRecord();
    static engine::Task<std::optional<DrawParticipateInRespond>> DrawRewardReward(int lottery_id,
                                                                                  std::string lottery_date);
    static engine::Task<std::optional<DrawYesterdayWinRespond>> DrawRewardYesterdayWin();
    static engine::Task<std::optional<LeaderboardTodayResponse>> LeaderboardTodaday();
    static engine::Task<std::optional<LeaderboardYesterdayResponse>> LeaderboardYesterday();
    static engine::Task<std::optional<LeaderboardRewardResponse>> LeaderboardReward();
    static engine::Task<bool> LeaderboardRewardDraw();
    static engine::Task<std::optional<CurrentTimeResponse>> GetCurrentTime();
    static engine::Task<std::optional<UserRVCountResponse>> LookRV();
    static engine::Task<std::optional<GameConfigResponse>> GetGameConfigInfo();

    // ---- Partner, shop and address endpoints ----

    static engine::Task<std::optional<AllPartnersRespond>> GetAllPartners();
    static engine::Task<std::optional<PartnerInfoRespond>> GetPartnerInfo();
    static engine::Task<std::optional<PartnerRecords>> GetPartnerRecords();
    static engine::Task<std::optional<MissionInfo>> GetMisssionInfo();
    static engine::Task<std::optional<MissionRespond>> DoneMisssion(int mid);
    static engine::Task<std::optional<WithdrawRecord>> GetWithdrawInfo();
    static engine::Task<std::optional<InvitedState>> GetInvitedState();
    static engine::Task<ServerResponse<InviteRespond>> PostInviteCode(std::string code);
    static engine::Task<ServerResponse<WithdrawRespond>> Withdraw(std::string id);
    static engine::Task<std::optional<ProductionRespond>> MakeProduction();
    static engine::Task<std::optional<RedeemListInfoResponse>> RedeemListInfoPost();
    // The reply code and, for code 0, the data.
    static engine::Task<std::pair<int, std::optional<RedeemResponse>>> RedeemPost(int skuId);
    static engine::Task<std::optional<AdressInfo>> AddressInfoPost();
    // The player's redemptions, newest first ("/api/shop/redeem_records"); data.
    static engine::Task<std::optional<RedeemRecordsResponse>> RedeemRecordsPost();
    static engine::Task<bool> AddressChangePost(std::string name, std::string phone, std::string province,
                                                std::string city, std::string country, std::string detail_address);
};
