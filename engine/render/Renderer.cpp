#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));
static_assert(sizeof(DrawVertex) == 4 * sizeof(float) + 4, "frames are compared byte for byte");

namespace {

std::string SdlError() {
    return SDL_GetError();
}

// Window size for a portrait design on this desktop: the design size, scaled down to fit
// the usable display area with a margin.
void FitToDesktop(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    double scale = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.95 / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
}

}  // namespace

Renderer::Renderer(RendererOptions options)
    : m_Options(std::move(options)), m_Context(std::make_shared<detail::RenderContext>()) {
    switch (m_Options.mode) {
        case RenderMode::Headless:
            break;
        case RenderMode::Offscreen:
            CreateOffscreenSurface(m_Options.width, m_Options.height);
            break;
        case RenderMode::Windowed: {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw RenderError("cannot open the display: " + SdlError());
            m_OwnsVideo = true;
            int width = m_Options.width;
            int height = m_Options.height;
            FitToDesktop(width, height);
            m_Window = SDL_CreateWindow(m_Options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE);
            if (!m_Window) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                throw RenderError("cannot open the window: " + SdlError());
            }
            m_Context->renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_ACCELERATED);
            if (!m_Context->renderer) m_Context->renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
            if (!m_Context->renderer) {
                SDL_DestroyWindow(m_Window);
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                throw RenderError("cannot create a renderer for the window: " + SdlError());
            }
            break;
        }
    }
    if (m_Context->renderer) SDL_SetRenderDrawBlendMode(m_Context->renderer, SDL_BLENDMODE_BLEND);
    if (m_Window) {
        SDL_AddEventWatch(&Renderer::WatchWindowEvents, this);
        m_WatchingWindow = true;
    }
}

int Renderer::WatchWindowEvents(void* renderer, SDL_Event* event) {
    // A window event may mean the window's pixels are gone (exposed, resized, restored); a
    // frame too many is cheap, a frame missing leaves the window blank, so any one redraws.
    auto* self = static_cast<Renderer*>(renderer);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(self->m_Window)) self->Invalidate();
    return 1;
}

Renderer::~Renderer() {
    if (m_WatchingWindow) SDL_DelEventWatch(&Renderer::WatchWindowEvents, this);
    m_White.reset();
    if (m_Context->renderer) SDL_DestroyRenderer(m_Context->renderer);
    m_Context.reset();  // textures still held elsewhere now forget their handles
    if (m_Surface) SDL_FreeSurface(m_Surface);
    if (m_Window) SDL_DestroyWindow(m_Window);
    if (m_OwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Renderer::CreateOffscreenSurface(int width, int height) {
    if (width <= 0 || height <= 0) throw RenderError("the offscreen screen needs a positive size");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw RenderError("cannot allocate the offscreen surface: " + SdlError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        throw RenderError("cannot create the software renderer: " + SdlError());
    }
    // Textures belong to one renderer: a new surface means a new renderer, so textures made
    // for the old one are forgotten (they stop drawing) rather than left dangling.
    if (m_Context->renderer) SDL_DestroyRenderer(m_Context->renderer);
    if (m_Surface) SDL_FreeSurface(m_Surface);
    m_White.reset();
    m_Context = std::make_shared<detail::RenderContext>();
    m_Context->renderer = renderer;
    m_Surface = surface;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    Invalidate();
}

int Renderer::ScreenWidth() const {
    int w = m_Options.width, h = m_Options.height;
    if (m_Window && m_Context->renderer) SDL_GetRendererOutputSize(m_Context->renderer, &w, &h);
    return w;
}

int Renderer::ScreenHeight() const {
    int w = m_Options.width, h = m_Options.height;
    if (m_Window && m_Context->renderer) SDL_GetRendererOutputSize(m_Context->renderer, &w, &h);
    return h;
}

void Renderer::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) throw RenderError("a screen needs a positive size");
    switch (m_Options.mode) {
        case RenderMode::Headless:
            break;
        case RenderMode::Offscreen:
            if (width != m_Options.width || height != m_Options.height) CreateOffscreenSurface(width, height);
            break;
        case RenderMode::Windowed:
            SDL_SetWindowSize(m_Window, width, height);
            Invalidate();
            return;
    }
    m_Options.width = width;
    m_Options.height = height;
}

uint32_t Renderer::WindowId() const {
    return m_Window ? SDL_GetWindowID(m_Window) : 0;
}

std::shared_ptr<Texture> Renderer::CreateTexture(SDL_Surface* surface) {
    if (!surface) throw TextureLoadError("no picture to upload");
    SDL_Texture* handle = nullptr;
    if (m_Context->renderer) {
        handle = SDL_CreateTextureFromSurface(m_Context->renderer, surface);
        if (!handle) throw TextureLoadError("cannot upload a picture: " + SdlError());
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        // Pictures are drawn scaled to the screen; nearest sampling would make them jagged.
        SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    }
    return std::make_shared<Texture>(m_Context, handle, surface->w, surface->h);
}

std::shared_ptr<Texture> Renderer::UploadAndFree(SDL_Surface* surface) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> owned(surface, SDL_FreeSurface);
    auto texture = CreateTexture(owned.get());
    // Loaded pictures keep their alpha, so any of them can serve as a mask. A picture decoded
    // with an 8-bit alpha byte in four-byte pixels (a PNG with alpha) gives it straight from
    // its pixels; others (opaque ones, palettes) through an RGBA copy.
    const SDL_PixelFormat* format = surface->format;
    if (format->BytesPerPixel == 4 && format->Amask != 0 && format->Ashift % 8 == 0 &&
        (format->Amask >> format->Ashift) == 0xFF && !SDL_MUSTLOCK(surface)) {
        int byte = static_cast<int>(format->Ashift / 8);
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN) byte = 3 - byte;
        texture->SetAlpha(AlphaMap::FromPixels(static_cast<const uint8_t*>(surface->pixels), surface->w, surface->h,
                                               surface->pitch, byte));
        return texture;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) throw TextureLoadError("cannot read a picture's alpha: " + SdlError());
    texture->SetAlpha(
        AlphaMap::FromPixels(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, 3));
    return texture;
}

std::shared_ptr<Texture> Renderer::LoadTexture(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) throw TextureLoadError("cannot load the picture \"" + path + "\": " + IMG_GetError());
    return UploadAndFree(surface);
}

std::shared_ptr<Texture> Renderer::LoadTextureFromMemory(std::string_view bytes, const std::string& what) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!surface) throw TextureLoadError("cannot decode the " + what + ": " + IMG_GetError());
    return UploadAndFree(surface);
}

const std::shared_ptr<Texture>& Renderer::WhiteTexture() {
    if (!m_White) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) throw RenderError("cannot allocate a surface: " + SdlError());
        SDL_FillRect(surface, nullptr, 0xFFFFFFFFu);
        m_White = CreateTexture(surface);
        SDL_FreeSurface(surface);
    }
    return m_White;
}

void Renderer::Render(const DrawList& list, std::optional<Color> background) {
    if (!m_Context->renderer) {
        m_LastDrawCalls = 0;
        return;
    }
    Color clear = background.value_or(m_Options.clearColor);
    m_LastList = &list;
    if (ShowsAlready(list, clear)) {
        ++m_FramesUnchanged;
        return;
    }
    // Cleared before drawing: a window event arriving from here on asks for the next frame.
    m_MustDraw.store(false, std::memory_order_relaxed);
    m_LastDrawCalls = 0;
    m_LastBackground = clear;
    Draw(list, m_LastBackground);
    RememberShown(list, clear);
    SDL_RenderPresent(m_Context->renderer);
    ++m_FramesDrawn;
}

bool Renderer::ShowsAlready(const DrawList& list, const Color& background) const {
    if (m_MustDraw.load(std::memory_order_relaxed)) return false;
    const ShownFrame& shown = m_Shown;
    const Color& b = shown.background;
    if (b.r != background.r || b.g != background.g || b.b != background.b || b.a != background.a) return false;
    if (shown.width != ScreenWidth() || shown.height != ScreenHeight()) return false;
    if (shown.textureChanges != m_Context->textureChanges) return false;
    if (shown.commands != list.Commands() || shown.indices != list.Indices()) return false;
    const auto& vertices = list.Vertices();
    // DrawVertex has no padding (see the assertion above), so equal bytes are equal vertices.
    return shown.vertices.size() == vertices.size() &&
           (vertices.empty() ||
            std::memcmp(shown.vertices.data(), vertices.data(), vertices.size() * sizeof(DrawVertex)) == 0);
}

void Renderer::RememberShown(const DrawList& list, const Color& background) {
    m_Shown.vertices.assign(list.Vertices().begin(), list.Vertices().end());
    m_Shown.indices.assign(list.Indices().begin(), list.Indices().end());
    m_Shown.commands.assign(list.Commands().begin(), list.Commands().end());
    m_Shown.background = background;
    m_Shown.width = ScreenWidth();
    m_Shown.height = ScreenHeight();
    m_Shown.textureChanges = m_Context->textureChanges;
}

namespace {

// How far from a whole texel a rectangle's texture corner may fall and still copy as that
// texel: a thousandth of a texel shows in no pixel, float rounding of a texel's uv is far less.
constexpr float kTexelTolerance = 1e-3f;

// std::floor without a call into the maths library, which a frame makes four times a quad.
// Exact: floats this large are whole already, and -0 and NaN go through as they are.
float FloorOf(float x) {
    if (!(std::fabs(x) < 8388608.0f) || x == 0) return std::floor(x);
    float truncated = static_cast<float>(static_cast<int>(x));
    return truncated > x ? truncated - 1 : truncated;
}

// Whether the six indices from `at` draw one axis-aligned rectangle of one colour with an
// axis-aligned texture rectangle, as SDL_RenderCopy would: the quads of DrawList and of UI
// rectangles have exactly this shape.
bool AsCopy(const SDL_Vertex* v, const int* at, SDL_FRect& dst, SDL_Rect& src, SDL_Texture* texture, int tw, int th,
            SDL_Color& color, SDL_RendererFlip& flip) {
    int i0 = at[0], i1 = at[1], i2 = at[2];
    if (at[3] != i0 || at[4] != i2) return false;
    int i3 = at[5];
    const SDL_Vertex* q[4] = {&v[i0], &v[i1], &v[i2], &v[i3]};
    auto sameColor = [](const SDL_Color& a, const SDL_Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    for (int k = 1; k < 4; ++k) {
        if (!sameColor(q[k]->color, q[0]->color)) return false;
    }
    // Opposite corners 0 and 2; corners 1 and 3 must complete an axis-aligned rectangle.
    float x0 = q[0]->position.x, y0 = q[0]->position.y, x2 = q[2]->position.x, y2 = q[2]->position.y;
    bool rowFirst =
        q[1]->position.x == x2 && q[1]->position.y == y0 && q[3]->position.x == x0 && q[3]->position.y == y2;
    bool colFirst =
        q[1]->position.x == x0 && q[1]->position.y == y2 && q[3]->position.x == x2 && q[3]->position.y == y0;
    if (!rowFirst && !colFirst) return false;
    float u0 = q[0]->tex_coord.x, v0 = q[0]->tex_coord.y, u2 = q[2]->tex_coord.x, v2 = q[2]->tex_coord.y;
    bool uvRowFirst =
        q[1]->tex_coord.x == u2 && q[1]->tex_coord.y == v0 && q[3]->tex_coord.x == u0 && q[3]->tex_coord.y == v2;
    bool uvColFirst =
        q[1]->tex_coord.x == u0 && q[1]->tex_coord.y == v2 && q[3]->tex_coord.x == u2 && q[3]->tex_coord.y == v0;
    if ((rowFirst && !uvRowFirst) || (colFirst && !uvColFirst)) return false;
    int flags = 0;
    if ((x2 < x0) != (u2 < u0)) flags |= SDL_FLIP_HORIZONTAL;
    if ((y2 < y0) != (v2 < v0)) flags |= SDL_FLIP_VERTICAL;
    flip = static_cast<SDL_RendererFlip>(flags);
    // SDL truncates a rectangle's corner and size separately, which leaves a column or row
    // uncovered between neighbours at fractional positions. Its triangles cover the pixels
    // from the floor of one edge to the floor of the other; rectangles snapped the same way
    // meet their neighbours, rectangles or triangles, without a gap.
    auto snap = [](float edge) { return FloorOf(edge); };
    float left = snap(std::min(x0, x2)), right = snap(std::max(x0, x2));
    float top = snap(std::min(y0, y2)), bottom = snap(std::max(y0, y2));
    if (right <= left || bottom <= top) return false;
    dst = SDL_FRect{left, top, right - left, bottom - top};
    color = q[0]->color;
    if (texture) {
        float us = std::min(u0, u2) * tw, vs = std::min(v0, v2) * th;
        float uw = std::fabs(u2 - u0) * tw, vh = std::fabs(v2 - v0) * th;
        // Only whole texels copy exactly; anything else keeps the triangles. A corner a float
        // rounding away from a texel (48/600 is not exact) is that texel: demanding equality
        // sent nine-sliced panels, a screen in size, through the triangle rasteriser.
        auto texel = [](float at, int& whole) {
            // Far beyond any texture's size (2^22) is no texel; below it, adding a half is exact.
            if (!(std::fabs(at) < 4194304.0f)) return false;
            whole = static_cast<int>(FloorOf(at + 0.5f));
            return std::fabs(at - static_cast<float>(whole)) <= kTexelTolerance;
        };
        if (!texel(us, src.x) || !texel(vs, src.y) || !texel(uw, src.w) || !texel(vh, src.h)) return false;
        // A nine-sliced picture whose borders fill it has middle slices of no texels, stretched
        // over the pixels between the borders: SDL copies nothing from an empty rectangle, the
        // triangles repeat the texel at the seam.
        if (src.w == 0) src = SDL_Rect{std::min(src.x, tw - 1), src.y, 1, src.h};
        if (src.h == 0) src = SDL_Rect{src.x, std::min(src.y, th - 1), src.w, 1};
    }
    return true;
}

}  // namespace

// Rectangles go through SDL_RenderCopy, which the software renderer blits far faster than
// it rasterises triangles; runs of anything else go to SDL_RenderGeometry as they are.
void Renderer::DrawCommandGeometry(SDL_Renderer* renderer, const DrawCommand& command, const SDL_Vertex* vertices,
                                   int vertexCount, const int* indices) {
    int end = command.firstIndex + command.indexCount;
    int runStart = command.firstIndex;
    auto flush = [&](int upTo) {
        if (upTo > runStart) {
            // Only the run's own vertices go to SDL, with indices counted from the first: given
            // the frame's whole vertex buffer, SDL's software renderer left whole triangles of a
            // run undrawn once the buffer grew to a few thousand vertices.
            int low = vertexCount, high = -1;
            for (int i = runStart; i < upTo; ++i) {
                low = std::min(low, indices[i]);
                high = std::max(high, indices[i]);
            }
            m_RunIndices.clear();
            for (int i = runStart; i < upTo; ++i) m_RunIndices.push_back(indices[i] - low);
            SDL_RenderGeometry(renderer, command.texture, vertices + low, high - low + 1, m_RunIndices.data(),
                               upTo - runStart);
            ++m_LastDrawCalls;
        }
    };
    int tw = 0, th = 0;
    if (command.texture) SDL_QueryTexture(command.texture, nullptr, nullptr, &tw, &th);
    for (int at = command.firstIndex; at + 6 <= end; at += 6) {
        SDL_FRect dst;
        SDL_Rect src{};
        SDL_Color color;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        if (!AsCopy(vertices, indices + at, dst, src, command.texture, tw, th, color, flip)) continue;
        flush(at);
        runStart = at + 6;
        // Blended at alpha 0 it changes no pixel; pages lay such rectangles, a panel in size,
        // to catch touches.
        if (color.a == 0) continue;
        if (command.texture) {
            // Textures rest at full colour and alpha between copies, so a white quad (most
            // pictures and every label) copies with no modulation to set and undo.
            bool tinted = color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;
            if (tinted) {
                SDL_SetTextureColorMod(command.texture, color.r, color.g, color.b);
                SDL_SetTextureAlphaMod(command.texture, color.a);
            }
            SDL_RenderCopyExF(renderer, command.texture, &src, &dst, 0, nullptr, flip);
            if (tinted) {
                SDL_SetTextureColorMod(command.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(command.texture, 255);
            }
        } else {
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer, &dst);
        }
        ++m_LastDrawCalls;
    }
    flush(end);
}

void Renderer::Draw(const DrawList& list, const Color& clear) {
    SDL_Renderer* renderer = m_Context->renderer;
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, clear.R8(), clear.G8(), clear.B8(), clear.A8());
    SDL_RenderClear(renderer);

    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.Vertices().data());
    int vertexCount = static_cast<int>(list.Vertices().size());
    bool clipped = false;
    for (const DrawCommand& command : list.Commands()) {
        if (command.clipped) {
            SDL_Rect clip{command.clipX, command.clipY, command.clipW, command.clipH};
            SDL_RenderSetClipRect(renderer, &clip);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(renderer, nullptr);
            clipped = false;
        }
        DrawCommandGeometry(renderer, command, vertices, vertexCount, list.Indices().data());
    }
    if (clipped) SDL_RenderSetClipRect(renderer, nullptr);
}

SDL_Surface* Renderer::ReadPixels() {
    if (!m_Context->renderer) throw RenderError("a headless run has no pixels to read");
    if (m_Surface) return SDL_ConvertSurfaceFormat(m_Surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // A window's back buffer is undefined after it was shown, so draw the last frame again.
    if (m_LastList) Draw(*m_LastList, m_LastBackground);
    int w = ScreenWidth(), h = ScreenHeight();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw RenderError("cannot allocate a surface: " + SdlError());
    if (SDL_RenderReadPixels(m_Context->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
        0) {
        SDL_FreeSurface(surface);
        throw RenderError("cannot read the window's pixels: " + SdlError());
    }
    return surface;
}

void Renderer::SaveScreenshot(const std::string& path) {
    SDL_Surface* surface = ReadPixels();
    int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) throw RenderError("cannot write the screenshot \"" + path + "\": " + IMG_GetError());
}

}  // namespace engine
