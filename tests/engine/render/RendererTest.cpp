#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace engine {
namespace {

Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

TEST(Renderer, OffscreenDrawsQuadsAndClipsThem) {
    Renderer renderer(RendererOptions{RenderMode::Offscreen, 64, 32});
    DrawList list;
    list.AddQuad(nullptr, RectF{0, 0, 32, 32}, RectF{0, 0, 1, 1}, Color{1, 0, 0, 1});
    list.PushClip(RectF{32, 0, 8, 32});
    list.AddQuad(nullptr, RectF{32, 0, 32, 32}, RectF{0, 0, 1, 1}, Color{0, 0, 1, 1});
    list.PopClip();
    renderer.Render(list);

    SDL_Surface* pixels = renderer.ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(pixels, 35, 10), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(pixels, 50, 10), 0xFF000000u);  // outside the clip: clear colour
    SDL_FreeSurface(pixels);
}

TEST(Renderer, ConsecutiveQuadsOfOneTextureBatchIntoOneCall) {
    Renderer renderer(RendererOptions{RenderMode::Offscreen, 16, 16});
    auto white = renderer.WhiteTexture();
    DrawList list;
    for (int i = 0; i < 10; ++i) list.AddQuad(white.get(), RectF{float(i), 0, 1, 1}, RectF{0, 0, 1, 1}, Color{});
    list.AddQuad(nullptr, RectF{0, 5, 1, 1}, RectF{0, 0, 1, 1}, Color{});
    list.AddQuad(white.get(), RectF{0, 8, 1, 1}, RectF{0, 0, 1, 1}, Color{});
    renderer.Render(list);
    EXPECT_EQ(list.Commands().size(), 3u);
    // Rectangles reach SDL as copies, one call each.
    EXPECT_EQ(renderer.LastDrawCalls(), 12);
}

// The middle of a nine-sliced picture: its texture corners are whole texels only up to float
// rounding, and must still take the copy path (one call per rectangle, not one triangle run).
TEST(Renderer, RectanglesAtWholeTexelsUpToRoundingAreCopied) {
    Renderer renderer(RendererOptions{RenderMode::Offscreen, 64, 16});
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 600, 520, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(pixels, nullptr, 0xFF336699u);
    auto texture = renderer.CreateTexture(pixels);
    SDL_FreeSurface(pixels);
    const RectF middle{48.0f / 600, 48.0f / 520, 504.0f / 600, 424.0f / 520};
    DrawList list;
    list.AddQuad(texture.get(), RectF{0, 0, 30, 16}, middle, Color{});
    list.AddQuad(texture.get(), RectF{30, 0, 34, 14}, middle, Color{});
    // The middle slice of a picture whose borders fill it: no texels, stretched over 2 pixels.
    list.AddQuad(texture.get(), RectF{30, 14, 34, 2}, RectF{48.0f / 600, 0.5f, 504.0f / 600, 0}, Color{});
    renderer.Render(list);
    EXPECT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(renderer.LastDrawCalls(), 3);
    SDL_Surface* shown = renderer.ReadPixels();
    EXPECT_EQ(PixelAt(shown, 40, 15), 0xFF336699u);
    SDL_FreeSurface(shown);
}

// A rectangle at alpha 0 (a page's touch catcher) changes no pixel, so it costs no call.
TEST(Renderer, TransparentRectanglesAreNotDrawn) {
    Renderer renderer(RendererOptions{RenderMode::Offscreen, 8, 8});
    DrawList list;
    list.AddQuad(nullptr, RectF{0, 0, 8, 8}, RectF{0, 0, 1, 1}, Color{1, 0, 0, 0});
    list.AddQuad(renderer.WhiteTexture().get(), RectF{0, 0, 8, 8}, RectF{0, 0, 1, 1}, Color{1, 1, 1, 0});
    list.AddQuad(nullptr, RectF{2, 2, 2, 2}, RectF{0, 0, 1, 1}, Color{0, 0, 1, 1});
    renderer.Render(list);
    EXPECT_EQ(renderer.LastDrawCalls(), 1);
    SDL_Surface* shown = renderer.ReadPixels();
    EXPECT_EQ(PixelAt(shown, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(shown, 2, 2), 0xFF0000FFu);
    SDL_FreeSurface(shown);
}

TEST(Renderer, ScreenshotRoundTripsThroughPng) {
    Renderer renderer(RendererOptions{RenderMode::Offscreen, 20, 10});
    DrawList list;
    list.AddQuad(nullptr, RectF{0, 0, 10, 10}, RectF{0, 0, 1, 1}, Color::FromRgba8(0x12, 0x34, 0x56));
    renderer.Render(list);
    auto path = (std::filesystem::temp_directory_path() / "render_roundtrip.png").string();
    renderer.SaveScreenshot(path);
    auto texture = renderer.LoadTexture(path);
    EXPECT_EQ(texture->Width(), 20);
    EXPECT_EQ(texture->Height(), 10);
    std::filesystem::remove(path);

    EXPECT_THROW(renderer.LoadTexture("/nonexistent.png"), TextureLoadError);
    EXPECT_THROW(renderer.LoadTextureFromMemory("not a picture"), TextureLoadError);
}

TEST(Renderer, ALoadedPictureKeepsItsAlphaWhateverItsPixelFormat) {
    Renderer renderer(RendererOptions{RenderMode::Offscreen, 8, 8});
    struct Case {
        const char* what;
        Uint32 format;
        bool opaque;
    };
    for (const Case& c : {Case{"RGBA", SDL_PIXELFORMAT_RGBA32, false}, Case{"ARGB", SDL_PIXELFORMAT_ARGB8888, false},
                          Case{"RGB", SDL_PIXELFORMAT_RGB24, true}}) {
        // Four columns of alpha 0, 85, 170 and 255 (all opaque for RGB).
        SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                static_cast<Uint32*>(rgba->pixels)[y * (rgba->pitch / 4) + x] =
                    SDL_MapRGBA(rgba->format, 200, 100, 50, static_cast<Uint8>(85 * x));
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(rgba, c.format, 0);
        SDL_FreeSurface(rgba);
        auto path = (std::filesystem::temp_directory_path() / (std::string("alpha_") + c.what + ".png")).string();
        ASSERT_EQ(IMG_SavePNG(picture, path.c_str()), 0);
        SDL_FreeSurface(picture);
        auto texture = renderer.LoadTexture(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(texture->Alpha()) << c.what;
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(texture->Alpha()->At(x, 1), c.opaque ? 255 : 85 * x) << c.what << " column " << x;
    }
}

TEST(Renderer, HeadlessKeepsSizesAndDrawsNothing) {
    Renderer renderer(RendererOptions{RenderMode::Headless, 1080, 2340});
    EXPECT_FALSE(renderer.CanDraw());
    EXPECT_EQ(renderer.ScreenWidth(), 1080);
    EXPECT_EQ(renderer.WhiteTexture()->Width(), 1);
    EXPECT_EQ(renderer.WhiteTexture()->Handle(), nullptr);
    EXPECT_THROW(renderer.SaveScreenshot("/tmp/never.png"), RenderError);
}

TEST(Renderer, TexturesOutlivingTheRendererForgetTheirHandle) {
    std::shared_ptr<Texture> kept;
    {
        Renderer renderer(RendererOptions{RenderMode::Offscreen, 4, 4});
        kept = renderer.WhiteTexture();
        EXPECT_NE(kept->Handle(), nullptr);
    }
    EXPECT_EQ(kept->Handle(), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Rectangles take SDL's copy path and everything else its triangle path; both must put the
// same picture on the screen.
TEST(Renderer, RectanglesAndTrianglesDrawTheSamePixels) {
    Renderer renderer(RendererOptions{RenderMode::Offscreen, 8, 8});
    DrawList quad;
    quad.AddQuad(nullptr, RectF{2, 2, 4, 4}, RectF{0, 0, 1, 1}, Color{0, 1, 0, 1});
    renderer.Render(quad);
    SDL_Surface* copied = renderer.ReadPixels();

    // The same rectangle as two triangles in an order the copy path does not take.
    DrawList triangles;
    Color green{0, 1, 0, 1};
    const DrawVertex v[4] = {MakeVertex({2, 2}, green, 0, 0), MakeVertex({6, 6}, green, 1, 1),
                             MakeVertex({6, 2}, green, 1, 0), MakeVertex({2, 6}, green, 0, 1)};
    const int indices[6] = {0, 2, 1, 0, 1, 3};
    triangles.AddTriangles(nullptr, v, 4, indices, 6);
    renderer.Render(triangles);
    SDL_Surface* drawn = renderer.ReadPixels();
    EXPECT_EQ(std::memcmp(copied->pixels, drawn->pixels, static_cast<size_t>(copied->pitch) * copied->h), 0);
    SDL_FreeSurface(copied);
    SDL_FreeSurface(drawn);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// SDL's dummy video driver opens windows without a display, so the windowed path (window,
// its renderer, reading back the frame) runs here too.
TEST(Renderer, WindowedModeDrawsAndTakesScreenshots) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::unique_ptr<Renderer> renderer;
    try {
        renderer = std::make_unique<Renderer>(RendererOptions{RenderMode::Windowed, 72, 128, "test"});
    } catch (const RenderError& e) {
        GTEST_SKIP() << e.what();
    }
    EXPECT_NE(renderer->Window(), nullptr);
    EXPECT_GT(renderer->ScreenWidth(), 0);
    DrawList list;
    list.AddQuad(nullptr, RectF{0, 0, 10, 10}, RectF{0, 0, 1, 1}, Color{1, 0, 0, 1});
    renderer->Render(list);
    SDL_Surface* pixels = renderer->ReadPixels();
    EXPECT_EQ(PixelAt(pixels, 5, 5), 0xFFFF0000u);
    SDL_FreeSurface(pixels);
}

}  // namespace
}  // namespace engine
