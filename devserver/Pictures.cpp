#include "devserver/Pictures.h"

#include <png.h>
#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace devserver {

namespace {

// RGBA rows into PNG bytes in memory.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw std::runtime_error("png_create_write_struct failed");
    png_infop info = png_create_info_struct(png);
    std::string out;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png,
                      const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void Put(std::vector<uint8_t>& rgba, int width, int x, int y, uint32_t color) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    rgba[i] = static_cast<uint8_t>(color >> 24);
    rgba[i + 1] = static_cast<uint8_t>(color >> 16);
    rgba[i + 2] = static_cast<uint8_t>(color >> 8);
    rgba[i + 3] = static_cast<uint8_t>(color);
}

}  // namespace

std::string QrCodePng(std::string_view text) {
    std::string input(text);
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(input.c_str(), 0, QR_ECLEVEL_M),
                                                         &QRcode_free);
    if (!code) throw std::runtime_error("QR encoding failed");
    constexpr int kScale = 8, kQuiet = 4;
    int modules = code->width;
    int size = (modules + 2 * kQuiet) * kScale;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0xff);
    for (int my = 0; my < modules; ++my) {
        for (int mx = 0; mx < modules; ++mx) {
            if ((code->data[my * modules + mx] & 1) == 0) continue;
            for (int dy = 0; dy < kScale; ++dy) {
                for (int dx = 0; dx < kScale; ++dx) {
                    Put(rgba, size, (mx + kQuiet) * kScale + dx, (my + kQuiet) * kScale + dy, 0x000000ff);
                }
            }
        }
    }
    return EncodePng(size, size, rgba);
}

const std::string& AvatarPng() {
    static const std::string png = [] {
        constexpr int kSize = 96;
        std::vector<uint8_t> rgba(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                uint32_t color = 0xdff2c8ff;  // pale green ground
                double fx = x - 48.0, fy = y - 54.0;
                double leafX = x - 58.0, leafY = y - 18.0;
                if (fx * fx + fy * fy < 34.0 * 34.0) {
                    // The orange, lit from the upper left.
                    double light = std::clamp(1.0 - std::hypot(fx + 12.0, fy + 12.0) / 60.0, 0.0, 1.0);
                    auto g = static_cast<uint32_t>(120 + 60 * light);
                    color = 0xf0000000u | (g << 16) | 0x2000ffu;
                } else if ((leafX * leafX) / 160.0 + (leafY * leafY) / 36.0 < 1.0) {
                    color = 0x4caf50ff;  // the leaf
                }
                Put(rgba, kSize, x, y, color);
            }
        }
        return EncodePng(kSize, kSize, rgba);
    }();
    return png;
}

}  // namespace devserver
