// Frame cost of 20 round avatars, offscreen at 720x1280: the square avatar picture seen
// through a round picture mask, against the same 20 pictures drawn square without masks.
// Reports frame CPU (one frame an iteration: update, layout and the offscreen render), draw
// calls and the triangles the frame hands the renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

// Joined to the file names below by plain concatenation, so the trailing slash is needed.
const std::string kArt = std::string(ORCHARD_SOURCE_DIR) + "/assets/addressable/Assets/Orchard/Common/Textures/";

// Builds the whole scene in its constructor, so a benchmark that creates it before its timing loop
// leaves loading and set-up out of the measured time.
struct AvatarScreen {
    engine::Application app;
    engine::UISystem* ui = nullptr;

    explicit AvatarScreen(bool masked) {
        engine::UISystemOptions options;
        options.renderer = engine::RendererOptions{engine::RenderMode::Offscreen, 720, 1280};
        ui = &engine::UISystem::Install(app, options);
        auto avatar = engine::Sprite::FromTexture(ui->GetRenderer().LoadTexture(kArt + "default_avatar.png"));
        auto round = engine::Sprite::FromTexture(ui->GetRenderer().LoadTexture(kArt + "avatar_mask.png"));
        auto canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {720, 1280};
        auto place = [](engine::GameObject& object, engine::Vec2 position) {
            auto* rect = object.AddComponent<engine::RectTransform>().get();
            rect->SetSizeDelta({120, 120});
            rect->SetAnchoredPosition(position);
        };
        // Lays the heads out in four columns and five rows, 160 apart across and 200 down, so the
        // 120-wide squares leave gaps. For i = 7 the column is 3 and the row 1, which gives x =
        // -240 + 480 = 240 and y = 400 - 200 = 200.
        for (int i = 0; i < 20; ++i) {
            engine::Vec2 position{-240.0f + 160.0f * static_cast<float>(i % 4),
                                  400.0f - 200.0f * static_cast<float>(i / 4)};
            auto head = engine::GameObject::Create("Head" + std::to_string(i), *canvas);
            place(*head, position);
            engine::GameObject* holder = head.get();
            // In the masked case the head carries the round picture and the mask, and the avatar
            // moves to a child of the same size centred on it. Otherwise the head holds the avatar
            // itself, so both cases show 20 avatars at the same places.
            if (masked) {
                head->AddComponent<engine::Image>()->sprite = round;
                head->AddComponent<engine::Mask>()->showMaskGraphic = false;
                auto picture = engine::GameObject::Create("Picture", *head);
                place(*picture, {0, 0});
                holder = picture.get();
            }
            holder->AddComponent<engine::Image>()->sprite = avatar;
        }
        m_Canvas = canvas;
        // These frames run before the timing loop starts, which keeps first-frame work out of the
        // results.
        app.RunFrames(2);
    }

    // Keeps the canvas owned after the constructor returns. Members are destroyed in reverse
    // order, so this reference is dropped before app goes.
    std::shared_ptr<engine::GameObject> m_Canvas;
};

void Frame(benchmark::State& state) {
    AvatarScreen screen(state.range(0) != 0);
    for (auto _ : state) {
        screen.ui->GetRenderer().Invalidate();  // drawn again, though nothing moved
        screen.app.RunFrames(1);
    }
    // Both counters are read once after the loop and so describe the last frame, not an average.
    // Three indices make a triangle: 120 indices would be reported as 40.
    state.counters["draw_calls"] = screen.ui->GetRenderer().LastDrawCalls();
    state.counters["triangles"] = static_cast<double>(screen.ui->LastDrawList().Indices().size() / 3);
}

}  // namespace

BENCHMARK(Frame)->ArgName("masked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
