// A ranking list scrolling at a steady 600 canvas units a second, offscreen at 720x1280:
// 500 and 5,000 rows through the recycling list view, against a canvas that holds only the
// rows one screen shows, and against the 500 rows built as children of a layout group (how
// pages built lists before). Each row is a shop or ranking row: a picture, a name, an amount
// and a button with its label. Reports frame CPU (the benchmark's time, one frame an
// iteration: update, layout and the offscreen render), draw calls, the bytes of live textures
// and the rows made.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"

namespace {

using namespace engine;

constexpr float kRowHeight = 120;
constexpr float kViewHeight = 1080;  // nine rows
constexpr float kStepPerFrame = 10;  // 600 units a second at 60 frames a second

RectTransform& RectOf(GameObject& object) {
    return *dynamic_cast<RectTransform*>(&object.GetTransform());
}

GameObject& MakeRect(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    auto object = GameObject::Create(name, parent);
    auto& rect = *object->AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return *object;
}

Text& MakeLabel(const std::string& name, GameObject& parent, Vec2 position, Vec2 size, int fontSize) {
    auto& label = *MakeRect(name, parent, {0, 0.5f}, {0, 0.5f}, position, size).AddComponent<Text>();
    label.fontSize = fontSize;
    label.color = Color::FromRgba8(0x5A, 0x3A, 0x1A);
    label.horizontalOverflow = HorizontalWrapMode::Overflow;
    label.alignment = TextAnchor::MiddleLeft;
    label.raycastTarget = false;
    return label;
}

// One row, 720 x 120, with its texts for `index`.
GameObject& MakeRow(GameObject& parent, const std::shared_ptr<Sprite>& icon) {
    auto& row = MakeRect("Item", parent, {0.5f, 1}, {0.5f, 1}, {0, 0}, {720, kRowHeight});
    row.AddComponent<Image>()->color = Color::FromRgba8(0xFF, 0xF7, 0xE6);
    MakeRect("Icon", row, {0, 0.5f}, {0, 0.5f}, {24, 0}, {96, 96}).AddComponent<Image>()->sprite = icon;
    MakeLabel("Name", row, {140, 20}, {320, 44}, 32);
    MakeLabel("Amount", row, {140, -28}, {320, 36}, 26);
    auto& button = MakeRect("Button", row, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {160, 72});
    button.AddComponent<Image>()->color = Color::FromRgba8(0xFF, 0x9A, 0x1F);
    button.AddComponent<Button>();
    auto& caption = MakeLabel("Label", button, {36, 0}, {100, 44}, 32);
    caption.color = Color{1, 1, 1, 1};
    caption.SetText("兑换");
    return row;
}

void FillRow(GameObject& row, int index) {
    row.Find("Name")->GetComponent<Text>()->SetText("第" + std::to_string(index + 1) + "名 果园玩家" +
                                                    std::to_string(index * 7919 % 10000));
    row.Find("Amount")->GetComponent<Text>()->SetText(std::to_string((index * 37) % 500 + 1) + "元");
}

struct ListScreen {
    enum class Kind { Recycling, VisibleRowsOnly, LayoutGroup };

    Application app;
    UISystem* ui = nullptr;
    std::shared_ptr<GameObject> canvas;
    ScrollRect* scroll = nullptr;
    RecyclingListView* list = nullptr;
    RectTransform* content = nullptr;

    ListScreen(Kind kind, int rows) {
        UISystemOptions options;
        options.renderer = RendererOptions{RenderMode::Offscreen, 720, 1280};
        options.renderer.clearColor = Color::FromRgba8(0xA8, 0xDB, 0x6A);
        ui = &UISystem::Install(app, options);
        RegisterUiComponentTypes(ComponentRegistry::Install(app));

        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<GraphicRaycaster>();

        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(pixels, nullptr, 0xFF6BBF3Bu);
        auto icon = Sprite::FromTexture(ui->GetRenderer().CreateTexture(pixels), "icon");
        SDL_FreeSurface(pixels);

        auto& view = MakeRect("List", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, kViewHeight});
        view.AddComponent<RectMask2D>();
        auto& body = MakeRect("Content", view, {0.5f, 1}, {0.5f, 1}, {0, 0}, {720, 0});
        content = &RectOf(body);
        auto scrollRect = view.AddComponent<ScrollRect>();
        scrollRect->content = std::static_pointer_cast<RectTransform>(content->SharedFromThis<Component>());
        scrollRect->horizontal = false;
        scroll = scrollRect.get();

        switch (kind) {
            case Kind::Recycling: {
                MakeRow(body, icon);
                list = view.AddComponent<RecyclingListView>().get();
                list->InitListView(rows, [](RecyclingListView& l, int index) {
                    ListViewItem* item = l.NewListViewItem("Item");
                    FillRow(item->GetGameObject(), index);
                    return item;
                });
                break;
            }
            case Kind::VisibleRowsOnly:
            case Kind::LayoutGroup: {
                auto group = body.AddComponent<VerticalLayoutGroup>();
                group->childControlHeight = false;
                group->childForceExpandHeight = false;
                body.AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
                for (int i = 0; i < rows; ++i) FillRow(MakeRow(body, icon), i);
                break;
            }
        }
        app.RunFrames(3);  // the first frames rasterise the labels
    }

    // One frame, the content a step further (back to the top at the end).
    void Frame() {
        Vec2 at = content->AnchoredPosition();
        float end = content->Rect().h - kViewHeight;
        at.y = at.y + kStepPerFrame > end ? 0 : at.y + kStepPerFrame;
        scroll->ScrollTo(at, false);
        app.RunFrames(1);
    }
};

void Report(benchmark::State& state, ListScreen& screen) {
    state.counters["draw_calls"] = screen.ui->GetRenderer().LastDrawCalls();
    state.counters["texture_MB"] = static_cast<double>(screen.ui->GetRenderer().TextureBytes()) / (1024.0 * 1024.0);
    int rows = 0;
    for (const auto& child : screen.content->GetGameObject().Children()) rows += child->ActiveSelf() ? 1 : 0;
    state.counters["rows_made"] = screen.list ? screen.list->MadeItemCount() : rows;
}

void BM_RecyclingListScrolling(benchmark::State& state) {
    ListScreen screen(ListScreen::Kind::Recycling, static_cast<int>(state.range(0)));
    for (auto _ : state) screen.Frame();
    Report(state, screen);
}
BENCHMARK(BM_RecyclingListScrolling)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The rows of one screen (nine, and the tenth that scrolls in), scrolling within themselves.
void BM_VisibleRowsOnlyScrolling(benchmark::State& state) {
    ListScreen screen(ListScreen::Kind::VisibleRowsOnly, 10);
    for (auto _ : state) screen.Frame();
    Report(state, screen);
}
BENCHMARK(BM_VisibleRowsOnlyScrolling)->Unit(benchmark::kMillisecond);

// Every row made up front under a layout group, as pages built long lists before.
void BM_LayoutGroupListScrolling(benchmark::State& state) {
    ListScreen screen(ListScreen::Kind::LayoutGroup, static_cast<int>(state.range(0)));
    for (auto _ : state) screen.Frame();
    Report(state, screen);
}
BENCHMARK(BM_LayoutGroupListScrolling)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
