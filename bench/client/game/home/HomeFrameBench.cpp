// Frame cost of the home screen in a steady state: the client, booted offscreen against the
// reference server on loopback, past the loading page and its first answers, with the cows,
// the tree and the drops moving. One frame is update, layout and the offscreen render at
// 720x1280. The floor is a bare SDL2 program that draws the same draw list (the same
// triangles, colours, clips and texture sizes) into the same kind of software surface.
// Also counts the heap allocations of a steady frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/support/FrameMeasure.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/game/home/GameUIView.h"
#include "client/startup/ClientHost.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/json/Json.h"
#include "engine/net/HttpClient.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"
#include "tests/support/LoopbackDevServer.h"

namespace {

// The client on the home screen of a new player, every start-up answer in.
struct HomeScreen {
    devserver::test::LoopbackDevServer server{"orchard-bench-home-"};
    std::unique_ptr<ClientHost> host;

    HomeScreen() {
        const auto settings = server.Folder() / "client-settings.json";
        engine::Json document = {{"SERVER_URL", server.BaseUrl()},
                                 {"SERVER_TIME_URL", server.BaseUrl() + "/v1/now"},
                                 {"SIGN_KEY", server.Config().signKey},
                                 {"AES_KEY", server.Config().aesKey}};
        std::ofstream(settings) << engine::DumpIndented(document);
        ClientHostOptions options;
        options.mode = ClientMode::Offscreen;
        options.settingsFile = settings;
        options.dataFolder = server.Folder() / "client";
        options.assetsFolder = std::filesystem::path(ORCHARD_SOURCE_DIR) / "assets";
        host = std::make_unique<ClientHost>(options);
        LocalStorage::IsPrivacyAgree().SetValue(true);
        host->Boot();
        // Content loads and requests run on real time while the manual clock races ahead.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto& app = host->App();
        while (app.Scenes().ActiveScene().Name() != "GameScene" || !GameUIView::Find() ||
               engine::HttpClient::Current().InFlight() > 0) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the home screen never came");
            app.RunFrames(1);
        }
        // Past the page's start, its refreshes and the first animations' first loops.
        for (int i = 0; i < 240; ++i) {
            app.RunFrames(1);
            while (engine::HttpClient::Current().InFlight() > 0) app.RunFrames(1);
        }
    }

    engine::UISystem& Ui() { return *host->App().Services().Find<engine::UISystem>(); }
};

// The whole frame, drawn every time (a frame identical to the one shown would not be drawn;
// here the cows and drops move, so it always differs anyway).
void BM_HomeScreenFrame(benchmark::State& state) {
    HomeScreen home;
    engine::UISystem& ui = home.Ui();
    bench::MeasureFrames(state, [&] {
        ui.GetRenderer().Invalidate();
        home.host->App().RunFrames(1);
    });
    state.counters["draw_calls"] = ui.GetRenderer().LastDrawCalls();
    state.counters["triangles"] = static_cast<double>(ui.LastDrawList().Indices().size() / 3);
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

// The same list drawn as a bare program would draw it: its own software renderer on a
// 720x1280 surface, one texture of the same size for each texture the list uses, its
// rectangles blitted with SDL_RenderCopyExF and everything else (turned pictures, text runs
// that are not whole-texel copies, particles) handed to SDL_RenderGeometry, under the
// same clip rectangles. Working out which quads are rectangles is done once, before timing:
// a hand-written program knows its own scene.
struct BareReplay {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    struct Op {
        SDL_Texture* texture = nullptr;
        const SDL_Rect* clip = nullptr;
        bool copy = false;
        SDL_Rect src{};
        SDL_FRect dst{};
        SDL_Color color{};
        std::vector<SDL_Vertex> vertices;  // a geometry run, its indices counted from 0
        std::vector<int> indices;
    };
    std::vector<SDL_Rect> clips;
    std::vector<Op> ops;
    std::vector<SDL_Texture*> textures;

    explicit BareReplay(const engine::DrawList& list) {
        target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.Vertices().data());
        const std::vector<int>& indices = list.Indices();
        std::map<SDL_Texture*, SDL_Texture*> mine;
        clips.reserve(list.Commands().size());
        for (const engine::DrawCommand& command : list.Commands()) {
            SDL_Texture* texture = nullptr;
            if (command.texture) {
                auto& copy = mine[command.texture];
                if (!copy) copy = MakeTextureLike(command.texture);
                texture = copy;
            }
            const SDL_Rect* clip = nullptr;
            if (command.clipped) {
                clips.push_back(SDL_Rect{command.clipX, command.clipY, command.clipW, command.clipH});
                clip = &clips.back();
            }
            const int end = command.firstIndex + command.indexCount;
            int runStart = command.firstIndex;
            auto flush = [&](int upTo) {
                if (upTo <= runStart) return;
                Op op;
                op.texture = texture;
                op.clip = clip;
                int low = static_cast<int>(list.Vertices().size()), high = -1;
                for (int i = runStart; i < upTo; ++i) {
                    low = std::min(low, indices[i]);
                    high = std::max(high, indices[i]);
                }
                op.vertices.assign(vertices + low, vertices + high + 1);
                for (int i = runStart; i < upTo; ++i) op.indices.push_back(indices[i] - low);
                ops.push_back(std::move(op));
            };
            for (int at = command.firstIndex; at + 6 <= end; at += 6) {
                Op op;
                if (!AsRectangle(vertices, &indices[at], texture, op)) continue;
                flush(at);
                runStart = at + 6;
                op.texture = texture;
                op.clip = clip;
                ops.push_back(std::move(op));
            }
            flush(end);
        }
    }
    ~BareReplay() {
        for (auto* texture : textures) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }

    // An axis-aligned quad of one colour whose picture rectangle is whole texels.
    static bool AsRectangle(const SDL_Vertex* vertices, const int* six, SDL_Texture* texture, Op& op) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
        const SDL_Color color = vertices[six[0]].color;
        for (int k = 0; k < 6; ++k) {
            const SDL_Vertex& v = vertices[six[k]];
            if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a) {
                return false;
            }
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
            u0 = std::min(u0, v.tex_coord.x), u1 = std::max(u1, v.tex_coord.x);
            v0 = std::min(v0, v.tex_coord.y), v1 = std::max(v1, v.tex_coord.y);
        }
        for (int k = 0; k < 6; ++k) {
            const SDL_FPoint p = vertices[six[k]].position;
            if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;  // turned
        }
        op.copy = true;
        op.color = color;
        op.dst =
            SDL_FRect{std::floor(x0), std::floor(y0), std::floor(x1) - std::floor(x0), std::floor(y1) - std::floor(y0)};
        if (texture) {
            int tw = 0, th = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
            op.src =
                SDL_Rect{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                         static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
        }
        return op.dst.w > 0 && op.dst.h > 0;
    }

    SDL_Texture* MakeTextureLike(SDL_Texture* original) {
        int w = 0, h = 0;
        SDL_QueryTexture(original, nullptr, nullptr, &w, &h);
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // Opaque, as the inside of most pictures is; blending stays on, as for the pictures.
        SDL_FillRect(pixels, nullptr, 0xFF4CAF50u);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(pixels);
        textures.push_back(texture);
        return texture;
    }

    void DrawFrame() {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 168, 219, 106, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect* clip = nullptr;
        for (const Op& op : ops) {
            if (op.clip != clip) SDL_RenderSetClipRect(renderer, op.clip);
            clip = op.clip;
            if (!op.copy) {
                SDL_RenderGeometry(renderer, op.texture, op.vertices.data(), static_cast<int>(op.vertices.size()),
                                   op.indices.data(), static_cast<int>(op.indices.size()));
            } else if (op.texture) {
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                SDL_RenderCopyExF(renderer, op.texture, &op.src, &op.dst, 0, nullptr, SDL_FLIP_NONE);
            } else {
                SDL_SetRenderDrawColor(renderer, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRectF(renderer, &op.dst);
            }
        }
        SDL_RenderPresent(renderer);
    }
};

void BM_BareSdlDrawsTheHomeList(benchmark::State& state) {
    HomeScreen home;
    BareReplay bare(home.Ui().LastDrawList());
    for (auto _ : state) bare.DrawFrame();
    state.counters["draw_calls"] = static_cast<double>(bare.ops.size());
}
BENCHMARK(BM_BareSdlDrawsTheHomeList)->Unit(benchmark::kMicrosecond);

}  // namespace
