#include "engine/net/Picture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace engine {
namespace {

// SDL_image initialises each codec lazily through a flag that is not guarded; doing it once
// up front keeps concurrent decoders from racing on it.
void InitialiseCodecsOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::uint32_t BigEndian(std::string_view data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size in the PNG header chunk, which must come first.
std::optional<Size> PngSize(std::string_view data) {
    if (data.size() < 24 || data.substr(12, 4) != "IHDR") return std::nullopt;
    return Size{BigEndian(data, 16, 4), BigEndian(data, 20, 4)};
}

// The size in the first start-of-frame segment, found by walking the segments before it.
std::optional<Size> JpegSize(std::string_view data) {
    std::size_t at = 2;
    while (at + 1 < data.size()) {
        if (static_cast<std::uint8_t>(data[at]) != 0xff) return std::nullopt;
        auto marker = static_cast<std::uint8_t>(data[at + 1]);
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
        if (marker == 0xd9 || marker == 0xda || at + 2 > data.size()) return std::nullopt;
        std::uint32_t length = BigEndian(data, at, 2);
        bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            if (length < 7 || at + 7 > data.size()) return std::nullopt;
            return Size{BigEndian(data, at + 5, 2), BigEndian(data, at + 3, 2)};
        }
        if (length < 2) return std::nullopt;
        at += length;
    }
    return std::nullopt;
}

// A downloaded picture names its own size; one far beyond any texture would have the decoder
// allocate gigabytes before it notices anything wrong.
void CheckDeclaredSize(PictureFormat format, std::string_view data) {
    std::optional<Size> size = format == PictureFormat::Png ? PngSize(data) : JpegSize(data);
    if (!size) return;  // the decoder reports the malformed header itself
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide ||
        std::uint64_t{size->width} * size->height > kMaxPicturePixels) {
        throw PictureDecodeError("the picture declares a size of " + std::to_string(size->width) + "x" +
                                 std::to_string(size->height) + " pixels, more than the " +
                                 std::to_string(kMaxPictureSide) + "-pixel side or " +
                                 std::to_string(kMaxPicturePixels) + "-pixel area allowed");
    }
}

}  // namespace

std::uint32_t Picture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                                std::to_string(width) + "x" + std::to_string(height) + " picture");
    }
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

PictureFormat DetectPictureFormat(std::string_view data) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    static constexpr std::string_view kJpeg("\xff\xd8\xff", 3);
    if (data.starts_with(kPng)) return PictureFormat::Png;
    if (data.starts_with(kJpeg)) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

Picture DecodePicture(std::string_view data) {
    PictureFormat format = DetectPictureFormat(data);
    if (format == PictureFormat::Unknown) {
        throw PictureDecodeError("the data is neither a PNG nor a JPEG picture");
    }
    if (data.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw PictureDecodeError("the picture data is larger than 2 GB");
    }
    CheckDeclaredSize(format, data);
    InitialiseCodecsOnce();
    SDL_RWops* source = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!source) throw PictureDecodeError(std::string("cannot read picture data: ") + SDL_GetError());
    // The format is chosen here rather than by SDL_image's guessing, which would take any
    // unrecognised data for a headerless TGA file.
    SurfacePtr decoded(format == PictureFormat::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source));
    SDL_RWclose(source);
    const char* kind = format == PictureFormat::Png ? "PNG" : "JPEG";
    if (!decoded) {
        throw PictureDecodeError(std::string("the ") + kind + " picture cannot be decoded: " + IMG_GetError());
    }
    SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        throw PictureDecodeError(std::string("the ") + kind +
                                 " picture cannot be converted to RGBA: " + SDL_GetError());
    }

    Picture picture;
    picture.width = converted->w;
    picture.height = converted->h;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    picture.rgba.resize(rowBytes * picture.height);
    const auto* pixels = static_cast<const std::uint8_t*>(converted->pixels);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(&picture.rgba[y * rowBytes], pixels + static_cast<std::size_t>(y) * converted->pitch, rowBytes);
    }
    return picture;
}

}  // namespace engine
