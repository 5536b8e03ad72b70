// Frame cost of a list screen through the engine: a canvas of 200 icons and 200 labels in
// the same places as the bare SDL2 program of bench/engine/render, drawn offscreen at
// 720x1280. Also counts heap allocations in a steady frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/FrameMeasure.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera2D.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace {

constexpr int kRows = 200;

struct ListScreen {
    engine::Application app;
    engine::UISystem* ui = nullptr;

    explicit ListScreen(bool withWorld = false, bool withGroups = false) {
        engine::UISystemOptions options;
        options.renderer = engine::RendererOptions{engine::RenderMode::Offscreen, 720, 1280};
        options.renderer.clearColor = engine::Color{1, 1, 1, 1};
        ui = &engine::UISystem::Install(app, options);

        auto canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::CanvasScaler>();

        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(pixels, nullptr, 0xFF4CAF50u);
        auto icon = engine::Sprite::FromTexture(ui->GetRenderer().CreateTexture(pixels), "icon");
        SDL_FreeSurface(pixels);

        for (int i = 0; i < kRows; ++i) {
            float x = static_cast<float>((i % 8) * 90);
            float y = static_cast<float>((i / 8) * 51);
            auto row = engine::GameObject::Create("Row", *canvasObject);
            auto& rowRect = *row->AddComponent<engine::RectTransform>();
            rowRect.SetAnchors({0, 1}, {0, 1});
            rowRect.SetPivot({0, 1});
            rowRect.SetSizeDelta({90, 51});
            rowRect.SetAnchoredPosition({x, -y});

            auto iconObject = engine::GameObject::Create("Icon", *row);
            auto& iconRect = *iconObject->AddComponent<engine::RectTransform>();
            iconRect.SetSizeDelta({48, 48});
            iconRect.SetAnchors({0, 1}, {0, 1});
            iconRect.SetPivot({0, 1});
            iconRect.SetAnchoredPosition({21, 0});
            iconObject->AddComponent<engine::Image>()->sprite = icon;

            auto labelObject = engine::GameObject::Create("Label", *row);
            auto& labelRect = *labelObject->AddComponent<engine::RectTransform>();
            labelRect.SetSizeDelta({90, 30});
            labelRect.SetAnchors({0, 1}, {0, 1});
            labelRect.SetPivot({0, 1});
            labelRect.SetAnchoredPosition({0, -24});
            auto label = labelObject->AddComponent<engine::Text>();
            label->SetText("奖励 " + std::to_string(i) + " 元");
            label->fontSize = 24;
            label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
            label->color = engine::Color::FromRgba8(40, 40, 40);
            label->raycastTarget = false;
        }
        if (withWorld) {
            // A camera and 20 sprites behind the canvas, as the game scene has.
            engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera2D>();
            for (int i = 0; i < 20; ++i) {
                auto sprite = engine::GameObject::Create("Sprite");
                sprite->GetTransform().SetLocalPosition(
                    engine::Vector3{static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 2, 0});
                auto renderer = sprite->AddComponent<engine::SpriteRenderer>();
                renderer->sprite = icon;
                renderer->sortingOrder = i % 3;
            }
        }
        if (withGroups) {
            // Two skeletons of 10 parts in the world and a shower of 50 particles under a UI
            // icon, each a sorting group, as the home screen's cows and kettle are.
            for (int g = 0; g < 2; ++g) {
                auto cow = engine::GameObject::Create("Cow");
                cow->AddComponent<engine::SortingGroup>()->sortingOrder = g;
                for (int i = 0; i < 10; ++i) {
                    auto part = engine::GameObject::Create("part", *cow);
                    part->GetTransform().SetLocalPosition(engine::Vector3{0.1f * i, 0, 0});
                    auto renderer = part->AddComponent<engine::SpriteRenderer>();
                    renderer->sprite = icon;
                    renderer->sortingOrder = i;
                }
            }
            auto shower = engine::GameObject::Create("shower", *canvasObject);
            shower->AddComponent<engine::SortingGroup>();
            for (int i = 0; i < 50; ++i) {
                auto drop = engine::GameObject::Create("particle", *shower);
                drop->GetTransform().SetLocalPosition(engine::Vector3{0.05f * i, -0.03f * i, 0});
                drop->AddComponent<engine::SpriteRenderer>()->sprite = icon;
            }
        }
        app.RunFrames(3);  // first frames rasterise the labels
    }
};

// Builds the frame and draws it, though it is the one on the screen already.
void RenderAgain(ListScreen& screen) {
    screen.ui->GetRenderer().Invalidate();
    screen.ui->RenderFrame();
}

// The whole frame: update, layout and the offscreen render, drawn every time as when the
// list scrolls (a frame identical to the one on the screen would not be drawn at all).
void BM_CanvasFrameOf200ImagesAnd200Texts(benchmark::State& state) {
    ListScreen screen;
    bench::MeasureFrames(state, [&] {
        screen.ui->GetRenderer().Invalidate();
        screen.app.RunFrames(1);
    });
    state.counters["draw_calls"] = screen.ui->GetRenderer().LastDrawCalls();
}
BENCHMARK(BM_CanvasFrameOf200ImagesAnd200Texts)->Unit(benchmark::kMicrosecond);

// The same screen with nothing changing: the frame is built and found to be the one shown.
void BM_CanvasFrameWithNothingChanged(benchmark::State& state) {
    ListScreen screen;
    engine::Renderer& renderer = screen.ui->GetRenderer();
    long long drawnBefore = renderer.FramesDrawn();
    bench::MeasureFrames(state, [&] { screen.app.RunFrames(1); });
    state.counters["frames_drawn"] = static_cast<double>(renderer.FramesDrawn() - drawnBefore);
}
BENCHMARK(BM_CanvasFrameWithNothingChanged)->Unit(benchmark::kMicrosecond);

// The UI system's own share: layout, building the draw list and the software render.
void BM_CanvasLayoutAndRenderOnly(benchmark::State& state) {
    ListScreen screen;
    bench::MeasureFrames(state, [&] { RenderAgain(screen); });
}
BENCHMARK(BM_CanvasLayoutAndRenderOnly)->Unit(benchmark::kMicrosecond);

// The same with a 2D world of sprites under a camera drawn first.
void BM_WorldAndCanvasLayoutAndRender(benchmark::State& state) {
    ListScreen screen(true);
    bench::MeasureFrames(state, [&] { RenderAgain(screen); });
}
BENCHMARK(BM_WorldAndCanvasLayoutAndRender)->Unit(benchmark::kMicrosecond);

// The same with two skeleton-sized sorting groups in the world and a particle group under
// the canvas.
void BM_WorldGroupsAndCanvasLayoutAndRender(benchmark::State& state) {
    ListScreen screen(true, true);
    bench::MeasureFrames(state, [&] { RenderAgain(screen); });
}
BENCHMARK(BM_WorldGroupsAndCanvasLayoutAndRender)->Unit(benchmark::kMicrosecond);

}  // namespace
