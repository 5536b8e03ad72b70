// The PNG decoder for the common layouts against libpng (through SDL_image) on hand-built
// files: every row filter over random bytes, the chunk arrangements it must accept, and the
// damage and layouts it must leave to libpng, which then decodes or refuses them as before.
#include "engine/net/CommonPngDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

void AppendBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

std::string MakeChunk(const std::string& type, const std::string& body) {
    std::string chunk;
    AppendBigEndian32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk += type + body;
    const auto* bytes = reinterpret_cast<const Bytef*>(chunk.data() + 4);
    AppendBigEndian32(chunk, static_cast<std::uint32_t>(::crc32(0, bytes, static_cast<uInt>(body.size() + 4))));
    return chunk;
}

std::string Compress(const std::string& raw) {
    uLongf size = ::compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    ::compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6);
    out.resize(size);
    return out;
}

// A hand-made PNG file: its rows of filtered bytes (each led by its filter type) are chosen
// directly, so every filter meets arbitrary data. The parts are put together by Build().
struct PngParts {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = 6;                   // 2 RGB, 6 RGBA
    std::string rows;                     // the filtered image data, before compression
    std::vector<std::string> beforeData;  // chunks between IHDR and the image data
    std::vector<std::string> afterData;   // chunks between the image data and IEND
    int dataChunks = 1;                   // IDAT chunks the compressed stream is cut into
    std::string afterStream;              // bytes after the zlib stream, inside the last IDAT
    bool end = true;

    std::string Build() const {
        std::string header;
        AppendBigEndian32(header, width);
        AppendBigEndian32(header, height);
        header += std::string{8, static_cast<char>(colourType), 0, 0, 0};
        std::string file("\x89PNG\r\n\x1a\n", 8);
        file += MakeChunk("IHDR", header);
        for (const auto& chunk : beforeData) file += chunk;
        const std::string stream = Compress(rows) + afterStream;
        const std::size_t piece = stream.size() / dataChunks + 1;
        for (std::size_t at = 0; at < stream.size(); at += piece) file += MakeChunk("IDAT", stream.substr(at, piece));
        for (const auto& chunk : afterData) file += chunk;
        if (end) file += MakeChunk("IEND", "");
        return file;
    }
};

// Rows of random bytes whose filter types run through all five in turn.
PngParts RandomRows(std::uint32_t width, std::uint32_t height, int colourType, unsigned seed) {
    PngParts parts;
    parts.width = width;
    parts.height = height;
    parts.colourType = colourType;
    std::mt19937 random(seed);
    const std::size_t rowBytes = width * (colourType == 6 ? 4 : 3);
    for (std::uint32_t y = 0; y < height; ++y) {
        parts.rows.push_back(static_cast<char>(y % 5));
        for (std::size_t i = 0; i < rowBytes; ++i) parts.rows.push_back(static_cast<char>(random() & 0xff));
    }
    return parts;
}

// libpng's pixels by way of SDL_image, as straight RGBA; empty when it refuses the file.
std::vector<std::uint8_t> LibpngPixels(const std::string& file) {
    SDL_Surface* loaded = IMG_LoadPNG_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())));
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        pixels.insert(pixels.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

TEST(CommonPng, EveryFilterDecodesToLibpngsPixels) {
    struct Case {
        const char* name;
        PngParts parts;
    };
    PngParts split = RandomRows(33, 20, 6, 7);
    split.dataChunks = 5;
    PngParts extras = RandomRows(19, 11, 2, 8);
    extras.beforeData = {MakeChunk("gAMA", std::string("\0\0\xb1\x8f", 4)), MakeChunk("PLTE", std::string(6, '\x40'))};
    extras.afterData = {MakeChunk("tEXt", std::string("Comment\0made by hand", 20))};
    // Widths around the sixteen bytes that the commonest filter handles at a time.
    const Case cases[] = {
        {"RGBA, 37 wide", RandomRows(37, 23, 6, 1)}, {"RGB, 37 wide", RandomRows(37, 23, 2, 2)},
        {"RGBA, 4 wide", RandomRows(4, 10, 6, 3)},   {"RGB, 5 wide", RandomRows(5, 10, 2, 4)},
        {"RGB, one pixel", RandomRows(1, 1, 2, 5)},  {"RGB, 720 wide", RandomRows(720, 12, 2, 6)},
        {"image data in five chunks", split},        {"ancillary chunks and a suggested palette", extras},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.parts.Build();
        const std::optional<Picture> picture = DecodeCommonPng(file);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, static_cast<int>(c.parts.width));
        EXPECT_EQ(picture->height, static_cast<int>(c.parts.height));
        const std::vector<std::uint8_t> expected = LibpngPixels(file);
        ASSERT_FALSE(expected.empty()) << IMG_GetError();
        EXPECT_TRUE(picture->rgba == expected);
        EXPECT_TRUE(DecodePicture(file).rgba == expected);
    }
}

// What this decoder declines, DecodePicture hands to libpng: the damaged files are refused
// with libpng's errors, the other layouts decoded to libpng's pixels.
TEST(CommonPng, OtherLayoutsAndDamagedFilesAreLeftToLibpng) {
    struct Case {
        const char* name;
        std::string file;
        bool decoded;  // by libpng, as the engine drives it (which also reads up to IEND)
    };
    auto parts = [] { return RandomRows(9, 6, 2, 11); };
    PngParts transparent = parts();
    transparent.beforeData = {MakeChunk("tRNS", std::string("\0\x10\0\x20\0\x30", 6))};
    PngParts badFilter = parts();
    badFilter.rows[0] = 5;
    PngParts unended = parts();
    unended.end = false;
    PngParts trailing = parts();
    trailing.afterStream = "junk";
    PngParts twoRuns = parts();
    twoRuns.afterData = {MakeChunk("tEXt", std::string("a\0b", 3)), MakeChunk("IDAT", Compress("x"))};
    PngParts unknownCritical = parts();
    unknownCritical.beforeData = {MakeChunk("QQQQ", "?")};
    PngParts shortData = parts();
    shortData.rows.resize(shortData.rows.size() - 10);
    std::string badCrc = parts().Build();
    badCrc[badCrc.size() - 12 - 5] ^= 0x01;  // the last IDAT's CRC (before IEND's 12 bytes)
    std::string sixteenBit = parts().Build();
    sixteenBit[8 + 8 + 8] = 16;  // IHDR's bit depth; the header's CRC is left as it was

    const Case cases[] = {
        {"RGB with a transparent colour", transparent.Build(), true},
        {"a filter type that does not exist", badFilter.Build(), false},
        {"no IEND", unended.Build(), false},
        {"bytes after the compressed stream", trailing.Build(), true},
        {"a second run of image data", twoRuns.Build(), true},
        {"an unknown critical chunk", unknownCritical.Build(), false},
        {"too little image data", shortData.Build(), false},
        {"a damaged image data CRC", badCrc, false},
        {"a header whose CRC no longer matches", sixteenBit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeCommonPng(c.file).has_value());
        if (c.decoded) {
            const std::vector<std::uint8_t> expected = LibpngPixels(c.file);
            ASSERT_FALSE(expected.empty()) << IMG_GetError();
            EXPECT_TRUE(DecodePicture(c.file).rgba == expected);
        } else {
            EXPECT_THROW(DecodePicture(c.file), PictureDecodeError);
        }
    }
}

}  // namespace
}  // namespace engine
