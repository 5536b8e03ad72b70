#include "engine/net/CommonPngDecoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t ReadBigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

struct Chunk {
    std::string_view type;
    std::string_view body;
};

// Walks the chunks after the signature; stops at the first that is cut off or fails its CRC.
class ChunkReader {
public:
    explicit ChunkReader(std::string_view data) : m_Data(data), m_At(kSignature.size()) {}

    // False at a damaged chunk or the end of the data.
    bool Next(Chunk& chunk) {
        if (m_Data.size() - m_At < 12) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(m_Data.data()) + m_At;
        std::uint32_t length = ReadBigEndian32(p);
        if (length > 0x7fffffffu || m_Data.size() - m_At - 12 < length) return false;
        for (int i = 4; i < 8; ++i) {
            const bool letter = (p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= 'a' && p[i] <= 'z');
            if (!letter) return false;
        }
        chunk.type = m_Data.substr(m_At + 4, 4);
        chunk.body = m_Data.substr(m_At + 8, length);
        const bool critical = p[4] >= 'A' && p[4] <= 'Z';
        // libpng refuses a critical chunk whose CRC is wrong and passes over an ancillary
        // one; an ancillary chunk's CRC is not read here, since it is ignored either way.
        if (critical && libdeflate_crc32(0, p + 4, length + 4) != ReadBigEndian32(p + 8 + length)) return false;
        m_At += 12 + static_cast<std::size_t>(length);
        return true;
    }

private:
    std::string_view m_Data;
    std::size_t m_At;
};

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The predictor of filter type 4: whichever of left, above and upper left is nearest to
// left + above - upper left, in that order of preference.
unsigned char Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int nearer = pb <= pc ? b : c;
    return static_cast<unsigned char>(pa <= pb && pa <= pc ? a : nearer);
}

// Undoes one row's filter in place; `previous` is the row above, already unfiltered (zeros for
// the first row). False for a filter type that does not exist.
template <int Bpp>
bool Unfilter(unsigned filter, unsigned char* __restrict row, const unsigned char* __restrict previous,
              std::size_t bytes) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = Bpp; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - Bpp]);
            return true;
        case 2: {
            // Sixteen bytes at a time: the most common filter of photographic backgrounds.
            using Bytes16 = unsigned char __attribute__((vector_size(16)));
            std::size_t i = 0;
            for (; i + 16 <= bytes; i += 16) {
                Bytes16 sum, above;
                std::memcpy(&sum, row + i, 16);
                std::memcpy(&above, previous + i, 16);
                sum += above;
                std::memcpy(row + i, &sum, 16);
            }
            for (; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + previous[i]);
            return true;
        }
        case 3:
            for (std::size_t i = 0; i < Bpp; ++i) row[i] = static_cast<unsigned char>(row[i] + (previous[i] >> 1));
            for (std::size_t i = Bpp; i < bytes; ++i)
                row[i] = static_cast<unsigned char>(row[i] + ((unsigned{row[i - Bpp]} + previous[i]) >> 1));
            return true;
        case 4:
            for (std::size_t i = 0; i < Bpp; ++i) row[i] = static_cast<unsigned char>(row[i] + previous[i]);
            for (std::size_t i = Bpp; i < bytes; ++i)
                row[i] = static_cast<unsigned char>(row[i] + Paeth(row[i - Bpp], previous[i], previous[i - Bpp]));
            return true;
        default:
            return false;
    }
}

// The rows are inflated into the picture's own pixel memory, each led by its filter type, and
// turned into RGBA rows there: a separate buffer for the inflated image would cost as many
// fresh pages again, and their first touch costs more than the rows' decoding.

// RGBA rows are one filter byte longer than they end up, so row y starts y + 1 bytes after its
// final place: each is unfiltered where it was inflated, against the row above already in its
// final place, then moved down. False for a bad filter type.
bool SettleRgbaRows(unsigned char* pixels, std::uint32_t width, std::uint32_t height) {
    const std::size_t rowBytes = std::size_t{width} * 4;
    std::vector<unsigned char> zeros(rowBytes, 0);
    const unsigned char* previous = zeros.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        unsigned char* row = pixels + y * (rowBytes + 1);
        if (!Unfilter<4>(row[0], row + 1, previous, rowBytes)) return false;
        unsigned char* settled = pixels + y * rowBytes;
        std::memmove(settled, row + 1, rowBytes);
        previous = settled;
    }
    return true;
}

// RGB rows take less room than the RGBA rows they become: all are unfiltered where they were
// inflated, then spread out from the last row and the last pixel back, so that no pixel is
// overwritten before it is read. False for a bad filter type.
bool SettleRgbRows(unsigned char* pixels, std::uint32_t width, std::uint32_t height) {
    const std::size_t rowBytes = std::size_t{width} * 3;
    std::vector<unsigned char> zeros(rowBytes, 0);
    const unsigned char* previous = zeros.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        unsigned char* row = pixels + y * (rowBytes + 1);
        if (!Unfilter<3>(row[0], row + 1, previous, rowBytes)) return false;
        previous = row + 1;
    }
    for (std::uint32_t y = height; y-- > 0;) {
        const unsigned char* from = pixels + y * (rowBytes + 1) + 1;
        unsigned char* to = pixels + std::size_t{y} * width * 4;
        for (std::uint32_t x = width; x-- > 0;) {
            const unsigned char pixel[4] = {from[3 * x], from[3 * x + 1], from[3 * x + 2], 0xff};
            std::memcpy(to + 4 * x, pixel, 4);
        }
    }
    return true;
}

}  // namespace

std::optional<Picture> DecodeCommonPng(std::string_view data) {
    if (!data.starts_with(kSignature)) return std::nullopt;
    ChunkReader chunks(data);
    Chunk chunk;
    if (!chunks.Next(chunk) || chunk.type != "IHDR" || chunk.body.size() != 13) return std::nullopt;
    const auto* header = reinterpret_cast<const unsigned char*>(chunk.body.data());
    const std::uint32_t width = ReadBigEndian32(header);
    const std::uint32_t height = ReadBigEndian32(header + 4);
    const unsigned depth = header[8], colour = header[9];
    const bool layout =
        depth == 8 && (colour == 2 || colour == 6) && header[10] == 0 && header[11] == 0 && header[12] == 0;
    if (!layout || width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        std::uint64_t{width} * height > kMaxPicturePixels) {
        return std::nullopt;
    }
    // The image data: one run of IDAT chunks, then anything up to IEND.
    std::string joined;
    std::string_view compressed;
    int idatRuns = 0;
    bool inIdat = false, ended = false;
    while (chunks.Next(chunk)) {
        if (chunk.type == "IDAT") {
            if (!inIdat && ++idatRuns > 1) return std::nullopt;
            if (!inIdat) {
                compressed = chunk.body;
            } else {
                if (joined.empty()) joined.assign(compressed);
                joined.append(chunk.body);
                compressed = joined;
            }
            inIdat = true;
            continue;
        }
        inIdat = false;
        if (chunk.type == "IEND") {
            ended = true;
            break;
        }
        // Transparency would become alpha, and an unknown critical chunk is libpng's to refuse.
        if (chunk.type == "tRNS" || chunk.type == "IHDR") return std::nullopt;
        if (chunk.type[0] >= 'A' && chunk.type[0] <= 'Z' && chunk.type != "PLTE") return std::nullopt;
    }
    if (!ended || idatRuns != 1) return std::nullopt;

    const int bpp = colour == 6 ? 4 : 3;
    const std::size_t filteredSize = std::size_t{height} * (std::size_t{width} * bpp + 1);
    const std::size_t pixelsSize = std::size_t{width} * height * 4;
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) return std::nullopt;
    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgba.resize(std::max(filteredSize, pixelsSize));
    std::size_t used = 0, produced = 0;
    // The stream must fill the rows exactly and end with the data.
    if (libdeflate_zlib_decompress_ex(decompressor.get(), compressed.data(), compressed.size(), picture.rgba.data(),
                                      filteredSize, &used, &produced) != LIBDEFLATE_SUCCESS ||
        used != compressed.size() || produced != filteredSize) {
        return std::nullopt;
    }
    const bool settled = bpp == 4 ? SettleRgbaRows(picture.rgba.data(), width, height)
                                  : SettleRgbRows(picture.rgba.data(), width, height);
    if (!settled) return std::nullopt;
    picture.rgba.resize(pixelsSize);
    return picture;
}

}  // namespace engine
