// The floor for drawing a list screen: a bare SDL2 program that draws 200 icons and 200
// pre-rendered labels with SDL_RenderCopy into the same 720x1280 software surface the
// offscreen client uses. The UI canvas benchmark draws the same list through the engine.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"

namespace {

constexpr int kRows = 200;

struct BareScene {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* icon = nullptr;
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_Rect> labelRects;

    BareScene() {
        target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        SDL_Surface* iconPixels = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(iconPixels, nullptr, 0xFF4CAF50u);
        icon = SDL_CreateTextureFromSurface(renderer, iconPixels);
        SDL_SetTextureBlendMode(icon, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(iconPixels);

        engine::FontLibrary fonts;
        TTF_Font* face = fonts.Get(24, false, false).faces.front()->Use();
        for (int i = 0; i < kRows; ++i) {
            std::string text = "奖励 " + std::to_string(i) + " 元";
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{40, 40, 40, 255});
            labels.push_back(SDL_CreateTextureFromSurface(renderer, rendered));
            labelRects.push_back(SDL_Rect{0, 0, rendered->w, rendered->h});
            SDL_FreeSurface(rendered);
        }
    }
    ~BareScene() {
        for (auto* label : labels) SDL_DestroyTexture(label);
        SDL_DestroyTexture(icon);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }

    void DrawFrame() {
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < kRows; ++i) {
            // Eight columns of 25 rows, so everything lands on the screen.
            int x = (i % 8) * 90;
            int y = (i / 8) * 51;
            SDL_Rect iconRect{x + 21, y, 48, 48};
            SDL_RenderCopy(renderer, icon, nullptr, &iconRect);
            SDL_Rect labelRect{x, y + 24, labelRects[i].w, labelRects[i].h};
            SDL_RenderCopy(renderer, labels[i], nullptr, &labelRect);
        }
        SDL_RenderPresent(renderer);
    }
};

void BM_BareSdlDrawsTheList(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.DrawFrame();
}
BENCHMARK(BM_BareSdlDrawsTheList)->Unit(benchmark::kMicrosecond);

}  // namespace
