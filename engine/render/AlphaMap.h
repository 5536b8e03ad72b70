// The alpha channel of a picture kept beside its texture, for what the GPU copy cannot answer:
// where a picture used as a mask is opaque (drawing and hit tests). Immutable once made,
// except for the cache of cells, which the main thread fills; shared by every sprite of the
// texture.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/render/Geometry.h"

namespace engine {

// A rectangle of texels that is either opaque throughout (`full`) or holds the picture's
// edge, where the alpha must be sampled.
struct AlphaCell {
    int x = 0, y = 0, w = 0, h = 0;
    bool full = false;
};

class AlphaMap {
public:
    AlphaMap(int width, int height, std::vector<uint8_t> alpha);
    // The alpha of 32-bit pixels whose alpha byte is at `alphaOffset` within each pixel.
    static std::shared_ptr<AlphaMap> FromPixels(const uint8_t* pixels, int width, int height, int pitch,
                                                int alphaOffset);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    uint8_t At(int x, int y) const { return m_Alpha[static_cast<size_t>(y) * m_Width + x]; }
    // Bilinear alpha from 0 to 1 at a point in texel units (texel centres at .5), edges clamped.
    float Sample(Vec2 texel) const;

    // The cells that cover the non-transparent part of a texel rectangle (clamped to the
    // picture): opaque stretches as large as they come, edges cut down to `minCell` texels.
    // A cell is full only when bilinear sampling anywhere in it gives 1, and cells where it
    // gives 0 are left out. With `uniform`, opaque stretches are cut down to `minCell` too,
    // so that every cell meets its neighbours edge to edge. Made once per rectangle, size and
    // kind, then kept.
    const std::vector<AlphaCell>& Cells(int x, int y, int w, int h, int minCell, bool uniform = false) const;

private:
    void Subdivide(int x, int y, int w, int h, int minCell, bool uniform, std::vector<AlphaCell>& out) const;
    // Smallest and largest alpha over a rectangle grown by one texel on every side.
    void Range(int x, int y, int w, int h, uint8_t& low, uint8_t& high) const;

    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_Alpha;
    mutable std::map<std::tuple<int, int, int, int, int, bool>, std::vector<AlphaCell>> m_Cells;
};

}  // namespace engine
