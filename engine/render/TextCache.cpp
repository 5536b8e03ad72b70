/*
 * Keeps a label's text laid out and drawn into a texture, redoing the work only when something
 * differs. Update compares its input with the last one, lays out again if needed and, with a
 * renderer that can draw, uploads what RasterizeText produces. RasterizeText renders each piece,
 * blends it in with Composite and then adds its bars with DrawRules. Layout and picture have
 * separate flags, so text laid out without a drawing renderer can get its picture later without a
 * new layout.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Straight-alpha "over" of a rendered piece onto the label surface. SDL's own blend onto a
// transparent surface would darken anti-aliased edges.
void Composite(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    for (int y = 0; y < src->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        // Rows are stepped by pitch in bytes, since a row may be padded. The shifts below need
        // both surfaces to be ARGB8888.
        const auto* srow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            Uint32 s = srow[x];
            Uint32 sa = s >> 24;
            if (sa == 0) continue;
            Uint32 d = drow[tx];
            Uint32 da = d >> 24;
            // An opaque source or an empty destination needs no mixing, so the pixel is copied
            // without rounding.
            if (sa == 255 || da == 0) {
                drow[tx] = s;
                continue;
            }
            // Cannot be zero, as clear source pixels were skipped above. Alpha 128 over 255 gives
            // 128 + 127 = 255, and a channel of 200 over 100 then gives (25600 + 12700) / 255 =
            // 150.
            Uint32 outA = sa + da * (255 - sa) / 255;
            auto channel = [&](int shift) {
                Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return ((sc * sa + dc * da * (255 - sa) / 255) / outA) & 0xFF;
            };
            drow[tx] = (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
}

// The underline and strike-through rules of a piece: solid bars of its colour as wide as its
// advance, under the baseline and through the middle of its letters, a sixteenth of the line
// thick, so they stay in proportion at every size.
void DrawRules(SDL_Surface* target, const TextPiece& piece, const RectF& bounds) {
    if (!piece.underline && !piece.strikethrough) return;
    int ascent = piece.face->Ascent();
    // A line height of 40 gives 2.5, rounded to 3 pixels; the minimum of 1 keeps the bars visible
    // in tiny text.
    int thickness = std::max(1, static_cast<int>(std::lround(piece.face->Height() / 16.0)));
    int x = static_cast<int>(std::lround(piece.x - bounds.x));
    int w = static_cast<int>(std::lround(piece.width));
    int baseline = static_cast<int>(std::lround(piece.y - bounds.y)) + ascent;
    Uint32 argb = SDL_MapRGBA(target->format, piece.color.R8(), piece.color.G8(), piece.color.B8(), 255);
    if (piece.underline) {
        SDL_Rect bar{x, baseline + std::max(1, ascent / 10), w, thickness};
        SDL_FillRect(target, &bar, argb);
    }
    if (piece.strikethrough) {
        // y grows downwards, so subtracting moves up from the baseline. With an ascent of 30 and a
        // thickness of 2, the bar's top is 11 + 1 = 12 pixels above it.
        SDL_Rect bar{x, baseline - static_cast<int>(std::lround(ascent * 0.36)) - thickness / 2, w, thickness};
        SDL_FillRect(target, &bar, argb);
    }
}

}  // namespace

SDL_Surface* RasterizeText(const TextLayoutResult& layout) {
    // Rounded up so that a partly covered last pixel still has room.
    int width = static_cast<int>(std::ceil(layout.bounds.w));
    int height = static_cast<int>(std::ceil(layout.bounds.h));
    if (width <= 0 || height <= 0) return nullptr;
    // Italic glyphs lean past their advance; leave them room.
    width += 2;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return nullptr;
    SDL_FillRect(target, nullptr, 0);
    for (const TextLine& line : layout.lines) {
        for (const TextPiece& piece : line.pieces) {
            if (piece.text.empty()) continue;
            SDL_Color color{piece.color.R8(), piece.color.G8(), piece.color.B8(), 255};
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(piece.face->Use(), piece.text.c_str(), color);
            // A piece that fails to render is left out together with its bars, and the rest of the
            // text is still drawn.
            if (!rendered) continue;
            SDL_Surface* argb = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? rendered
                                    : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                Composite(target, argb, static_cast<int>(std::lround(piece.x - layout.bounds.x)),
                          static_cast<int>(std::lround(piece.y - layout.bounds.y)));
                // When no conversion was needed both pointers name the same surface, which must be
                // freed only once.
                if (argb != rendered) SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(rendered);
            DrawRules(target, piece, layout.bounds);
        }
    }
    return target;
}

bool TextCache::Update(FontLibrary& fonts, Renderer* renderer, const std::string& text, const TextSettings& settings) {
    bool draws = renderer && renderer->CanDraw();
    // Unchanged text still goes on when it was laid out earlier without a drawing renderer and one
    // is given now.
    if (m_Valid && text == m_Text && settings == m_Settings && (m_Rasterised || !draws)) return false;
    bool relayout = !m_Valid || text != m_Text || !(settings == m_Settings);
    if (relayout) {
        m_Layout = LayoutText(fonts, text, settings);
        m_Text = text;
        m_Settings = settings;
        m_Valid = true;
        m_Rasterised = false;
        // Drops the old text's picture at once, because nothing replaces it when there is no
        // drawing renderer or the new layout is empty.
        m_Image.reset();
    }
    if (draws) {
        SDL_Surface* surface = RasterizeText(m_Layout);
        if (surface) {
            m_Image = renderer->CreateTexture(surface);
            SDL_FreeSurface(surface);
        }
        // Set even when there was no surface, so empty text is not rasterised again on every call.
        m_Rasterised = true;
    }
    ++m_Rebuilds;
    return true;
}

}  // namespace engine
