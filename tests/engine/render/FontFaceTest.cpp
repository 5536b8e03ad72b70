// Faces of one font file share one SDL_ttf font across sizes and styles; whichever face was
// used last, each measures and draws as the file opened at its own size would.
#include "engine/render/FontFace.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"

namespace engine {
namespace {

// The text's pixels as drawn by the font, for comparison.
std::vector<Uint8> Drawn(TTF_Font* font, const char* text, int& width, int& height) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!rendered) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    width = argb->w;
    height = argb->h;
    std::vector<Uint8> pixels;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = static_cast<const Uint8*>(argb->pixels) + y * argb->pitch;
        pixels.insert(pixels.end(), row, row + argb->w * 4);
    }
    SDL_FreeSurface(argb);
    return pixels;
}

TEST(FontFaces, SizesAndStylesShareOneFontAndDrawAsTheFileOpenedAtTheirSize) {
    FontLibrary fonts;
    const FontFile& primary = fonts.Primary();
    struct Case {
        int size;
        bool bold;
    };
    const Case cases[] = {{16, false}, {40, true}, {24, false}, {16, true}, {40, false}};
    std::vector<const FontFace*> faces;
    for (const Case& c : cases) faces.push_back(fonts.Get(c.size, c.bold, false).faces.front());
    for (const FontFace* face : faces) EXPECT_EQ(face->Font(), faces.front()->Font()) << "one font for the file";

    const char* text = "每日签到 Ag 9";
    // In an order that switches size and style between every two uses.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < faces.size(); ++i) {
            SCOPED_TRACE(std::to_string(cases[i].size) + (cases[i].bold ? " bold" : ""));
            TTF_Font* alone = TTF_OpenFontIndex(primary.path.c_str(), cases[i].size, primary.index);
            ASSERT_NE(alone, nullptr) << TTF_GetError();
            if (cases[i].bold) TTF_SetFontStyle(alone, TTF_STYLE_BOLD);
            EXPECT_EQ(faces[i]->Ascent(), TTF_FontAscent(alone));
            EXPECT_EQ(faces[i]->LineSkip(), TTF_FontLineSkip(alone));
            EXPECT_EQ(faces[i]->Height(), TTF_FontHeight(alone));
            int w = 0, h = 0, aloneW = 0, aloneH = 0;
            std::vector<Uint8> shared = Drawn(faces[i]->Use(), text, w, h);
            std::vector<Uint8> expected = Drawn(alone, text, aloneW, aloneH);
            TTF_CloseFont(alone);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(w, aloneW);
            EXPECT_EQ(h, aloneH);
            EXPECT_TRUE(shared == expected) << "the pixels differ";
        }
    }
}

}  // namespace
}  // namespace engine
