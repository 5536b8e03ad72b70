#include "devserver/Pictures.h"

#include <png.h>
#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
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

namespace devserver {

namespace {

// A picture made of flat shapes drawn in order, each pixel sampled 4 × 4 times so that edges
// are smooth. A shape is a test of whether a point (in pixels) is inside it.
class ShapePainter {
public:
    using Inside = std::function<bool(double x, double y)>;

    explicit ShapePainter(int size) : m_Size(size), m_Rgba(static_cast<size_t>(size) * size * 4, 0) {}

    void Fill(uint32_t color, const Inside& inside) {
        const double r = (color >> 24) & 0xff, g = (color >> 16) & 0xff, b = (color >> 8) & 0xff;
        const double a = (color & 0xff) / 255.0;
        for (int y = 0; y < m_Size; ++y) {
            for (int x = 0; x < m_Size; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                }
                if (hits == 0) continue;
                const double cover = a * hits / 16.0;
                uint8_t* p = &m_Rgba[(static_cast<size_t>(y) * m_Size + x) * 4];
                const double below = p[3] / 255.0;
                const double out = cover + below * (1 - cover);
                auto mix = [&](double top, uint8_t bottom) {
                    return static_cast<uint8_t>(std::lround((top * cover + bottom * below * (1 - cover)) / out));
                };
                p[0] = mix(r, p[0]);
                p[1] = mix(g, p[1]);
                p[2] = mix(b, p[2]);
                p[3] = static_cast<uint8_t>(std::lround(out * 255));
            }
        }
    }

    std::string Png() const { return EncodePng(m_Size, m_Size, m_Rgba); }

private:
    int m_Size;
    std::vector<uint8_t> m_Rgba;
};

ShapePainter::Inside Circle(double cx, double cy, double radius) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius; };
}

ShapePainter::Inside Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) < 1; };
}

ShapePainter::Inside RoundRect(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        if (x < left || x > right || y < top || y > bottom) return false;
        const double cx = std::clamp(x, left + radius, right - radius);
        const double cy = std::clamp(y, top + radius, bottom - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

// A round avatar: a pale disc with a fruit and its leaf.
std::string FruitAvatar(uint32_t ground, uint32_t fruit, uint32_t shade) {
    ShapePainter p(160);
    p.Fill(ground, Circle(80, 80, 80));
    p.Fill(shade, Circle(80, 92, 46));
    p.Fill(fruit, Circle(76, 88, 42));
    p.Fill(0xffffff70, Ellipse(60, 72, 10, 16));
    p.Fill(0x5a3a1aff, RoundRect(77, 30, 85, 52, 4));
    p.Fill(0x6bbf3bff, Ellipse(100, 36, 18, 9));
    return p.Png();
}

std::string RedPacket() {
    ShapePainter p(160);
    p.Fill(0x00000030, RoundRect(34, 20, 130, 152, 16));
    p.Fill(0xc9302aff, RoundRect(30, 12, 126, 146, 16));
    p.Fill(0xe8483bff, RoundRect(30, 12, 126, 70, 16));
    p.Fill(0xffc233ff, Circle(78, 72, 20));
    p.Fill(0xe0701aff, Circle(78, 72, 10));
    return p.Png();
}

std::string MilkBox() {
    ShapePainter p(160);
    p.Fill(0x00000030, RoundRect(40, 52, 128, 152, 10));
    p.Fill(0xffffffff, RoundRect(36, 46, 124, 146, 10));
    p.Fill(0x4a9fe0ff, RoundRect(36, 96, 124, 146, 10));
    p.Fill(0xe3eef7ff,
           [](double x, double y) { return y >= 16 && y <= 48 && x >= 46 && x <= 114 && y >= 48 - (x - 46) * 0.9; });
    p.Fill(0xffffffff, Ellipse(80, 112, 22, 14));
    p.Fill(0x4a9fe0ff, Ellipse(80, 112, 10, 6));
    return p.Png();
}

std::string Cup() {
    ShapePainter p(160);
    p.Fill(0x00000030, Ellipse(78, 146, 44, 8));
    p.Fill(0xe0701aff, [](double x, double y) {
        const double dx = x - 112, dy = y - 88;
        const double d = dx * dx + dy * dy;
        return d < 26 * 26 && d > 14 * 14;
    });
    p.Fill(0xff9a1fff, RoundRect(34, 40, 118, 140, 18));
    p.Fill(0xfff7e6ff, RoundRect(34, 40, 118, 56, 8));
    p.Fill(0xffffff60, RoundRect(46, 64, 56, 124, 5));
    return p.Png();
}

std::string FruitBox() {
    ShapePainter p(160);
    p.Fill(0xe8483bff, Circle(56, 62, 24));
    p.Fill(0xff9a1fff, Circle(98, 58, 26));
    p.Fill(0x6bbf3bff, Circle(78, 70, 20));
    p.Fill(0x8a6a4aff, RoundRect(22, 74, 138, 148, 10));
    p.Fill(0xa8855fff, RoundRect(22, 74, 138, 92, 8));
    p.Fill(0xf5dfb5ff, RoundRect(56, 106, 104, 128, 6));
    return p.Png();
}

std::string Ticket() {
    ShapePainter p(160);
    auto body = RoundRect(14, 44, 146, 116, 14);
    auto notch = [](double x, double y) {
        return (x - 14) * (x - 14) + (y - 80) * (y - 80) < 14 * 14 ||
               (x - 146) * (x - 146) + (y - 80) * (y - 80) < 14 * 14;
    };
    p.Fill(0xe0701aff, [&](double x, double y) { return body(x, y) && !notch(x, y); });
    p.Fill(0xff9a1fff, [&](double x, double y) { return body(x, y - 4) && y < 108 && !notch(x, y); });
    p.Fill(0xfff7e6ff, RoundRect(52, 62, 108, 96, 8));
    p.Fill(0xe8483bff, Circle(80, 79, 11));
    return p.Png();
}

}  // namespace

const std::string* NamedPicturePng(std::string_view name) {
    static const std::vector<std::pair<std::string, std::string>> pictures = [] {
        return std::vector<std::pair<std::string, std::string>>{
            {"avatar1", FruitAvatar(0xdff2c8ff, 0xff9a1fff, 0xe0701aff)},
            {"avatar2", FruitAvatar(0xffe1c6ff, 0xe8483bff, 0xc9302aff)},
            {"avatar3", FruitAvatar(0xe6dcf5ff, 0x8e5cc4ff, 0x6f42a3ff)},
            {"avatar4", FruitAvatar(0xfff1b8ff, 0xf5c82aff, 0xd9a514ff)},
            {"avatar5", FruitAvatar(0xd8eefaff, 0x6bbf3bff, 0x3f8f2aff)},
            {"avatar6", FruitAvatar(0xfde0e6ff, 0xf07c8cff, 0xd25a6cff)},
            {"redpacket", RedPacket()},
            {"milk", MilkBox()},
            {"cup", Cup()},
            {"fruitbox", FruitBox()},
            {"ticket", Ticket()},
        };
    }();
    for (const auto& [key, png] : pictures) {
        if (key == name) return &png;
    }
    return nullptr;
}

}  // namespace devserver
