// A label's laid-out and rasterised text, rebuilt only when the text or its settings change,
// so an unchanged label costs a comparison per frame. Main thread only; owned by its label.
#pragma once

#include <memory>
#include <string>

#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

struct SDL_Surface;

namespace engine {

class Renderer;

class TextCache {
public:
    // Lays out again when anything changed; rasterises too when a renderer that draws is
    // given. Returns whether anything was rebuilt.
    bool Update(FontLibrary& fonts, Renderer* renderer, const std::string& text, const TextSettings& settings);

    const TextLayoutResult& Layout() const { return m_Layout; }
    // The rendered lines, covering Layout().bounds; null when empty or headless.
    const std::shared_ptr<Texture>& Image() const { return m_Image; }
    int Rebuilds() const { return m_Rebuilds; }
    void Invalidate() { m_Valid = false; }

private:
    bool m_Valid = false;
    bool m_Rasterised = false;
    std::string m_Text;
    TextSettings m_Settings;
    TextLayoutResult m_Layout;
    std::shared_ptr<Texture> m_Image;
    int m_Rebuilds = 0;
};

// Draws the layout's pieces into a new transparent ARGB8888 surface covering
// layout.bounds; the caller frees it. Null when there is nothing to draw.
SDL_Surface* RasterizeText(const TextLayoutResult& layout);

}  // namespace engine
