#include "engine/net/Picture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// jpeglib.h needs <cstdio> before it.
#include <jpeglib.h>
#include <png.h>

#include "engine/net/CommonPngDecoder.h"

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

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The header reads below use the very libraries that SDL_image decodes with, so the size they
// see is the size the decoder will allocate for, whatever comes before the header (a JPEG
// decoder skips junk bytes before a marker, for instance). Both libraries report errors by a
// long jump; nothing with a destructor lives in the frames that jump crosses.

struct PngSource {
    const char* data;
    std::size_t size;
    std::size_t at;
};

struct PngFailure {
    char message[256];
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "the data ends inside the header");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// False, with the library's message, when the header cannot be read.
bool ReadPngSize(std::string_view data, Size& size, PngFailure& failure) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    PngSource source{data.data(), data.size(), 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    png_read_info(png, info);
    size.width = png_get_image_width(png, info);
    size.height = png_get_image_height(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

bool ReadJpegSize(std::string_view data, Size& size, JpegFailure& failure) {
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    failure.manager.output_message = OnJpegMessage;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    size.width = info.image_width;
    size.height = info.image_height;
    jpeg_destroy_decompress(&info);
    return true;
}

// A picture names its own size; one far beyond any texture would have the decoder allocate
// gigabytes before it notices anything wrong.
void CheckDeclaredSize(PictureFormat format, std::string_view data) {
    const char* kind = format == PictureFormat::Png ? "PNG" : "JPEG";
    Size size;
    bool read = false;
    std::string why;
    if (format == PictureFormat::Png) {
        PngFailure failure{};
        read = ReadPngSize(data, size, failure);
        if (!read) why = failure.message;
    } else {
        JpegFailure failure{};
        read = ReadJpegSize(data, size, failure);
        if (!read) why = failure.message;
    }
    if (!read) {
        throw PictureDecodeError(std::string("the ") + kind + " picture's header cannot be read: " + why);
    }
    if (size.width > kMaxPictureSide || size.height > kMaxPictureSide ||
        std::uint64_t{size.width} * size.height > kMaxPicturePixels) {
        throw PictureDecodeError("the picture declares a size of " + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + " pixels, more than the " +
                                 std::to_string(kMaxPictureSide) + "-pixel side or " +
                                 std::to_string(kMaxPicturePixels) + "-pixel area allowed");
    }
}

// A PNG decoded straight into the picture's RGBA rows, with the transforms that SDL_image
// applies (palette and low bit depths expanded, transparency entries made alpha, 16 bits cut
// to 8, grey made RGB) and an opaque alpha added where the file has none: the same pixels,
// without a decoded surface, a converted copy of it and a copy of that.
class PngReader {
public:
    explicit PngReader(std::string_view data) : m_Source{data.data(), data.size(), 0} {
        m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_Failure, OnPngError, OnPngWarning);
        if (m_Png) m_Info = png_create_info_struct(m_Png);
        if (!m_Png || !m_Info) {
            png_destroy_read_struct(&m_Png, m_Info ? &m_Info : nullptr, nullptr);
            throw PictureDecodeError("the PNG picture cannot be decoded: out of memory");
        }
        png_set_read_fn(m_Png, &m_Source, ReadData);
    }
    ~PngReader() { png_destroy_read_struct(&m_Png, &m_Info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // The library reports errors by a long jump back into these two, whose frames hold
    // nothing with a destructor.
    bool ReadHeader(Size& size) {
        if (setjmp(png_jmpbuf(m_Png))) return false;
        png_read_info(m_Png, m_Info);
        png_set_expand(m_Png);
        png_set_strip_16(m_Png);
        png_set_gray_to_rgb(m_Png);
        png_set_add_alpha(m_Png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling(m_Png);
        png_read_update_info(m_Png, m_Info);
        size.width = png_get_image_width(m_Png, m_Info);
        size.height = png_get_image_height(m_Png, m_Info);
        return png_get_rowbytes(m_Png, m_Info) == std::size_t{size.width} * 4;
    }

    bool ReadRows(png_bytepp rows) {
        if (setjmp(png_jmpbuf(m_Png))) return false;
        png_read_image(m_Png, rows);
        png_read_end(m_Png, nullptr);
        return true;
    }

    [[noreturn]] void Fail() const {
        throw PictureDecodeError(std::string("the PNG picture cannot be decoded: ") +
                                 (m_Failure.message[0] ? m_Failure.message : "an unexpected pixel layout"));
    }

private:
    static void ReadData(png_structp png, png_bytep out, png_size_t count) {
        auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
        if (count > source->size - source->at) png_error(png, "the data ends early");
        std::memcpy(out, source->data + source->at, count);
        source->at += count;
    }

    png_structp m_Png = nullptr;
    png_infop m_Info = nullptr;
    PngSource m_Source;
    PngFailure m_Failure{};
};

Picture DecodePng(std::string_view data) {
    if (std::optional<Picture> common = DecodeCommonPng(data)) return std::move(*common);
    PngReader reader(data);
    Size size;
    if (!reader.ReadHeader(size)) reader.Fail();
    Picture picture;
    picture.width = static_cast<int>(size.width);
    picture.height = static_cast<int>(size.height);
    const std::size_t rowBytes = std::size_t{size.width} * 4;
    picture.rgba.resize(rowBytes * size.height);
    std::vector<png_bytep> rows(size.height);
    for (std::size_t y = 0; y < size.height; ++y) rows[y] = picture.rgba.data() + y * rowBytes;
    if (!reader.ReadRows(rows.data())) reader.Fail();
    return picture;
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
    if (format == PictureFormat::Png) return DecodePng(data);
    InitialiseCodecsOnce();
    SDL_RWops* source = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!source) throw PictureDecodeError(std::string("cannot read picture data: ") + SDL_GetError());
    // The format is chosen here rather than by SDL_image's guessing, which would take any
    // unrecognised data for a headerless TGA file.
    SurfacePtr decoded(IMG_LoadJPG_RW(source));
    SDL_RWclose(source);
    const char* kind = "JPEG";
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
