// Small pictures with known pixels, encoded with SDL_image, for the decoder, download and
// asset tests. The PNG sample keeps exact colours and alpha; JPEG is lossy, so its sample is
// two flat halves that survive compression within a few steps per channel.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::test {

// 3x2, row by row from the top, as 0xRRGGBBAA.
inline const std::vector<std::uint32_t> kPngSamplePixels = {
    0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffff80, 0x00000000, 0x12345678,
};
constexpr int kPngSampleWidth = 3;
constexpr int kPngSampleHeight = 2;

// 16x8: the left half red, the right half blue, opaque.
constexpr int kJpegSampleWidth = 16;
constexpr int kJpegSampleHeight = 8;

inline std::string EncodeSample(bool png) {
    int width = png ? kPngSampleWidth : kJpegSampleWidth;
    int height = png ? kPngSampleHeight : kJpegSampleHeight;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw std::runtime_error(SDL_GetError());
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t value = png ? kPngSamplePixels[y * width + x] : (x < width / 2 ? 0xff0000ffu : 0x0000ffffu);
            std::uint8_t* p = pixels + y * surface->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(value >> 24);
            p[1] = static_cast<std::uint8_t>(value >> 16);
            p[2] = static_cast<std::uint8_t>(value >> 8);
            p[3] = static_cast<std::uint8_t>(value);
        }
    }
    std::vector<char> buffer(64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    int failed = png ? IMG_SavePNG_RW(surface, out, 0) : IMG_SaveJPG_RW(surface, out, 0, 95);
    Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    if (failed != 0 || size <= 0) throw std::runtime_error(std::string("sample encoding failed: ") + SDL_GetError());
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

inline std::string SamplePng() {
    return EncodeSample(true);
}
inline std::string SampleJpeg() {
    return EncodeSample(false);
}

}  // namespace engine::test
