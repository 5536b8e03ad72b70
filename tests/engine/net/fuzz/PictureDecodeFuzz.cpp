// Fuzz target: arbitrary bytes as a downloaded picture. Only PictureDecodeError may come out;
// anything else (another exception, a crash, a sanitizer report, a huge allocation) is a
// finding. A picture that decodes must have a sane size and exactly its pixels' bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/net/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        engine::Picture picture = engine::DecodePicture(bytes);
        bool sane = picture.width > 0 && picture.height > 0 &&
                    static_cast<std::uint32_t>(picture.width) <= engine::kMaxPictureSide &&
                    static_cast<std::uint32_t>(picture.height) <= engine::kMaxPictureSide &&
                    picture.rgba.size() == static_cast<std::size_t>(picture.width) * picture.height * 4;
        if (!sane) std::abort();
    } catch (const engine::PictureDecodeError&) {
    }
    return 0;
}
