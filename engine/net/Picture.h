// A decoded picture: straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom
// with no padding. DecodePicture() reads PNG and JPEG data; it is thread-safe and is meant to
// run off the main thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    // The pixel at (x, y) from the top-left corner as 0xRRGGBBAA.
    std::uint32_t PixelAt(int x, int y) const;
};

class PictureDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PictureFormat { Unknown, Png, Jpeg };

// Limits on the size that a picture declares, read from its header by the decoding library
// itself before any pixels are allocated (see docs/content.md).
inline constexpr std::uint32_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = 8192ull * 8192ull;

// Tells the format from the data's signature, not from a file name.
PictureFormat DetectPictureFormat(std::string_view data);

// Throws PictureDecodeError for data that is not a complete PNG or JPEG picture, one whose
// header cannot be read, or one larger than the limits above.
Picture DecodePicture(std::string_view data);

}  // namespace engine
