// The PNG decoder against SDL_image on every pixel layout a PNG file can have: the same
// straight RGBA, pixel for pixel, as SDL_image's surface converted to RGBA.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/Picture.h"

namespace engine {
namespace {

// One combination of PNG header settings for EncodePng. A palette layout may be at most 4 bits
// deep, because the palette arrays there hold 16 entries.
struct Layout {
    const char* name;
    int colorType;
    int bitDepth;
    bool transparencyChunk;  // tRNS: per-entry alpha for a palette, one transparent colour otherwise
    bool interlaced;
};

// libpng's write callback: the io pointer is the output string that EncodePng registered, and each
// call adds the next piece of the file to its end.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// The bytes go straight into a string, so there is nothing to flush.
void NoFlush(png_structp) {}

// A 7x5 picture (odd sides, so that the interlaced passes are uneven) whose samples vary
// with the position; each sample is `bitDepth` bits wide.
std::string EncodePng(const Layout& layout) {
    const int width = 7, height = 5;
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero.
    // The empty string returned marks the failure, which the layout comparison asserts against
    // before decoding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, width, height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The highest value a sample can hold: 1 for 1 bit, 15 for 4 bits, 65535 for 16 bits.
    const int maxSample = (1 << layout.bitDepth) - 1;
    png_color palette[16];
    png_byte paletteAlpha[16];
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        const int entries = 1 << layout.bitDepth;
        for (int i = 0; i < entries; ++i) {
            // The casts wrap at 256, which keeps the entries distinct without a table: entry 3 is
            // red 111, green 222 and blue 270 - 256 = 14.
            palette[i] = png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                                   static_cast<png_byte>(i * 90)};
            // Entry 0 is fully transparent and the others fall from 242 at entry 1 to 60 at entry
            // 15, so partial alpha is covered as well.
            paletteAlpha[i] = static_cast<png_byte>(i == 0 ? 0 : 255 - i * 13);
        }
        png_set_PLTE(png, info, palette, entries);
        if (layout.transparencyChunk) png_set_tRNS(png, info, paletteAlpha, entries, nullptr);
    } else if (layout.transparencyChunk) {
        // For RGB the transparent colour is full red with no green or blue; for grey only the gray
        // field counts, which makes the highest level transparent.
        png_color_16 transparent{};
        transparent.gray = transparent.red = static_cast<png_uint_16>(maxSample);
        transparent.green = transparent.blue = 0;
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    // Writes the chunks set so far, so the palette and transparency have to be in place before
    // this call and the pixel data can only follow it.
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = layout.bitDepth == 16 ? 2 : 1;
    // Rows start zeroed, which the packing below relies on when it ORs samples into shared bytes.
    // Narrow samples round up to whole bytes: 7 pixels of 2 bits are 14 bits, so 2 bytes.
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(png_get_rowbytes(png, info)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The first pixel of each row matches the transparent colour of the tRNS chunk.
                int sample = x == 0 ? (c == 0 ? maxSample : 0) : (x * 53 + y * 29 + c * 71) % (maxSample + 1);
                // Samples narrower than a byte are packed from the high bits down. With 4-bit
                // grey, row 0 starts with samples 15 and 53 % 16 = 5: the first has bit 0 and
                // shifts by 4, the second has bit 4 and shifts by 0, giving the byte 0xf5.
                if (layout.bitDepth < 8) {
                    int bit = (x * channels + c) * layout.bitDepth;
                    rows[y][bit / 8] |= static_cast<png_byte>(sample << (8 - layout.bitDepth - bit % 8));
                } else if (bytesPerSample == 2) {
                    // PNG stores 16-bit samples with the high byte first, whatever the machine's
                    // own byte order.
                    rows[y][(x * channels + c) * 2] = static_cast<png_byte>(sample >> 8);
                    rows[y][(x * channels + c) * 2 + 1] = static_cast<png_byte>(sample & 0xff);
                } else {
                    rows[y][x * channels + c] = static_cast<png_byte>(sample);
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    // The pointers refer into the row buffers, so the rows must not be resized until the image is
    // written. Having all rows at hand lets png_write_image make every pass of an interlaced
    // picture by itself.
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(PngLayouts, DecodeToTheSamePixelsAsSdlImage) {
    const Layout layouts[] = {
        {"RGBA 8", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"RGBA 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, false, true},
        {"RGBA 16", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB 8 with a transparent colour", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"RGB 16", PNG_COLOR_TYPE_RGB, 16, false, true},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true},
        {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
        {"palette 4 with alpha", PNG_COLOR_TYPE_PALETTE, 4, true, false},
        {"palette 4 with alpha, interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true},
    };
    for (const Layout& layout : layouts) {
        // Names the layout in any failure below, since all of them run through the same
        // assertions.
        SCOPED_TRACE(layout.name);
        const std::string file = EncodePng(layout);
        ASSERT_FALSE(file.empty());
        const Picture picture = DecodePicture(file);

        SDL_Surface* loaded = IMG_LoadPNG_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())));
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // RGBA32 means the byte order R, G, B, A in memory on any machine, so the surface can be
        // compared byte by byte with picture.rgba.
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(expected, nullptr);
        // The sizes must match before the loop, which indexes picture.rgba by the surface's
        // dimensions.
        ASSERT_EQ(picture.width, expected->w);
        ASSERT_EQ(picture.height, expected->h);
        // Differences are counted so that a wrong layout gives one failure instead of one for each
        // byte.
        int differing = 0;
        for (int y = 0; y < expected->h; ++y) {
            // Surface rows are pitch bytes apart and may be padded, while the picture's rows are
            // packed at width * 4.
            const auto* row = static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch;
            for (int x = 0; x < expected->w * 4; ++x) {
                if (row[x] != picture.rgba[static_cast<std::size_t>(y) * expected->w * 4 + x]) ++differing;
            }
        }
        SDL_FreeSurface(expected);
        EXPECT_EQ(differing, 0);
    }
}

// SDL_image 2.6 turns grey with a transparent level into unrelated colours, so this one is
// checked against the samples themselves: the level in all three channels, alpha 0 where it is
// the transparent level.
TEST(PngLayouts, GreyWithATransparentLevelKeepsItsLevels) {
    const Picture picture =
        DecodePicture(EncodePng({"grey 8 with a transparent level", PNG_COLOR_TYPE_GRAY, 8, true, false}));
    ASSERT_EQ(picture.width, 7);
    ASSERT_EQ(picture.height, 5);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Repeats EncodePng's sample formula for its single channel, so the two must change
            // together. At y = 0, x = 1 gives level 53 and the pixel 0x353535ff, while x = 0 gives
            // 0xffffff00: the transparent level keeps its colour and loses only its alpha.
            const std::uint32_t level = x == 0 ? 255 : (x * 53 + y * 29) % 256;
            const std::uint32_t alpha = level == 255 ? 0 : 255;
            EXPECT_EQ(picture.PixelAt(x, y), level << 24 | level << 16 | level << 8 | alpha) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace engine
