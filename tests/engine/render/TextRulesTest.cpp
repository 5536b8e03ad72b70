#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/render/TextCache.h"
#include "engine/render/TextLayout.h"

namespace engine {
namespace {

// The rows of a rasterised label in which at least `share` of the columns the text spans
// are opaque: a rule drawn across the text fills a whole row, glyphs alone never do.
std::vector<int> SolidRows(SDL_Surface* surface, int textWidth, double share) {
    std::vector<int> rows;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        int opaque = 0;
        for (int x = 0; x < textWidth; ++x) opaque += (row[x] >> 24) > 200 ? 1 : 0;
        if (opaque >= share * textWidth) rows.push_back(y);
    }
    return rows;
}

TEST(TextRules, UnderlineGoesBelowTheLettersAndStrikeThroughCrossesThem) {
    FontLibrary fonts;
    TextSettings s;
    s.fontSize = 40;
    s.color = Color{0.2f, 0.1f, 0, 1};
    auto solid = [&](const char* markup) {
        TextLayoutResult layout = LayoutText(fonts, markup, s);
        SDL_Surface* surface = RasterizeText(layout);
        EXPECT_NE(surface, nullptr);
        auto rows = SolidRows(surface, static_cast<int>(layout.width), 0.95);
        SDL_FreeSurface(surface);
        return std::make_pair(rows, layout);
    };
    auto [plain, plainLayout] = solid("原价九十九元");
    auto [under, underLayout] = solid("<u>原价九十九元</u>");
    auto [struck, struckLayout] = solid("<s>原价九十九元</s>");
    EXPECT_TRUE(plain.empty());
    ASSERT_FALSE(under.empty());
    ASSERT_FALSE(struck.empty());
    // The rules change nothing of the layout, only the pixels.
    EXPECT_EQ(underLayout.width, plainLayout.width);
    EXPECT_EQ(underLayout.height, plainLayout.height);
    int baseline = plainLayout.lines[0].pieces[0].face->Ascent();
    EXPECT_GT(under.front(), baseline);                    // below the baseline
    EXPECT_LT(struck.back(), baseline - 5);                // above it, through the letters
    EXPECT_GT(struck.front(), baseline - baseline * 0.7);  // and not over their tops
}

}  // namespace
}  // namespace engine
