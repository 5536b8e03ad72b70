#include "engine/render/FontFace.h"

#include <SDL_ttf.h>

namespace engine {

FontFace::FontFace(Shared& shared, int pixelSize, int style) : m_Shared(&shared), m_Size(pixelSize), m_Style(style) {
    if (TTF_SetFontSize(shared.font, pixelSize) != 0) return;
    shared.size = pixelSize;
    // After the size: a new style takes the metrics again at the current size, so the order
    // gives the same font as opening the file at this size and setting the style.
    if (shared.style != style) {
        TTF_SetFontStyle(shared.font, style);
        shared.style = style;
    }
    m_Ascent = TTF_FontAscent(shared.font);
    m_LineSkip = TTF_FontLineSkip(shared.font);
    m_Height = TTF_FontHeight(shared.font);
    m_Valid = true;
}

TTF_Font* FontFace::Use() const {
    // The size was set once before, so setting it again cannot fail.
    if (m_Shared->size != m_Size) {
        TTF_SetFontSize(m_Shared->font, m_Size);
        m_Shared->size = m_Size;
    }
    if (m_Shared->style != m_Style) {
        TTF_SetFontStyle(m_Shared->font, m_Style);
        m_Shared->style = m_Style;
    }
    return m_Shared->font;
}

}  // namespace engine
