/*
 * Sends requests to a test server and to an address that does not answer, and checks that a
 * failure comes back as an ordinary completed response and is also reported in the log. The
 * fixture's Send awaits the task and returns its response, after which the request's own
 * properties must tell the same story. Reports are checked by counting matching log lines.
 */
#include <gtest/gtest.h>

#include "client/native/channel/CorvanWebRequest.h"
#include "tests/client/ClientTestEnvironment.h"
#include "tests/client/server/EnvelopeTestServer.h"
#include "tests/support/LogExpectations.h"

using client_test::ClientTestEnvironment;
using engine::LogType;
using engine::test::CountLogged;

namespace {

class CorvanWebRequestTest : public ::testing::Test {
protected:
    engine::HttpResponse Send(CorvanWebRequest& request) {
        // The request is taken by reference so that a test can read its properties afterwards.
        // EXPECT is used because a fatal assertion cannot leave a function that returns a value.
        auto task = request.SendWebRequest();
        EXPECT_TRUE(env.Await(task));
        return task.Result();
    }

    // Declared first so the client's kept-alive connections close before the server stops.
    envelope_test::EnvelopeTestServer server{"s", "0123456789abcdef0123456789abcdef"};
    ClientTestEnvironment env;
};

}  // namespace

TEST_F(CorvanWebRequestTest, HttpErrorCompletesNormallyAndIsReportedWithItsCode) {
    server.OnPost("/broken", [](const envelope_test::CapturedRequest&) {
        envelope_test::Reply reply;
        reply.httpStatus = 500;
        return reply;
    });
    std::string url = server.BaseUrl() + "/broken";
    CorvanWebRequest request(url, "POST");
    request.uploadHandler("{\"t\": 1}");
    auto response = Send(request);

    EXPECT_TRUE(response.isHttpError);
    EXPECT_TRUE(request.isHttpError());
    EXPECT_EQ(request.responseCode(), 500);
    EXPECT_EQ(server.RequestsTo("/broken").at(0).body, "{\"t\": 1}");
    // The expected line is put together from the response's own error text, so the test does not
    // depend on how that text is worded.
    EXPECT_EQ(CountLogged(LogType::Log, "AddApiError : " + url + " : " + response.error + " code : 500"), 1);
}

TEST_F(CorvanWebRequestTest, UnreachableServerIsReportedWithCodeZero) {
    CorvanWebRequest request = CorvanWebRequest::Get("http://127.0.0.1:1/nothing");
    request.timeout(2);
    auto response = Send(request);
    EXPECT_TRUE(response.isNetworkError);
    EXPECT_EQ(CountLogged(LogType::Log, "AddApiError : http://127.0.0.1:1/nothing : "), 1);
    // The end of the report is matched apart from its start, because the transport's error text
    // stands between them. With no HTTP answer there is no status, hence 0.
    EXPECT_EQ(CountLogged(LogType::Log, " code : 0"), 1);
}

TEST_F(CorvanWebRequestTest, SuccessSendsNoReport) {
    CorvanWebRequest request(server.TimeUrl());
    auto response = Send(request);
    EXPECT_TRUE(response.Succeeded());
    EXPECT_FALSE(request.isHttpError());
    EXPECT_FALSE(request.isNetworkError());
    EXPECT_EQ(request.downloadHandler(), response.body);
    EXPECT_EQ(CountLogged(LogType::Log, "AddApiError"), 0);
}

TEST_F(CorvanWebRequestTest, WithoutAChannelTheFailureIsStillReturnedAndOnlyLogged) {
    // Without this service the report has nowhere to go; that logs an error but must not keep the
    // response from the caller.
    env.App().Services().Remove<Common>();
    engine::test::ExpectLog(LogType::Error, "no channel SDK instance");
    CorvanWebRequest request = CorvanWebRequest::Get("http://127.0.0.1:1/nothing");
    auto response = Send(request);
    EXPECT_TRUE(response.isNetworkError);
}

TEST(CorvanWebRequestUnset, PropertiesReadAsUnset) {
    // A default-constructed request wraps nothing: setting the timeout to 5 is ignored and it
    // still reads 0, while both error flags read true.
    CorvanWebRequest request;
    EXPECT_EQ(request.timeout(), 0);
    request.timeout(5);
    EXPECT_EQ(request.timeout(), 0);
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_TRUE(request.isHttpError());
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_EQ(request.Request(), nullptr);
    EXPECT_FALSE(request.uploadHandler().has_value());
}
