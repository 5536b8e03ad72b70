#include "engine/net/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/engine/net/PictureFixtures.h"

namespace engine {
namespace {

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 8; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    }
    return worst;
}

TEST(Picture, PngDecodesToExactStraightRgba) {
    Picture picture = DecodePicture(test::SamplePng());
    ASSERT_EQ(picture.width, test::kPngSampleWidth);
    ASSERT_EQ(picture.height, test::kPngSampleHeight);
    ASSERT_EQ(picture.rgba.size(), std::size_t{3 * 2 * 4});
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            EXPECT_EQ(picture.PixelAt(x, y), test::kPngSamplePixels[y * picture.width + x])
                << "pixel " << x << "," << y;
        }
    }
}

TEST(Picture, JpegDecodesToOpaqueRgbaCloseToTheSource) {
    Picture picture = DecodePicture(test::SampleJpeg());
    ASSERT_EQ(picture.width, test::kJpegSampleWidth);
    ASSERT_EQ(picture.height, test::kJpegSampleHeight);
    EXPECT_LE(ChannelDistance(picture.PixelAt(2, 4), 0xff0000ff), 24);
    EXPECT_LE(ChannelDistance(picture.PixelAt(13, 4), 0x0000ffff), 24);
    EXPECT_EQ(picture.PixelAt(2, 4) & 0xff, 0xffu);
}

TEST(Picture, DataThatIsNotACompletePictureIsADecodeError) {
    std::string png = test::SamplePng();
    std::string jpeg = test::SampleJpeg();
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        // Headerless data that a format-guessing loader would take for a TGA file.
        {"tga-like bytes", std::string("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x01\x00\x20\x00\xff\xff\xff\xff", 22)},
        {"png signature only", png.substr(0, 8)},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"jpeg marker only", jpeg.substr(0, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(DecodePicture(c.data), PictureDecodeError) << c.name;
    }
}

TEST(Picture, FormatComesFromTheSignature) {
    EXPECT_EQ(DetectPictureFormat(test::SamplePng()), PictureFormat::Png);
    EXPECT_EQ(DetectPictureFormat(test::SampleJpeg()), PictureFormat::Jpeg);
    EXPECT_EQ(DetectPictureFormat("GIF89a"), PictureFormat::Unknown);
}

TEST(Picture, PixelOutsideThePictureThrows) {
    Picture picture = DecodePicture(test::SamplePng());
    EXPECT_THROW(picture.PixelAt(3, 0), std::out_of_range);
    EXPECT_THROW(picture.PixelAt(0, -1), std::out_of_range);
}

}  // namespace
}  // namespace engine
