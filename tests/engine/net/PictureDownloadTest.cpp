/*
 * Runs DownloadPicture against a real loopback HTTP server and checks the response and the decoded
 * picture separately, since either can fail alone. The fixture installs the client and registers
 * both routes before the server starts. Each loopback request then goes through Download, which
 * builds the URL and awaits the result with the application.
 */
#include "engine/net/PictureDownload.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/engine/net/PictureFixtures.h"
#include "tests/support/FrameWait.h"

namespace engine {
namespace {

class PictureDownloadTest : public ::testing::Test {
protected:
    PictureDownloadTest() {
        HttpClient::Install(app);
        // The handler captures its own copy of the bytes, because this local is gone once the
        // constructor returns while requests come later.
        std::string png = test::SamplePng();
        server.Routes().Get("/avatar.png", [png](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        server.Routes().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>moved</html>", "text/html");
        });
        server.Start();
    }

    DownloadedPicture Download(const std::string& path) {
        return test::AwaitResult(app, DownloadPicture(server.Url(path)));
    }

    test::LoopbackServer server;  // outlives the client, whose closing connections let it stop
    Application app;
};

TEST_F(PictureDownloadTest, PngReplyBecomesARgbaPictureOfItsSize) {
    DownloadedPicture result = Download("/avatar.png");
    ASSERT_TRUE(result.Succeeded()) << result.response.error << result.decodeError;
    EXPECT_EQ(result.picture->width, test::kPngSampleWidth);
    EXPECT_EQ(result.picture->height, test::kPngSampleHeight);
    // Column 2 of row 1 is index 1 * 3 + 2 = 5, the sample's last pixel, 0x12345678. Its alpha is
    // partial, so premultiplied colours would not match.
    EXPECT_EQ(result.picture->PixelAt(2, 1), test::kPngSamplePixels[5]);
    EXPECT_EQ(result.response.status, 200);
}

TEST_F(PictureDownloadTest, FailuresGiveNoPictureAndSayWhy) {
    DownloadedPicture missing = Download("/missing.png");
    EXPECT_EQ(missing.picture, nullptr);
    EXPECT_TRUE(missing.response.isHttpError);
    EXPECT_EQ(missing.response.status, 404);

    // The transfer itself succeeds here, so the failure has to show up in decodeError and not in
    // the response.
    DownloadedPicture notAPicture = Download("/page.html");
    EXPECT_EQ(notAPicture.picture, nullptr);
    EXPECT_FALSE(notAPicture.Succeeded());
    EXPECT_TRUE(notAPicture.response.Succeeded());
    EXPECT_NE(notAPicture.decodeError.find("neither a PNG nor a JPEG"), std::string::npos) << notAPicture.decodeError;

    DownloadedPicture unreachable = test::AwaitResult(app, DownloadPicture("http://127.0.0.1:1/a.png"));
    EXPECT_EQ(unreachable.picture, nullptr);
    EXPECT_TRUE(unreachable.response.isNetworkError);
}

}  // namespace
}  // namespace engine
