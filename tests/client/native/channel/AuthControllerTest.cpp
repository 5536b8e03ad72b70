/*
 * Checks the JSON messages AuthController builds for its module calls, mostly as exact text so
 * that the key order counts too, and that a controller on the desktop refuses to share.
 */
#include <gtest/gtest.h>

#include "client/native/channel/AuthController.h"
#include "engine/json/Json.h"

namespace {

TEST(AuthController, MessagesNameTheModuleFirstAndNumberTheirArguments) {
    EXPECT_EQ(AuthController::BuildMessage("shareImageToWxSession", {"/data/QR.png"}),
              R"({"module_name":2,"module_call_method_data":{"method_name":"shareImageToWxSession",)"
              R"("method_params0":"/data/QR.png"}})");
    // The number stays unquoted, and the empty string still takes its own key, so no argument is
    // dropped or renumbered.
    EXPECT_EQ(AuthController::BuildMessage("auth", {1, "sign", ""}),
              R"({"module_name":2,"module_call_method_data":{"method_name":"auth","method_params0":1,)"
              R"("method_params1":"sign","method_params2":""}})");
    // A quote in a path stays inside its text.
    EXPECT_EQ(engine::ParseJson(AuthController::BuildMessage(
                  "shareImageToWxSession", {R"(/a"b.png)"}))["module_call_method_data"]["method_params0"],
              R"(/a"b.png)");
}

// False is the whole signal to the caller here; no log or exception is expected.
TEST(AuthController, OffTheDeviceNothingIsSharedAndTheCallerIsTold) {
    AuthController auth(AuthController::Platform::Desktop);
    EXPECT_FALSE(auth.ShareImageToWxSession("/data/QR.png"));
    EXPECT_FALSE(auth.ShareImageToWxSession("")) << "an empty path sends nothing";
    EXPECT_FALSE(auth.ShareTextToWxSession("hi"));
}

}  // namespace
