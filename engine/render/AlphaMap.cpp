/*
 * Keeps one alpha byte per texel and answers two questions from them: the blended alpha at a
 * point, and which cells of a rectangle are worth drawing. For the second, a cache is searched
 * first; on a miss the rectangle is split into quarters recursively, using the alpha range around
 * each part to drop, keep or split it.
 */
#include "engine/render/AlphaMap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AlphaMap::AlphaMap(int width, int height, std::vector<uint8_t> alpha)
    : m_Width(width), m_Height(height), m_Alpha(std::move(alpha)) {
    // The size is read from the member because the parameter has been moved from by now.
    if (width <= 0 || height <= 0 || m_Alpha.size() != static_cast<size_t>(width) * height)
        throw std::invalid_argument("an alpha map needs width * height values");
}

std::shared_ptr<AlphaMap> AlphaMap::FromPixels(const uint8_t* pixels, int width, int height, int pitch,
                                               int alphaOffset) {
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows start `pitch` bytes apart, which may be more than the 4 * width bytes of their
        // pixels.
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) alpha[static_cast<size_t>(y) * width + x] = row[4 * x + alphaOffset];
    }
    return std::make_shared<AlphaMap>(width, height, std::move(alpha));
}

float AlphaMap::Sample(Vec2 texel) const {
    // Texel centres lie at .5, so x = 2.25 gives fx = 1.75: a quarter of texel 1 and three
    // quarters of texel 2.
    float fx = std::clamp(texel.x - 0.5f, 0.0f, static_cast<float>(m_Width - 1));
    float fy = std::clamp(texel.y - 0.5f, 0.0f, static_cast<float>(m_Height - 1));
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // In the last column or row the neighbour is the texel itself, which keeps the read in bounds.
    int x1 = std::min(x0 + 1, m_Width - 1), y1 = std::min(y0 + 1, m_Height - 1);
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    float top = At(x0, y0) + (At(x1, y0) - At(x0, y0)) * tx;
    float bottom = At(x0, y1) + (At(x1, y1) - At(x0, y1)) * tx;
    return (top + (bottom - top) * ty) / 255.0f;
}

void AlphaMap::Range(int x, int y, int w, int h, uint8_t& low, uint8_t& high) const {
    // Bilinear sampling near a cell's border reads the texel beyond it, so that one must count
    // too.
    int x0 = std::max(0, x - 1), y0 = std::max(0, y - 1);
    int x1 = std::min(m_Width, x + w + 1), y1 = std::min(m_Height, y + h + 1);
    low = 255;
    high = 0;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* p = &m_Alpha[static_cast<size_t>(row) * m_Width];
        for (int col = x0; col < x1; ++col) {
            low = std::min(low, p[col]);
            high = std::max(high, p[col]);
        }
    }
}

void AlphaMap::Subdivide(int x, int y, int w, int h, int minCell, bool uniform, std::vector<AlphaCell>& out) const {
    if (w <= 0 || h <= 0) return;
    uint8_t low, high;
    Range(x, y, w, h, low, high);
    if (high == 0) return;
    if ((low == 255 && !uniform) || (w <= minCell && h <= minCell)) {
        out.push_back(AlphaCell{x, y, w, h, low == 255});
        return;
    }
    // A side already at `minCell` stays whole, and the calls for its empty other half return at
    // once. The odd texel goes to the second half: with `minCell` 2, a width of 5 becomes 2 and 3,
    // and the 3 then 1 and 2.
    int hw = w > minCell ? w / 2 : w, hh = h > minCell ? h / 2 : h;
    Subdivide(x, y, hw, hh, minCell, uniform, out);
    Subdivide(x + hw, y, w - hw, hh, minCell, uniform, out);
    Subdivide(x, y + hh, hw, h - hh, minCell, uniform, out);
    Subdivide(x + hw, y + hh, w - hw, h - hh, minCell, uniform, out);
}

const std::vector<AlphaCell>& AlphaMap::Cells(int x, int y, int w, int h, int minCell, bool uniform) const {
    int x0 = std::clamp(x, 0, m_Width), y0 = std::clamp(y, 0, m_Height);
    int x1 = std::clamp(x + w, 0, m_Width), y1 = std::clamp(y + h, 0, m_Height);
    // With 0, a one-texel side would split into 0 and 1 without end.
    minCell = std::max(1, minCell);
    auto key = std::make_tuple(x0, y0, x1 - x0, y1 - y0, minCell, uniform);
    auto it = m_Cells.find(key);
    if (it != m_Cells.end()) return it->second;
    std::vector<AlphaCell> cells;
    Subdivide(x0, y0, x1 - x0, y1 - y0, minCell, uniform, cells);
    // Map nodes do not move, so references returned earlier survive later insertions.
    return m_Cells.emplace(key, std::move(cells)).first->second;
}

}  // namespace engine
