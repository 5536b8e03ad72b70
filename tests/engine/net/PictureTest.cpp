/*
 * Feeds DecodePicture intact, truncated and altered PNG and JPEG samples, all built in memory from
 * the shared fixtures. Intact samples are compared with the known source pixels, exactly for PNG
 * and within a tolerance for JPEG. Altered ones must throw PictureDecodeError, and where the stage
 * of refusal matters the message is checked too, since the type alone does not tell a refused
 * header from a failed decode.
 */
#include "engine/net/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/engine/net/PictureFixtures.h"

namespace engine {
namespace {

// Largest difference over red, green and blue of two 0xRRGGBBAA values. The shifts are 8, 16 and
// 24, so the alpha in the low byte is left out: 0xff0000ff against 0xfa0308ff gives differences of
// 5, 3 and 8, hence 8.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 8; shift < 32; shift += 8) {
        worst =
            std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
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
    // Columns 2 and 13 lie well inside their halves, away from the colour edge at x = 8 where
    // lossy compression blends red and blue.
    EXPECT_LE(ChannelDistance(picture.PixelAt(2, 4), 0xff0000ff), 24);
    EXPECT_LE(ChannelDistance(picture.PixelAt(13, 4), 0x0000ffff), 24);
    // JPEG stores no alpha, so this byte does not come from lossy data and must be exactly opaque.
    EXPECT_EQ(picture.PixelAt(2, 4) & 0xff, 0xffu);
}

TEST(Picture, DataThatIsNotACompletePictureIsADecodeError) {
    std::string png = test::SamplePng();
    std::string jpeg = test::SampleJpeg();
    struct Case {
        const char* name;
        std::string data;
    };
    // The TGA-like entry passes its length, 22, because the bytes contain zeros: built from a
    // plain C string it would end at the first byte and merely repeat the empty case.
    const Case cases[] = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        // Headerless data that a format-guessing loader would take for a TGA file.
        {"tga-like bytes",
         std::string("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x01\x00\x20\x00\xff\xff\xff\xff", 22)},
        {"png signature only", png.substr(0, 8)},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"jpeg marker only", jpeg.substr(0, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(DecodePicture(c.data), PictureDecodeError) << c.name;
    }
}

// The sample with the size in its header replaced, as a hostile download would declare it.
std::string WithDeclaredSize(std::string data, bool png, std::uint32_t width, std::uint32_t height) {
    // Writes the value big-endian, as both formats store sizes, by filling from the last byte
    // backwards. For example, put(16, 16000, 4) leaves 00 00 3e 80 at offsets 16 to 19.
    auto put = [&data](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i, value >>= 8) data[at + i] = static_cast<char>(value & 0xff);
    };
    if (png) {
        // The width follows the 8-byte signature, the 4-byte chunk length and the 4-byte chunk
        // type, hence offset 16; the height comes right after it.
        put(16, width, 4);
        put(20, height, 4);
        // The header chunk's CRC covers its type and data, so the decoder takes the new size
        // as the picture's own.
        std::uint32_t crc = 0xffffffffu;
        // Offsets 12 to 28 are the 4 type bytes and 13 data bytes of the header chunk. The sum
        // must be taken after both sizes are written, and its inverse is stored behind them at 29.
        for (std::size_t i = 12; i < 29; ++i) {
            crc ^= static_cast<std::uint8_t>(data[i]);
            // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is applied only when the bit shifted out is 1.
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        put(29, ~crc, 4);
    } else {
        std::size_t sof = data.find("\xff\xc0");
        if (sof == std::string::npos) throw std::runtime_error("the JPEG sample has no baseline frame");
        // Behind the 2-byte marker come a 2-byte segment length and a 1-byte precision, so the
        // height is at +5 and the width at +7. Each has 16 bits, so a declared side cannot exceed
        // 65535.
        put(sof + 5, height, 2);
        put(sof + 7, width, 2);
    }
    return data;
}

// A junk byte before the frame header, which the JPEG decoder skips with a warning.
std::string WithJunkBeforeTheFrame(std::string data) {
    std::size_t sof = data.find("\xff\xc0");
    if (sof == std::string::npos) throw std::runtime_error("the JPEG sample has no baseline frame");
    data.insert(sof, 1, '\0');
    return data;
}

TEST(Picture, DeclaredSizeBeyondTheLimitsIsRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"png, too wide", WithDeclaredSize(test::SamplePng(), true, kMaxPictureSide + 1, 1)},
        {"png, too many pixels", WithDeclaredSize(test::SamplePng(), true, 16000, 16000)},
        {"jpeg, too tall", WithDeclaredSize(test::SampleJpeg(), false, 8, 65000)},
        {"jpeg, too many pixels behind a junk byte",
         WithJunkBeforeTheFrame(WithDeclaredSize(test::SampleJpeg(), false, 20000, 20000))},
    };
    for (const Case& c : cases) {
        // Caught by hand instead of with EXPECT_THROW, because these samples could also fail later
        // in the decoder with the same exception type; only the message shows that the declared
        // size was the reason.
        try {
            DecodePicture(c.data);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const PictureDecodeError& e) {
            EXPECT_NE(std::string(e.what()).find("declares a size"), std::string::npos) << c.name << ": " << e.what();
        }
    }
    // A size within the limits gets as far as the decoder, which then finds the data short.
    EXPECT_THROW(DecodePicture(WithDeclaredSize(test::SamplePng(), true, 4000, 4000)), PictureDecodeError);
    // The header read and the decoder agree on what they skip.
    Picture skipped = DecodePicture(WithJunkBeforeTheFrame(test::SampleJpeg()));
    EXPECT_EQ(skipped.width, test::kJpegSampleWidth);
    EXPECT_EQ(skipped.height, test::kJpegSampleHeight);
}

TEST(Picture, AHeaderTheDecoderCannotReadIsRefusedBeforeDecoding) {
    std::string png = test::SamplePng();
    std::string badCrc = png;
    // Offset 29 is the first byte of the header chunk's stored CRC, so the header fields stay
    // intact but no longer match their checksum.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0xff);
    // Cutting the PNG at 20 bytes keeps the width at 16 to 19 and loses the height.
    for (const std::string& data : {badCrc, png.substr(0, 20), test::SampleJpeg().substr(0, 40)}) {
        try {
            DecodePicture(data);
            ADD_FAILURE() << "decoded";
        } catch (const PictureDecodeError& e) {
            EXPECT_NE(std::string(e.what()).find("header cannot be read"), std::string::npos) << e.what();
        }
    }
}

TEST(Picture, FormatComesFromTheSignature) {
    EXPECT_EQ(DetectPictureFormat(test::SamplePng()), PictureFormat::Png);
    EXPECT_EQ(DetectPictureFormat(test::SampleJpeg()), PictureFormat::Jpeg);
    // A genuine signature of another format yields Unknown rather than an exception.
    EXPECT_EQ(DetectPictureFormat("GIF89a"), PictureFormat::Unknown);
}

TEST(Picture, PixelOutsideThePictureThrows) {
    Picture picture = DecodePicture(test::SamplePng());
    // Valid columns are 0 to 2, so 3 is the first one outside. In a flat array that index would
    // land on the next row's first pixel, which is why each coordinate needs its own check.
    EXPECT_THROW(picture.PixelAt(3, 0), std::out_of_range);
    EXPECT_THROW(picture.PixelAt(0, -1), std::out_of_range);
}

}  // namespace
}  // namespace engine
