#include "client/native/channel/AuthController.h"

#include "client/framework/CommonDefine.h"
#include "engine/log/Debug.h"

AuthController::AuthController() : m_Platform(CommonDefine::IsAndroid ? Platform::Android : Platform::Desktop) {}

std::string AuthController::BuildMessage(const std::string& methodName, const std::vector<engine::Json>& params) {
    // Members keep the order they are added in: the helper reads "module_name" first. Texts
    // are escaped as JSON requires, so a path holding a quote cannot end the message early.
    engine::Json call = engine::Json::object();
    call["method_name"] = methodName;
    for (std::size_t i = 0; i < params.size(); ++i) call["method_params" + std::to_string(i)] = params[i];
    engine::Json envelope = engine::Json::object();
    envelope["module_name"] = kModuleAuth;
    envelope["module_call_method_data"] = std::move(call);
    return engine::DumpCompact(envelope);
}

bool AuthController::ShareImageToWxSession(const std::string& path) {
    if (path.empty()) return false;
    return Send(BuildMessage("shareImageToWxSession", {path}));
}

bool AuthController::ShareTextToWxSession(const std::string& text) {
    if (text.empty()) return false;
    return Send(BuildMessage("shareTextToWxSession", {text}));
}

bool AuthController::Send(const std::string& message) {
    (void)message;
    // FIXME: this build has no Android message channel (the helper's Java object and its
    // listener); an Android build hands `message` to it here. Until then nothing leaves the
    // process on any platform.
    engine::Debug::Log(m_Platform == Platform::Android ? "auth: the channel helper is not in this build"
                                                       : "auth: no channel helper off Android; nothing shared");
    return false;
}
