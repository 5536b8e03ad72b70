// The display: a resizable portrait window, an offscreen software surface in memory (same
// pixels on every run, no display needed) or nothing at all (headless). It uploads textures,
// draws a frame's DrawList and writes screenshots. Registered as a service of the
// Application; main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

union SDL_Event;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Vertex;

namespace engine {

enum class RenderMode { Windowed, Offscreen, Headless };

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RendererOptions {
    RenderMode mode = RenderMode::Offscreen;
    // The design size. A window opens at this size scaled down to fit the desktop; the
    // offscreen and headless screens are exactly this size.
    int width = 720;
    int height = 1280;
    std::string title = "Orchard";
    Color clearColor{0, 0, 0, 1};
};

namespace detail {
struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    // Pixels of the live textures made by this renderer, at four bytes a pixel.
    long long textureBytes = 0;
    // Counts textures made and freed: a draw list naming the same SDL texture handles as the
    // frame on the screen may still mean other pixels when a handle was freed and reused.
    std::uint64_t textureChanges = 0;
};
}  // namespace detail

class Renderer {
public:
    // Throws RenderError when the window or surface cannot be made.
    explicit Renderer(RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderMode Mode() const { return m_Options.mode; }
    // The window's title (kept in every mode, so that it can be checked headless).
    const std::string& Title() const { return m_Options.title; }
    bool CanDraw() const { return m_Context->renderer != nullptr; }
    // The drawable size in pixels (the window's current size when windowed).
    int ScreenWidth() const;
    int ScreenHeight() const;
    // Offscreen and headless: change the simulated screen. Windowed: resize the window.
    void SetScreenSize(int width, int height);
    SDL_Window* Window() const { return m_Window; }
    uint32_t WindowId() const;

    // Textures; throw TextureLoadError with the path or reason.
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    std::shared_ptr<Texture> LoadTextureFromMemory(std::string_view bytes, const std::string& what = "picture");
    // Takes a copy of the surface's pixels; the caller keeps the surface.
    std::shared_ptr<Texture> CreateTexture(SDL_Surface* surface);
    // A 1x1 opaque white texture, for flat colour through textured paths.
    const std::shared_ptr<Texture>& WhiteTexture();

    // Clears to `background` (the clear colour when none is given), draws the list and shows
    // the result. Does nothing headless. A list that draws exactly what is on the screen
    // already (the same triangles, colours and textures over the same background, at the same
    // size) is not drawn again: a screen where nothing changes costs no drawing.
    void Render(const DrawList& list, std::optional<Color> background = std::nullopt);
    // Makes the next Render draw whatever its list: the window's pixels were lost (exposed,
    // resized, restored) or something outside the list changed them. Any thread.
    void Invalidate() { m_MustDraw.store(true, std::memory_order_relaxed); }
    // Frames drawn and shown, and frames left as they were on the screen.
    long long FramesDrawn() const { return m_FramesDrawn; }
    long long FramesUnchanged() const { return m_FramesUnchanged; }
    void SetClearColor(Color color) { m_Options.clearColor = color; }

    // Writes what was last rendered as PNG. Throws RenderError headless or on failure.
    void SaveScreenshot(const std::string& path);
    // The last frame's pixels as a new ARGB8888 surface (caller frees), for comparisons.
    SDL_Surface* ReadPixels();

    // Draw calls and triangles of the last Render.
    int LastDrawCalls() const { return m_LastDrawCalls; }
    // The memory of the textures alive now (four bytes a pixel), for the benchmarks.
    long long TextureBytes() const { return m_Context->textureBytes; }

private:
    void CreateOffscreenSurface(int width, int height);
    std::shared_ptr<Texture> UploadAndFree(SDL_Surface* surface);
    void Draw(const DrawList& list, const Color& background);
    // Whether the screen shows exactly what drawing `list` over `background` would give.
    bool ShowsAlready(const DrawList& list, const Color& background) const;
    void RememberShown(const DrawList& list, const Color& background);
    static int WatchWindowEvents(void* renderer, SDL_Event* event);
    void DrawCommandGeometry(SDL_Renderer* renderer, const DrawCommand& command, const SDL_Vertex* vertices,
                             int vertexCount, const int* indices);

    RendererOptions m_Options;
    std::shared_ptr<detail::RenderContext> m_Context;
    SDL_Window* m_Window = nullptr;
    SDL_Surface* m_Surface = nullptr;  // offscreen target
    bool m_OwnsVideo = false;
    std::shared_ptr<Texture> m_White;
    int m_LastDrawCalls = 0;
    // The list of the last Render; its owner keeps it until it builds the next frame.
    const DrawList* m_LastList = nullptr;
    // The indices of the current run of triangles as handed to SDL.
    std::vector<int> m_RunIndices;
    Color m_LastBackground;
    // What the screen shows, for ShowsAlready.
    struct ShownFrame {
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
        std::vector<DrawCommand> commands;
        Color background;
        int width = 0, height = 0;
        std::uint64_t textureChanges = 0;
    };
    ShownFrame m_Shown;
    std::atomic<bool> m_MustDraw{true};
    bool m_WatchingWindow = false;
    long long m_FramesDrawn = 0;
    long long m_FramesUnchanged = 0;
};

}  // namespace engine
