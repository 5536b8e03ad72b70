/*
 * Runs HttpClient against HTTP and HTTPS servers on the loopback interface, inside the test
 * process. Send returns a task; the tests run application frames until it completes, then check
 * the status, the two error flags, the error text and the body. The fixture installs one client in
 * an application and offers the common routes, while tests that need special servers make a client
 * of their own after those servers, so that its connections close first. The loading test runs in
 * a child process, because a library that an earlier test loaded would spoil its observation.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/net/CurlFunctions.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/support/FrameWait.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A loopback port that nothing listens on: bound once to be handed out, then closed.
int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the kernel to pick a free one; getsockname then tells which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The socket address holds the port in network byte order, while a URL needs the plain number.
    return ntohs(address.sin_port);
}

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on each
// run and a failure can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xff);
    return bytes;
}

// Each test gets a new server, application and client. Route handlers run on the server's threads
// while the test runs frames on its own, so the recorded requests are guarded by the mutex and the
// two counters are atomic.
class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() : client(HttpClient::Install(app)) {
        auto& routes = server.Routes();
        routes.Get("/ok",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        routes.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        routes.Post("/boom", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        routes.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // Shared by the four methods of /echo: keeps a copy of the request for the test to inspect
        // and sends its body back. The lock is held just for the copy, not while the reply is
        // filled in.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                seen.push_back(req);
            }
            res.set_content(req.body, "application/octet-stream");
            res.set_header("X-Method", req.method);
        };
        routes.Get("/echo", record);
        routes.Post("/echo", record);
        routes.Put("/echo", record);
        routes.Delete("/echo", record);
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Far longer than the tests wait. They end it by a timeout, by ReleaseSlowReplies or
            // by closing the client.
            server.SlowDown(30);
            res.set_content("late", "text/plain");
        });
        routes.Get("/port", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.remote_port), "text/plain");
        });
        routes.Post("/busy", [this](const httplib::Request& req, httplib::Response& res) {
            // Counts the handlers running at this moment, this one included.
            int now = ++concurrent;
            int seenPeak = peak.load();
            // Raises peak to now unless it is already as high. With now at 5 and peak read as 3, a
            // thread that stores 4 in between makes the exchange fail and reload 4, and the loop
            // tries again; had it stored 6, the loop would end.
            while (now > seenPeak && !peak.compare_exchange_weak(seenPeak, now)) {
            }
            // Holds the request for 50 ms, long enough for others to overlap with it.
            server.SlowDown(0.05);
            --concurrent;
            res.set_content(req.body, "text/plain");
        });
        // Started last, so the routes are in place before the first connection arrives.
        server.Start();
    }

    HttpRequest Get(const std::string& path) {
        HttpRequest request;
        request.url = server.Url(path);
        return request;
    }

    HttpResponse Await(const Task<HttpResponse>& task) { return test::AwaitResult(app, task); }

    // The server outlives the client, whose closing connections let it stop at once.
    test::LoopbackServer server;
    // Declared before client, whose initialiser needs it.
    Application app;
    // Belongs to the application's services, so it must not be used after
    // Services().Remove<HttpClient>().
    HttpClient& client;
    std::mutex mutex;
    std::vector<httplib::Request> seen;
    std::atomic<int> concurrent{0};
    std::atomic<int> peak{0};
};

TEST_F(HttpClientTest, RepliesOfEveryStatusCompleteWithTheirFlags) {
    // For an HTTP error, errorPart must occur in the error text; for other replies the error must
    // be empty.
    struct Case {
        const char* method;
        const char* path;
        long status;
        bool isHttpError;
        const char* body;
        const char* errorPart;
    };
    // A reply from the server is not a network error, whatever its status. A redirect that is not
    // followed counts as an HTTP error, so a caller that checks only for success does not take it
    // for an answer.
    const Case cases[] = {
        {"GET", "/ok", 200, false, "hello", ""},
        {"GET", "/gone", 404, true, "gone", "404 Not Found"},
        {"POST", "/boom", 500, true, "boom", "500 Internal Server Error"},
        {"GET", "/no-such-route", 404, true, "", "404"},
        {"GET", "/redirect", 302, true, "", "302 Found (a redirect, which this request does not follow)"},
    };
    for (const Case& c : cases) {
        HttpRequest request = Get(c.path);
        request.method = c.method;
        HttpResponse response = Await(client.Send(request));
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.isHttpError, c.isHttpError) << c.path;
        EXPECT_FALSE(response.isNetworkError) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        if (c.isHttpError) {
            EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << c.path << ": " << response.error;
        } else {
            EXPECT_EQ(response.error, "") << c.path;
        }
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenTheRequestAsks) {
    std::atomic<int> postsElsewhere{0};
    test::LoopbackServer elsewhere;
    elsewhere.Routes().Post("/taken", [&](const httplib::Request&, httplib::Response& res) {
        ++postsElsewhere;
        res.set_content("answer from elsewhere", "text/plain");
    });
    elsewhere.Routes().Get("/taken", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a GET answer from elsewhere", "text/plain");
    });
    elsewhere.Start();
    test::LoopbackServer redirecting;
    // The two statuses differ in what following would do: after a 302 clients commonly turn a POST
    // into a GET, while a 307 keeps method and body. The other server answers both methods, so
    // either way of following would show.
    for (int status : {302, 307}) {
        // The status is captured by value, since the loop variable is gone by the time the handler
        // runs.
        redirecting.Routes().Post("/moved-" + std::to_string(status),
                                  [&, status](const httplib::Request&, httplib::Response& res) {
                                      res.set_redirect(elsewhere.Url("/taken"), status);
                                  });
    }
    redirecting.Start();
    // Made after the servers, so that its connections close before they stop.
    HttpClient local;

    for (int status : {302, 307}) {
        HttpRequest post;
        post.url = redirecting.Url("/moved-" + std::to_string(status));
        post.method = "POST";
        post.body = "the envelope";
        HttpResponse response = Await(local.Send(post));
        EXPECT_TRUE(response.isHttpError) << status;
        EXPECT_FALSE(response.Succeeded()) << status;
        EXPECT_EQ(response.status, status);
        EXPECT_NE(response.error.find("does not follow"), std::string::npos) << response.error;
        EXPECT_EQ(response.body.find("elsewhere"), std::string::npos) << response.body;
    }
    // Covers a repeated POST; a follow-up turned into a GET would have shown in the body checked
    // above.
    EXPECT_EQ(postsElsewhere, 0);

    // The counterpart: with the flag set, the redirect leads to the final reply.
    HttpRequest followed = Get("/redirect");
    followed.followRedirects = true;
    HttpResponse response = Await(client.Send(followed));
    EXPECT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.body, "hello");
}

TEST_F(HttpClientTest, AReplyPastTheBodyLimitIsCutOffAsANetworkError) {
    // Larger than the limit both with and without a length announced in advance.
    const std::size_t limit = 1 << 20;
    // 3 << 20 is 3145728 bytes, three times the limit of 1048576 that the error text has to name.
    const std::string big(3 << 20, 'x');
    test::LoopbackServer hostile;
    hostile.Routes().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    hostile.Routes().Get("/stream", [&](const httplib::Request&, httplib::Response& res) {
        // A chunked reply announces no length, so the client can notice the excess only while the
        // bytes arrive.
        res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= big.size()) {
                sink.done();
                return true;
            }
            // The pieces are 65536 bytes and the body is exactly 48 of them, so the offset ends on
            // big.size() and no write reads past the end. Another size for big must stay a
            // multiple of the piece.
            return sink.write(big.data() + offset, 64 << 10);
        });
    });
    hostile.Start();
    HttpClient local;  // closes its connections before the server stops
    for (const char* path : {"/big", "/stream"}) {
        HttpRequest request;
        request.url = hostile.Url(path);
        request.maxBodyBytes = limit;
        HttpResponse response = Await(local.Send(request));
        EXPECT_TRUE(response.isNetworkError) << path;
        EXPECT_NE(response.error.find("larger than the limit of 1048576 bytes"), std::string::npos) << response.error;
        EXPECT_TRUE(response.body.empty()) << path;
    }
    HttpRequest within;
    within.url = hostile.Url("/big");
    // A body of exactly the limit is accepted; only a larger one is cut off.
    within.maxBodyBytes = big.size();
    HttpResponse response = Await(local.Send(within));
    EXPECT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.body.size(), big.size());
    // The right-hand side is 16 MiB, so a request that sets no limit of its own accepts bodies of
    // at least that size.
    EXPECT_GT(HttpRequest::kDefaultMaxBodyBytes, std::size_t{4 << 20} * 4);
}

TEST_F(HttpClientTest, MethodHeadersAndBodyReachTheServer) {
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        HttpRequest request = Get("/echo");
        request.method = method;
        request.headers["Content-Type"] = "application/json";
        request.headers["X-Trace"] = std::string("trace-") + method;
        // The GET goes without a body, so its echo must be empty too.
        request.body = std::string(method) == "GET" ? "" : "{\"t\": 1}";
        HttpResponse response = Await(client.Send(request));
        ASSERT_TRUE(response.Succeeded()) << method << ": " << response.error;
        EXPECT_EQ(response.body, request.body) << method;
    }
    std::lock_guard lock(mutex);
    // Must hold before the loop, which uses the position in seen to look up the method. The
    // requests were awaited one by one, so they were recorded in the order sent.
    ASSERT_EQ(seen.size(), 4u);
    const char* methods[] = {"GET", "POST", "PUT", "DELETE"};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].method, methods[i]);
        EXPECT_EQ(seen[i].get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(seen[i].get_header_value("X-Trace"), std::string("trace-") + methods[i]);
        EXPECT_FALSE(seen[i].has_header("Expect")) << "a body must not wait for 100 Continue";
        // Asked for gzip, servers compress every reply at a cost of their CPU and ours.
        EXPECT_EQ(seen[i].get_header_value("Accept-Encoding"), "identity");
    }
}

TEST_F(HttpClientTest, AReplyCompressedUnaskedArrivesDecoded) {
    const std::string text = "{\"data\": \"" + std::string(4000, 'a') + "\"}";
    test::LoopbackServer compressing;
    compressing.Routes().Get("/gzip", [&](const httplib::Request&, httplib::Response& res) {
        std::string packed;
        // The flag true marks this as the last input, so the compressor finishes the gzip stream
        // in this one call.
        httplib::detail::gzip_compressor().compress(text.data(), text.size(), true, [&](const char* data, size_t n) {
            packed.append(data, n);
            return true;
        });
        // Set by hand whatever the request accepts, which is how a server that ignores
        // Accept-Encoding behaves.
        res.set_header("Content-Encoding", "gzip");
        res.set_content(packed, "application/octet-stream");
    });
    compressing.Start();
    HttpClient local;  // closes its connections before the server stops
    HttpRequest request;
    request.url = compressing.Url("/gzip");
    HttpResponse response = Await(local.Send(request));
    ASSERT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.body, text);
}

TEST_F(HttpClientTest, ReplySlowerThanTheTimeoutIsANetworkErrorWithinTheTimeout) {
    HttpRequest request = Get("/slow");
    request.timeoutSeconds = 0.5;
    auto start = Clock::now();
    HttpResponse response = Await(client.Send(request));
    double elapsed = SecondsSince(start);
    EXPECT_TRUE(response.isNetworkError);
    EXPECT_FALSE(response.isHttpError);
    EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
    // The lower bound shows that the client really waited, with 50 ms to spare for the clocks; the
    // upper one, 1.25 seconds, lies far below the 30 seconds the route would take.
    EXPECT_GE(elapsed, 0.45);
    EXPECT_LT(elapsed, 0.5 + 0.75);
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/ok";
    request.timeoutSeconds = 3;
    HttpResponse response = Await(client.Send(request));
    EXPECT_TRUE(response.isNetworkError);
    EXPECT_FALSE(response.isHttpError);
    // No reply came, so there is no status to report and the failure shows in the flag and the
    // error text.
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.empty());
}

TEST_F(HttpClientTest, MegabyteBodyTravelsIntactBothWays) {
    HttpRequest request = Get("/echo");
    request.method = "POST";
    request.body = RandomBytes(1 << 20, 7);  // NUL bytes included
    HttpResponse response = Await(client.Send(request));
    ASSERT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.body.size(), request.body.size());
    // Compared outside EXPECT_EQ, which would print a megabyte of raw bytes on a mismatch.
    EXPECT_TRUE(response.body == request.body);
}

TEST_F(HttpClientTest, HundredRequestsRunInParallel) {
    std::vector<Task<HttpResponse>> tasks;
    for (int i = 0; i < 100; ++i) {
        HttpRequest request = Get("/busy");
        request.method = "POST";
        request.body = "request " + std::to_string(i);
        tasks.push_back(client.Send(request));
    }
    // Each request counts from the moment of Send, before any frame has run.
    EXPECT_EQ(client.InFlight(), 100u);
    auto start = Clock::now();
    auto allDone = [&] {
        return std::all_of(tasks.begin(), tasks.end(), [](const auto& t) { return t.IsCompleted(); });
    };
    // Bounded to 20 seconds, so a lost reply fails the assertion below and does not hang the run.
    while (!allDone() && SecondsSince(start) < 20) {
        app.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(allDone());
    for (int i = 0; i < 100; ++i) {
        // Tasks are stored in sending order and each body carries its number, so a reply handed to
        // the wrong request would show.
        HttpResponse response = tasks[i].Result();
        EXPECT_TRUE(response.Succeeded()) << i << ": " << response.error;
        EXPECT_EQ(response.body, "request " + std::to_string(i));
    }
    // All hundred were in flight at once; they reach the server over a bounded set of
    // connections that serve several at a time.
    EXPECT_GT(peak.load(), 1);
    // The peak is taken in the server's handlers, so it tells how many requests were served at
    // once, not how many were sent.
    EXPECT_LE(peak.load(), HttpClientOptions{}.maxConnectionsPerHost);
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, SequentialRequestsReuseOneConnection) {
    HttpResponse first = Await(client.Send(Get("/port")));
    // Sent after the first reply has arrived, when its connection is free again. The route answers
    // with the client's port, which stays the same only on the same connection.
    HttpResponse second = Await(client.Send(Get("/port")));
    ASSERT_TRUE(first.Succeeded() && second.Succeeded());
    EXPECT_EQ(first.body, second.body) << "the second request came from another client port";
}

TEST_F(HttpClientTest, FramesRunWhileARequestIsInFlight) {
    Task<HttpResponse> task = client.Send(Get("/slow"));
    auto start = Clock::now();
    long long before = app.Frame().frameCount;
    // 200 frames in under a second leave less than 5 ms for each, so a frame that waited for the
    // reply would break the bound.
    app.RunFrames(200);
    EXPECT_EQ(app.Frame().frameCount, before + 200);
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_FALSE(task.IsCompleted());
    // Lets the held reply go now; otherwise the await below would last until the route's 30
    // seconds are over.
    server.ReleaseSlowReplies();
    HttpResponse response = Await(task);
    EXPECT_EQ(response.body, "late");
}

TEST_F(HttpClientTest, RequestThatCannotBeSentFailsItsTaskAndSendsNothing) {
    struct Case {
        const char* name;
        HttpRequest request;
    };
    HttpRequest injected = Get("/echo");
    // Sent as it stands, the line break would end this header and start a second one.
    injected.headers["X-Name"] = "a\r\nX-Injected: 1";
    HttpRequest badName = Get("/echo");
    badName.headers["X Name"] = "a";
    HttpRequest badMethod = Get("/echo");
    badMethod.method = "GE T";
    HttpRequest otherScheme = Get("/echo");
    otherScheme.url = "file:///etc/passwd";
    HttpRequest noUrl;
    const Case cases[] = {{"line break in a header", injected},
                          {"space in a header name", badName},
                          {"space in the method", badMethod},
                          {"file URL", otherScheme},
                          {"empty URL", noUrl}};
    for (const Case& c : cases) {
        Task<HttpResponse> task = client.Send(c.request);
        // Checked right after Send, with no frame in between: the refusal must already be in the
        // task. It is an assertion because the next line needs the stored exception.
        ASSERT_TRUE(task.IsFaulted()) << c.name;
        EXPECT_THROW(std::rethrow_exception(task.Exception()), std::invalid_argument) << c.name;
    }
    // Frames give a request that was wrongly started a chance to go out before the record is
    // checked.
    app.RunFrames(2);
    std::lock_guard lock(mutex);
    EXPECT_TRUE(seen.empty());
}

TEST_F(HttpClientTest, RemovingTheClientEndsItsRequestsWithANetworkError) {
    Task<HttpResponse> task = client.Send(Get("/slow"));
    app.RunFrames(1);
    // Ends the client while its request is open; from here on the fixture's client reference must
    // not be touched.
    app.Services().Remove<HttpClient>();
    // The task outlives the client and has to complete with a reply, as a caller awaiting it would
    // otherwise never resume.
    HttpResponse response = Await(task);
    EXPECT_TRUE(response.isNetworkError);
    EXPECT_NE(response.error.find("closed"), std::string::npos) << response.error;
}

TEST(HttpsClient, CertificateIsCheckedAgainstTheConfiguredCaFileAndHostName) {
    test::LoopbackServer server(LOOPBACK_CERT_FILE, LOOPBACK_KEY_FILE);
    server.Routes().Get(
        "/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure hello", "text/plain"); });
    server.Start();
    struct Case {
        const char* name;
        std::string caFile;
        std::string host;
        bool accepted;
        const char* errorPart;
    };
    // The last row trusts the certificate and reaches the same server, so only the check of the
    // host name can refuse it.
    const Case cases[] = {
        {"self-signed certificate, system roots", "", "127.0.0.1", false, "certificate"},
        {"its own CA file", LOOPBACK_CERT_FILE, "127.0.0.1", true, ""},
        {"CA file, but a name the certificate does not carry", LOOPBACK_CERT_FILE, "localhost", false, ""},
    };
    for (const Case& c : cases) {
        Application app;
        // The CA file is given at construction, so each case needs a client of its own.
        HttpClient client(HttpClientOptions{c.caFile});
        HttpRequest request;
        request.url = server.Url("/ok");
        request.url.replace(request.url.find("127.0.0.1"), 9, c.host);
        request.timeoutSeconds = 5;
        HttpResponse response = test::AwaitResult(app, client.Send(request));
        EXPECT_EQ(response.Succeeded(), c.accepted) << c.name << ": " << response.error;
        if (c.accepted) {
            EXPECT_EQ(response.body, "secure hello") << c.name;
        } else {
            EXPECT_TRUE(response.isNetworkError) << c.name;
            EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << c.name << ": " << response.error;
        }
    }
}

TEST(HttpsClient, ARedirectFromHttpsToPlainHttpIsNeverFollowed) {
    test::LoopbackServer plain;
    plain.Routes().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("plain text answer", "text/plain");
    });
    plain.Start();
    test::LoopbackServer secure(LOOPBACK_CERT_FILE, LOOPBACK_KEY_FILE);
    secure.Routes().Get("/down",
                        [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(plain.Url("/ok")); });
    // A redirect that stays on HTTPS. It shows that this client does follow redirects, so the
    // refusal of /down comes from the change of scheme.
    secure.Routes().Get(
        "/across", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(secure.Url("/here")); });
    secure.Routes().Get("/here", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("still secure", "text/plain");
    });
    secure.Start();

    Application app;
    HttpClient client(HttpClientOptions{LOOPBACK_CERT_FILE});
    HttpRequest request;
    request.url = secure.Url("/down");
    request.followRedirects = true;
    request.timeoutSeconds = 5;
    HttpResponse down = test::AwaitResult(app, client.Send(request));
    EXPECT_FALSE(down.Succeeded());
    // The plain server's answer must not reach the caller, not even as the body of a failed reply.
    EXPECT_EQ(down.body.find("plain text answer"), std::string::npos) << down.body;

    // The same request object is used again, so following redirects stays switched on.
    request.url = secure.Url("/across");
    HttpResponse across = test::AwaitResult(app, client.Send(request));
    EXPECT_TRUE(across.Succeeded()) << across.error;
    EXPECT_EQ(across.body, "still secure");
}

TEST(HttpClientLifetime, ApplicationEndingWithAwaitedRequestsInFlightShutsDownCleanly) {
    test::LoopbackServer server;
    server.Routes().Get("/slow", [&server](const httplib::Request&, httplib::Response& res) {
        server.SlowDown(30);
        res.set_content("late", "text/plain");
    });
    server.Start();
    auto start = Clock::now();
    {
        // Destroyed at the end of this block, with three requests open and three coroutines still
        // suspended on them. The server lives outside the block and is still holding its replies
        // then.
        Application app;
        HttpClient& client = HttpClient::Install(app);
        HttpRequest request;
        request.url = server.Url("/slow");
        // The request is taken by value, so each coroutine keeps a copy in its own frame while it
        // is suspended. Nothing is captured, because captures live in the lambda object and not in
        // the coroutine.
        auto waiter = [](HttpClient& client, HttpRequest request) -> Task<> { co_await client.Send(request); };
        for (int i = 0; i < 3; ++i) waiter(client, request).Forget();
        app.RunFrames(5);
    }
    // Leaks of the waiting coroutines or of the transfers show under LeakSanitizer.
    EXPECT_LT(SecondsSince(start), 5.0) << "the client's shutdown waited for the server";
}

bool CurlIsLoaded() {
    // RTLD_NOLOAD returns a handle only when the library is already in the process, so asking does
    // not load it. A handle obtained this way still adds a reference, which dlclose gives back.
    void* handle = ::dlopen(CurlFunctions::kLibrary, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

// Runs in a process of its own, where nothing else has loaded libcurl; exits 0 when it was
// not loaded by installing a client, was loaded by the first frame and then served a request.
[[noreturn]] void ObserveWhenLibcurlLoads() {
    // Leaves at once through _Exit, without destructors or exit handlers, so neither the server
    // nor the client has to be shut down first. The reason goes to standard error, where the
    // parent test can show it.
    auto fail = [](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::_Exit(1);
    };
    // Checked before anything else: were the library already present, the later checks would prove
    // nothing.
    if (CurlIsLoaded()) fail("libcurl was loaded before any client existed (is it linked?)");
    test::LoopbackServer server;
    server.Routes().Get("/ok",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.Start();
    {
        Application app;
        HttpClient& client = HttpClient::Install(app);
        if (CurlIsLoaded()) fail("installing the client loaded libcurl");
        app.RunFrames(1);
        // The load happens in the background, so it may finish some time after the frame; poll for
        // it, for at most 10 seconds.
        const auto start = Clock::now();
        while (!CurlIsLoaded() && SecondsSince(start) < 10.0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!CurlIsLoaded()) fail("the first frame did not start loading libcurl");
        HttpRequest request;
        request.url = server.Url("/ok");
        HttpResponse response = test::AwaitResult(app, client.Send(request));
        if (!response.Succeeded() || response.body != "hi") fail("the request after the load failed");
    }
    // EXPECT_EXIT looks for this text on standard error, so the two must change together.
    std::fprintf(stderr, "loaded after the first frame\n");
    std::_Exit(0);
}

TEST(HttpClientLoading, LibcurlIsLoadedInTheBackgroundOnceTheFirstFrameHasBeenDrawn) {
    // This style starts the program afresh for the child. A plain fork would inherit the libcurl
    // that earlier tests in this process have loaded, and the first check would fail.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ObserveWhenLibcurlLoads(), ::testing::ExitedWithCode(0), "loaded after the first frame");
}

}  // namespace
}  // namespace engine
