// Decoding a game picture into RGBA pixels: the engine's DecodePicture beside libpng driven
// the usual way (row by row, with the same transforms: palette and low depths expanded, 16 bits
// cut to 8, grey made RGB, an opaque alpha added). Both start from the file's bytes in memory
// and produce a fresh buffer of pixels each time, as a page's load does.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/net/Picture.h"

namespace {

std::string ReadAsset(const char* path) {
    const std::string file = std::string(ORCHARD_ASSETS_DIR) + "/addressable/Assets/Orchard/" + path;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Source {
    const std::string* data;
    std::size_t at;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->data->size() - source->at) png_error(png, "the data ends early");
    std::memcpy(out, source->data->data() + source->at, count);
    source->at += count;
}

// libpng as an application uses it, into a buffer of straight RGBA rows.
std::vector<unsigned char> LibpngDecode(const std::string& data) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char> pixels;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng refused the picture");
    }
    Source source{&data, 0};
    png_set_read_fn(png, &source, ReadBytes);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    pixels.resize(std::size_t{width} * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + std::size_t{y} * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

void BM_DecodePicture(benchmark::State& state, const char* path) {
    const std::string data = ReadAsset(path);
    for (auto _ : state) {
        engine::Picture picture = engine::DecodePicture(data);
        benchmark::DoNotOptimize(picture.rgba.data());
    }
}

void BM_BareLibpngDecode(benchmark::State& state, const char* path) {
    const std::string data = ReadAsset(path);
    for (auto _ : state) {
        std::vector<unsigned char> pixels = LibpngDecode(data);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// The loading page's 720x1280 RGB background, the home screen's 1080x1920 one, a small RGBA
// button.
BENCHMARK_CAPTURE(BM_DecodePicture, loading_bg, "Startup/Textures/loading_bg.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareLibpngDecode, loading_bg, "Startup/Textures/loading_bg.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePicture, home_bg, "Game/Textures/home_bg.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareLibpngDecode, home_bg, "Game/Textures/home_bg.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePicture, button, "Common/Textures/button_orange.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareLibpngDecode, button, "Common/Textures/button_orange.png")->Unit(benchmark::kMillisecond);

}  // namespace
