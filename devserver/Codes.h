// The business codes the reference server answers with. 0 and the 202xx/203xx codes are the
// ones the client branches on; the others are this server's own and are listed in RULES.md.
#pragma once

namespace devserver::codes {

inline constexpr int kOk = 0;

// Session and verification.
inline constexpr int kLoginFailed = 1001;
inline constexpr int kBadSignature = 1002;
inline constexpr int kStaleTimestamp = 1003;
inline constexpr int kBadToken = 1004;
inline constexpr int kBadParameter = 1005;
inline constexpr int kReplayedRequest = 1006;
inline constexpr int kWechatAlreadyBound = 1010;
inline constexpr int kBadAuthCode = 1011;

// Envelope faults, answered with HTTP 400.
inline constexpr int kMalformedEnvelope = 4000;
inline constexpr int kBadCipherText = 4001;
inline constexpr int kBadPayload = 4002;
inline constexpr int kUnknownPath = 4004;
inline constexpr int kInternalError = 5000;

// Pasture and rewards.
inline constexpr int kNotEnoughWater = 2001;
inline constexpr int kNoCowToAdopt = 2101;
inline constexpr int kPastureFull = 2102;
inline constexpr int kTaskNotDone = 2103;
inline constexpr int kAlreadyCollected = 2104;
inline constexpr int kRewardNotReached = 2201;
inline constexpr int kRewardNotAllowed = 2301;
inline constexpr int kRewardOverLimit = 2302;
inline constexpr int kRewardNotReady = 2303;

// Activities.
inline constexpr int kAlreadySignedIn = 2401;
inline constexpr int kNoDrawLeft = 2402;
inline constexpr int kNoDrawToday = 2403;
inline constexpr int kClockInWheelClosed = 2501;
inline constexpr int kWithdrawChanceGone = 2503;
inline constexpr int kAlreadyEntered = 2601;
inline constexpr int kNoLotteryWin = 2602;
inline constexpr int kNoRankReward = 2701;
inline constexpr int kNotEnoughEnergy = 2803;
inline constexpr int kRvLimitReached = 2901;

// Cash-out, shop and invitations (the client maps these to its own texts).
inline constexpr int kWechatNotBound = 20201;
inline constexpr int kNoAddress = 20202;
inline constexpr int kOutOfStock = 20203;
inline constexpr int kBalanceTooLow = 20204;
inline constexpr int kNotEnoughFruit = 20205;
inline constexpr int kOneWithdrawalPerDay = 20206;
inline constexpr int kInviteCodeInvalid = 20301;
inline constexpr int kCannotInviteSelf = 20302;
inline constexpr int kAlreadyInvited = 20303;

}  // namespace devserver::codes
