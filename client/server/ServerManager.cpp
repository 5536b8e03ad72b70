// Transport, session and clock of ServerManager. The endpoint operations are in
// ServerEndpoints.cpp, the envelope's pure functions in ServerEnvelope.cpp.
#include "client/server/ServerManager.h"

#include <fmt/format.h>
#include <exception>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventKeys.h"
#include "client/framework/ApplicationState.h"
#include "client/framework/MessageBroker.h"
#include "client/framework/UIToastPopup.h"
#include "client/framework/Utility.h"
#include "client/game/LocalProperty.h"
#include "client/game/PlayerData.h"
#include "client/native/channel/CorvanWebRequest.h"
#include "client/server/ServerReplyError.h"
#include "engine/async/Cancellation.h"
#include "engine/core/Application.h"
#include "engine/log/Debug.h"
#include "engine/log/LogExcerpt.h"

namespace {

constexpr int kPostTimeoutSeconds = 3;
constexpr int kGetTimeoutSeconds = 5;
constexpr int kSessionAttempts = 5;

struct ServerSession {
    LocalStringProperty token{"token", ""};
    std::shared_ptr<SyncTime> serverTime;
    RequestHook onRequest;
    RequestHook onResponse;
};

ServerSession& Session() {
    return ApplicationState<ServerSession>();
}

std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Sends with the request hooks around it. onResponse runs before any error check, so that
// a blocker raised by onRequest is released on every path, a failed send included. The
// caller awaits at once, so `request` outlives the send.
engine::Task<engine::HttpResponse> SendWithHooks(CorvanWebRequest& request, bool withBlock) {
    ServerManager::onRequest().Invoke(withBlock);
    engine::HttpResponse response;
    std::exception_ptr sendError;
    try {
        response = co_await request.SendWebRequest();
    } catch (...) {
        sendError = std::current_exception();
    }
    // A request that the application's end cancelled comes back with no application left to
    // hold the hooks; its failure is all there is to report.
    if (engine::Application::Current()) ServerManager::onResponse().Invoke(withBlock);
    if (sendError) std::rethrow_exception(sendError);
    co_return response;
}

// The time service's answer, which must name the time: a reply without a positive
// "CurrentTime" would otherwise put the clock at 1970 and count as a successful sync.
ServerTimeResponse ReadServerTime(const std::string& text) {
    engine::Json reply = engine::ParseJson(text);
    auto currentTime = reply.is_object() ? reply.find("CurrentTime") : reply.end();
    if (!reply.is_object() || currentTime == reply.end() || !currentTime->is_number_integer() || *currentTime <= 0) {
        throw ServerReplyError("the time service reply has no positive whole \"CurrentTime\": " +
                               engine::LogExcerpt(text, 64));
    }
    return engine::FromJson<ServerTimeResponse>(reply);
}

// How a session request reports a failed attempt: the error log line (after `logPrefix`) and a
// toast whose {} is the zero-based number of the attempt that failed.
struct SessionRetry {
    const char* missingData;
    const char* logPrefix;
    const char* toastFormat;
};

constexpr SessionRetry kLoginRetry{"login reply without data", "=======", "登陆失败，尝试第{}次重试"};
constexpr SessionRetry kUserInfoRetry{"user info reply without data", "", "获取用户数据失败，尝试第{}次重试"};

// Sends the request that `makeRequest` builds to `api` up to kSessionAttempts times in a row,
// with no pause, and stops at the first attempt that yields a reply (a code of 0 must carry
// data). Empty when every attempt failed. NOTE: pass the builder as a named local; see the
// compiler trap in docs/tasks-and-lifetime.md.
template <class T, class MakeRequest>
engine::Task<std::optional<ServerResponse<T>>> PostWithRetryToasts(std::string api, MakeRequest makeRequest,
                                                                   SessionRetry retry) {
    std::optional<ServerResponse<T>> reply;
    for (int attempt = 0; attempt < kSessionAttempts && !reply; ++attempt) {
        std::exception_ptr failure;
        try {
            reply = co_await ServerManager::PostDataAsync<T>(api, makeRequest(), false);
            if (reply->code == 0 && !reply->data) {
                reply.reset();
                throw ServerReplyError(retry.missingData);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            engine::Debug::LogError(retry.logPrefix + ErrorText(failure));
            UIToastPopup::Show(fmt::format(fmt::runtime(retry.toastFormat), attempt));
        }
    }
    co_return reply;
}

struct UserInfoOutcome {
    std::optional<UserInfo> info;
    // The code of a reply that refused the request (the session token, as a rule); nothing
    // when no reply came.
    std::optional<int> refusedWithCode;
};

// The user-info call: up to five attempts while no reply comes, one toast per failure; the
// outcome also tells a refusal from no reply at all.
engine::Task<UserInfoOutcome> FetchUserInfo() {
    engine::Debug::LogWarning("user info for device " + Utility::GetDeviceId());
    // A fresh request each attempt: the Android id is read again.
    auto freshRequest = [] {
        UserInfoRequest request;
        request.android_id = Utility::GetAndroidID();
        return request;
    };
    auto reply = co_await PostWithRetryToasts<UserInfo>("/api/user/info", freshRequest, kUserInfoRetry);
    UserInfoOutcome outcome;
    if (!reply) co_return outcome;
    if (reply->code != 0) {
        outcome.refusedWithCode = reply->code;
        co_return outcome;
    }
    PlayerData::Instance()->InitServerData(*reply->data);
    MessageBroker::Publish(*reply->data);
    outcome.info = reply->data;
    co_return outcome;
}

}  // namespace

std::string ServerManager::Token() {
    return Session().token.Value();
}
LocalStringProperty& ServerManager::m_Token() {
    return Session().token;
}
SyncTime* ServerManager::ServerTime() {
    return Session().serverTime.get();
}
void ServerManager::SetServerTime(std::shared_ptr<SyncTime> time) {
    Session().serverTime = std::move(time);
}
RequestHook& ServerManager::onRequest() {
    return Session().onRequest;
}
RequestHook& ServerManager::onResponse() {
    return Session().onResponse;
}

engine::Task<std::string> ServerManager::PostDataAsync(std::string api, std::optional<engine::Json> obj,
                                                       bool withBlock) {
    const GameConsts& consts = GameConsts::Current();
    SyncTime* clock = ServerTime();
    if (clock == nullptr) {
        throw std::logic_error("ServerManager::Initialize must run before the first request");
    }
    std::string url = consts.SERVER_URL + api;
    Envelope envelope = BuildEnvelope(std::move(obj), Token(), clock->NowStamp(), consts.SIGN_KEY, consts.AES_KEY);
    co_return co_await PostRequestAsync(std::move(url), std::move(envelope.outer), withBlock);
}

engine::Task<std::string> ServerManager::PostRequestAsync(std::string url, engine::Json parameters, bool withBlock) {
    std::string body = engine::DumpIndented(parameters);
    engine::Debug::Log([&] { return url + ":" + body; });

    CorvanWebRequest request(url, "POST");
    request.uploadHandler(body);
    request.Request()->headers["Content-Type"] = "application/json";

    request.timeout(kPostTimeoutSeconds);
    double started = SyncTime::RealtimeSinceStartup();
    engine::HttpResponse response = co_await SendWithHooks(request, withBlock);

    if (response.isHttpError) {
        engine::Debug::LogError(std::to_string(response.status));
        throw engine::OperationCanceledError("Request fail url =" + url);
    }
    if (response.isNetworkError) throw engine::OperationCanceledError(response.error);

    std::string text = response.body;
    double elapsed = SyncTime::RealtimeSinceStartup() - started;
    engine::Debug::Log([&] {
        return fmt::format("url = {}, result = {}, timePast = {:.2f}s", url, engine::LogExcerpt(text), elapsed);
    });
    co_return text;
}

engine::Task<std::string> ServerManager::GetDataAsync(std::string url, bool withBlock) {
    co_return co_await GetRequestAsync(std::move(url), withBlock);
}

engine::Task<std::string> ServerManager::GetRequestAsync(std::string url, bool withBlock) {
    CorvanWebRequest request = CorvanWebRequest::Get(url);
    request.timeout(kGetTimeoutSeconds);
    engine::HttpResponse response = co_await SendWithHooks(request, withBlock);
    if (response.isHttpError || response.isNetworkError) {
        engine::Debug::LogError(response.error);
        throw engine::OperationCanceledError("Request fail url =" + url);
    }
    co_return response.body;
}

engine::Task<bool> ServerManager::Initialize() {
    // Read first: missing settings are a deployment error, not an unreachable service.
    std::string timeUrl = GameConsts::Current().SERVER_TIME_URL;
    auto clock = std::make_shared<SyncTime>();
    SetServerTime(clock);
    ServerTimeResponse reply;
    bool reached = true;
    try {
        reply = ReadServerTime(co_await GetDataAsync(std::move(timeUrl), false));
    } catch (const std::exception& error) {
        reached = false;
        UIToastPopup::Show("连接服务器失败，请检查网络连接");
        engine::Debug::LogError(std::string("time service sync failed: ") + error.what());
    }
    if (!reached) {
        reply = ServerTimeResponse{};
        reply.CurrentTime = static_cast<int>(engine::Application::Require("the server clock").DeviceUnixSeconds());
    }
    clock->SyncServerTime(reply);
    co_return reached;
}

engine::Task<bool> ServerManager::LoginAsync() {
    if (!Token().empty()) {
        UserInfoOutcome stored = co_await FetchUserInfo();
        if (stored.info) co_return true;
        if (!stored.refusedWithCode) co_return false;
        // A token the server no longer accepts (expired, or the server's data was reset) would
        // fail every start until the data is wiped. The login by device identifier finds the
        // same account, so the token is forgotten and the login runs once more.
        engine::Debug::LogWarning(
            fmt::format("the server refused the stored token (code {}); logging in again", *stored.refusedWithCode));
        m_Token().SetValue("");
    }

    LoginRequest request;
    request.device_id = Utility::GetDeviceId();
    engine::Debug::Log([&] { return "login request: " + engine::ToJsonText(request); });

    auto sameRequest = [request] { return request; };
    auto reply = co_await PostWithRetryToasts<LoginResponse>("/api/user/login", sameRequest, kLoginRetry);
    if (!reply || reply->code != 0) co_return false;

    m_Token().SetValue(reply->data->token);
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_LOGIN, EventObject(), EventPlatform::All);
    co_return (co_await GetUserInfo()).has_value();
}

engine::Task<std::optional<UserInfo>> ServerManager::GetUserInfo() {
    co_return (co_await FetchUserInfo()).info;
}
