#include "engine/ui/UISystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/WeakList.h"

#include "engine/core/Application.h"
#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/input/Camera2D.h"
#include "engine/input/PointerInput.h"
#include "engine/log/Debug.h"
#include "engine/render/Affine2D.h"
#include "engine/render/ClipShape.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldDrawOrder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaterialEffects.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UISystem::UISystem(Application& app, UISystemOptions options)
    : m_App(app),
      m_Renderer(std::make_shared<Renderer>(options.renderer)),
      m_Input(std::make_shared<PointerInput>()),
      m_FontOptions(std::move(options.fonts)) {
    // fontconfig's start takes milliseconds that the first frame would otherwise wait for.
    m_FontFilesFound =
        std::async(std::launch::async, [fonts = m_FontOptions] { return FontLibrary::FindFiles(fonts); });
    m_Events = std::make_shared<EventSystem>(*m_Input);
    m_Input->SetWindowHandler([this](const SDL_Event& event) {
        if (event.type == SDL_QUIT) m_App.Quit();
    });
}

UISystem::~UISystem() {
    for (int id : m_Callbacks) {
        if (id != 0) m_App.RemoveFrameCallback(id);
    }
}

UISystem& UISystem::Install(Application& app, UISystemOptions options) {
    auto system = std::make_shared<UISystem>(app, std::move(options));
    app.Services().Provide(system->m_Renderer);
    app.Services().Provide(system->m_Input);
    app.Services().Provide(system->m_Events);
    app.Services().Provide(system);
    // The callbacks capture only a raw pointer, which std::function keeps without
    // allocating when the frame copies it; the system removes them when it goes.
    UISystem* raw = system.get();
    raw->m_Callbacks[0] = app.AddFrameCallback(FramePhase::PlatformEvents, [raw] {
        Vec2 screen = raw->ScreenSize();
        raw->m_Input->SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        raw->m_Input->BeginFrame(raw->m_Renderer->Mode() == RenderMode::Windowed);
        raw->m_Events->Process();
    });
    raw->m_Callbacks[1] = app.AddFrameCallback(FramePhase::Render, [raw] { raw->RenderFrame(); });
    return *system;
}

UISystem* UISystem::Current() {
    Application* app = Application::Current();
    return app ? app->Services().Find<UISystem>() : nullptr;
}

double UISystem::RealNow() {
    Application* app = Application::Current();
    return app ? app->RealtimeSinceStartup() : 0;
}

FontLibrary& UISystem::Fonts() {
    if (!m_Fonts) {
        // The lookup begun at construction, once; a failure of it is thrown here, and a later
        // call looks again.
        std::vector<FontFile> files =
            m_FontFilesFound.valid() ? m_FontFilesFound.get() : FontLibrary::FindFiles(m_FontOptions);
        m_Fonts = std::make_shared<FontLibrary>(std::move(files));
        m_App.Services().Provide(m_Fonts);
    }
    return *m_Fonts;
}

FontLibrary* UISystem::FontsOrNull() {
    if (m_Fonts) return m_Fonts.get();
    if (m_FontsFailed) return nullptr;
    try {
        return &Fonts();
    } catch (const FontNotFoundError& e) {
        m_FontsFailed = true;
        Debug::LogError(std::string("labels cannot be drawn: ") + e.what());
        return nullptr;
    }
}

Vec2 UISystem::ScreenSize() const {
    return Vec2{static_cast<float>(m_Renderer->ScreenWidth()), static_cast<float>(m_Renderer->ScreenHeight())};
}

void UISystem::AddCanvas(Canvas* canvas) {
    RemoveCanvas(canvas);
    m_Canvases.push_back(canvas->WeakFromThis<Canvas>());
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    EraseWeak(m_Canvases, canvas);
}

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> sorted;
    SortCanvasesInto(sorted);
    return sorted;
}

void UISystem::SortCanvasesInto(std::vector<Canvas*>& sorted) const {
    sorted.clear();
    m_SortKeys.clear();
    const SortingLayers& layers = SortingLayers::Current();
    for (const auto& weak : m_Canvases) {
        auto canvas = weak.lock();
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        CanvasSortKey key;
        key.canvas = canvas.get();
        key.layer = layers.IndexOf(canvas->sortingLayerName);
        key.order = canvas->sortingOrder;
        key.enableOrder = canvas->EnableOrder();
        key.rootEnableOrder = key.enableOrder;
        if (!canvas->IsRootCanvas()) {
            // Other nested canvases draw as part of the canvas above them.
            if (!canvas->overrideSorting) continue;
            key.rootEnableOrder = canvas->RootCanvas()->EnableOrder();
            for (GameObject* at = canvas->GetGameObject().Parent(); at; at = at->Parent()) ++key.depth;
        }
        m_SortKeys.push_back(key);
    }
    // The enable order breaks every tie, so a plain sort is deterministic (and, unlike
    // stable_sort, needs no temporary buffer each frame).
    std::sort(m_SortKeys.begin(), m_SortKeys.end(), [](const CanvasSortKey& a, const CanvasSortKey& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.rootEnableOrder != b.rootEnableOrder) return a.rootEnableOrder < b.rootEnableOrder;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.enableOrder < b.enableOrder;
    });
    for (const CanvasSortKey& key : m_SortKeys) sorted.push_back(key.canvas);
}

void UISystem::UpdateLayout() {
    Vec2 screen = ScreenSize();
    for (Canvas* canvas : SortedCanvases()) {
        if (!canvas->IsRootCanvas()) continue;  // laid out with its root
        canvas->PlaceOnScreen(screen);
        RunLayout(canvas->GetRectTransform());
    }
}

void UISystem::RenderFrame() {
    m_List.Clear();
    // The raycast targets are written over last frame's in place (see DrawNode); whatever is
    // left over is dropped when the frame's drawing ends, however it ends.
    m_DrawnCount = 0;
    struct DropLeftOver {
        UISystem& ui;
        ~DropLeftOver() { ui.m_Drawn.resize(ui.m_DrawnCount); }
    } dropLeftOver{*this};
    m_ClipStack.clear();
    m_ShapeStack.clear();
    m_ShapeCount = 0;
    Vec2 screen = ScreenSize();
    m_ScreenHeight = screen.y;
    SortCanvasesInto(m_SortScratch);
    for (Canvas* canvas : m_SortScratch) {
        if (canvas->IsRootCanvas()) canvas->PlaceOnScreen(screen);
    }
    LayOutChangedCanvases();
    Camera2D* camera = Camera2D::Main();
    CollectWorld(camera);
    // Canvases and world units interleave by layer and order; at equal values the world
    // draws first, under the canvas.
    const SortingLayers& layers = SortingLayers::Current();
    std::size_t next = 0;
    auto drawWorldUpTo = [&](int layer, int order) {
        for (; next < m_World.size(); ++next) {
            const WorldDrawKey& key = m_World[next].key;
            if (key.layer > layer || (key.layer == layer && key.order > order)) return;
            m_World[next].renderer->Draw(m_List, camera->WorldToScreenMatrix());
        }
    };
    int canvasOrder = 0;
    for (Canvas* canvas : m_SortScratch) {
        drawWorldUpTo(layers.IndexOf(canvas->sortingLayerName), canvas->sortingOrder);
        DrawCanvas(*canvas, canvasOrder++);
    }
    drawWorldUpTo(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    m_Renderer->Render(m_List, camera ? std::optional<Color>(camera->backgroundColor) : std::nullopt);
}

void UISystem::LayOutChangedCanvases() {
    std::swap(m_LaidOut, m_LaidOutBefore);
    m_LaidOut.clear();
    auto addRootOf = [&](Behaviour& driver) {
        if (!driver.IsActiveAndEnabled()) return;
        Canvas* canvas = driver.GetGameObject().GetComponentInParent<Canvas>();
        if (!canvas || !canvas->IsActiveAndEnabled()) return;
        Canvas* root = canvas->RootCanvas();
        if (!root->IsActiveAndEnabled()) return;
        for (const LaidOutCanvas& known : m_LaidOut) {
            if (known.canvas == root) return;
        }
        m_LaidOut.push_back({root, 0});
    };
    if (auto* groups = EnabledList<LayoutGroup>::Find()) {
        groups->Collect(m_GroupsScratch);
        for (LayoutGroup* group : m_GroupsScratch) addRootOf(*group);
    }
    if (auto* fitters = EnabledList<ContentSizeFitter>::Find()) {
        fitters->Collect(m_FittersScratch);
        for (ContentSizeFitter* fitter : m_FittersScratch) addRootOf(*fitter);
    }
    // Root canvases do not nest, so each one's layout is its own whatever the order.
    for (LaidOutCanvas& entry : m_LaidOut) {
        for (const LaidOutCanvas& before : m_LaidOutBefore) {
            if (before.canvas == entry.canvas) entry.fingerprint = before.fingerprint;
        }
        RectTransform& rect = entry.canvas->GetRectTransform();
        if (entry.fingerprint != 0 && LayoutInputsOf(rect) == entry.fingerprint) continue;
        RunLayout(rect);
        ++m_FrameLayoutPasses;
        entry.fingerprint = LayoutInputsOf(rect);
    }
}

void UISystem::CollectWorld(Camera2D* camera) {
    m_World.clear();
    if (!camera) return;
    auto* enabled = EnabledList<SpriteRenderer>::Find();
    if (!enabled) return;
    enabled->Collect(m_Sprites);
    for (SpriteRenderer* sprite : m_Sprites) {
        if (!sprite->IsActiveAndEnabled() || !sprite->sprite) continue;
        // Renderers inside a canvas draw with it (DrawNode).
        if (sprite->GetGameObject().GetComponentInParent<Canvas>()) continue;
        m_World.push_back({DrawKeyOf(*sprite), sprite});
    }
    // Keys are unique (every renderer has its own enable serial), so a plain sort is
    // deterministic and needs no temporary buffer.
    std::sort(m_World.begin(), m_World.end(), [](const WorldItem& a, const WorldItem& b) { return a.key < b.key; });
}

void UISystem::DrawCanvas(Canvas& canvas, int canvasOrder) {
    m_Depth = 0;
    Canvas* root = canvas.RootCanvas();
    m_WorldUnitInCanvas = root->ReferencePixelsPerUnit();
    GameObject& object = canvas.GetGameObject();
    m_CanvasRoot = &object;
    auto* raycaster = object.GetComponent<GraphicRaycaster>();
    // A nested canvas without a raycaster of its own takes hits through its root's.
    if (!raycaster && root != &canvas) raycaster = root->GetGameObject().GetComponent<GraphicRaycaster>();
    bool raycasts = raycaster && raycaster->Enabled();
    // A root canvas's placement is in screen pixels (y up); its parent, if any, is not UI. A
    // nested canvas drawn on its own still sits where its parents put it and fades with
    // their canvas groups.
    Affine2D parent;
    float alpha = 1;
    bool blocks = true;
    if (GameObject* up = object.Parent(); up && root != &canvas) {
        if (auto* rect = up->GetComponent<RectTransform>()) parent = rect->WorldMatrix();
        CanvasGroup::Effect effect = CanvasGroup::EffectOn(*up);
        alpha = effect.alpha;
        blocks = effect.blocksRaycasts;
    }
    DrawNode(object, parent, parent, nullptr, alpha, blocks, canvasOrder, raycasts);
}

namespace {

Affine2D LocalAffineOf(const Transform& t) {
    Vector3 p = t.LocalPosition();
    Vector3 s = t.LocalScale();
    Quaternion q = t.LocalRotation();
    // Most of a screen is not rotated: its angle reads back as exactly 0, without the
    // inverse trigonometry of the general case.
    if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1) return Affine2D::TRS(Vec2{p.x, p.y}, 0.0f, Vec2{s.x, s.y});
    return Affine2D::TRS(Vec2{p.x, p.y}, t.LocalEulerAngles().z, Vec2{s.x, s.y});
}

bool DrawsInUi(const SpriteRenderer& renderer) {
    return renderer.IsActiveAndEnabled() && renderer.sprite;
}

}  // namespace

void UISystem::DrawNode(GameObject& object, const Affine2D& parentWorld, const Affine2D& parentPlain,
                        const RectF* parentRect, float alpha, bool blocks, int canvasOrder, bool raycaster) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    auto* ownCanvas = object.GetComponent<Canvas>();
    // A nested canvas that overrides sorting is drawn in its own place in the order.
    if (&object != m_CanvasRoot && ownCanvas && ownCanvas->overrideSorting && ownCanvas->Enabled()) return;
    auto* rect = object.GetComponent<RectTransform>();
    // UI rectangles place themselves from the nearest rectangle above them; objects with a
    // plain transform (world renderers, bones, particles) follow their own transforms below
    // it, in world units of m_WorldUnitInCanvas canvas units each.
    Affine2D world = parentWorld;
    Affine2D plain;
    RectF local;
    if (rect) {
        if (parentRect) {
            rect->SyncIn(*parentRect);
            local = rect->RectIn(*parentRect);
        } else {
            rect->Sync();
            local = rect->Rect();
        }
        world = parentWorld * LocalAffineOf(*rect);
        plain = world * Affine2D{m_WorldUnitInCanvas, 0, 0, m_WorldUnitInCanvas, 0, 0};
    } else {
        plain = parentPlain * LocalAffineOf(object.GetTransform());
    }
    // Materials place effects in the space of the canvas they are drawn on.
    Affine2D outerCanvas = m_CanvasWorld;
    if (rect && ownCanvas) m_CanvasWorld = world;
    object.ForEachComponent<CanvasGroup>([&](CanvasGroup& group) {
        if (!group.Enabled()) return;
        alpha = group.ignoreParentGroups ? group.alpha : alpha * group.alpha;
        blocks = (group.ignoreParentGroups ? true : blocks) && group.blocksRaycasts;
    });
    auto* mask = object.GetComponent<RectMask2D>();
    bool clips = mask && mask->Enabled() && rect;
    auto* fullMask = clips ? dynamic_cast<Mask*>(mask) : nullptr;
    bool hideOwnGraphic = fullMask && !fullMask->showMaskGraphic;
    // A Mask whose graphic shows a picture with alpha clips to that picture's opaque part.
    MaskPicture maskPicture;

    if (rect) {
        object.ForEachComponent<Graphic>([&](Graphic& drawnGraphic) {
            Graphic* graphic = &drawnGraphic;
            if (!graphic->Enabled()) return;
            m_Mesh.Clear();
            graphic->OnPopulateMesh(m_Mesh, local);
            if (fullMask && !maskPicture.alpha) FindMaskPicture(m_Mesh, graphic->MainTexture(), maskPicture);
            m_Overlay.Clear();
            if (graphic->material && graphic->material->Shader() != kDefaultShader) {
                MaterialDrawContext context;
                context.rect = local;
                Affine2D toLocal;
                if (world.Invert(toLocal)) context.canvasToLocal = toLocal * m_CanvasWorld;
                context.localPerPixel = 1.0f / std::sqrt(std::max(1e-12f, std::fabs(world.Determinant())));
                ApplyMaterial(*graphic->material, context, m_Mesh, m_Overlay);
            }
            if (!hideOwnGraphic && !CulledByClip(m_Mesh, world)) {
                EmitMesh(m_Mesh, world, graphic->MainTexture(), graphic->tint, alpha);
                if (!m_Overlay.indices.empty()) {
                    const Texture* silhouette = SilhouetteOf(graphic->MainTexture());
                    if (silhouette != m_Renderer->WhiteTexture().get()) {
                        // Into the silhouette's texels, inside its transparent border.
                        float w = static_cast<float>(silhouette->Width()), h = static_cast<float>(silhouette->Height());
                        for (UIVertex& v : m_Overlay.vertices) {
                            v.uv.x = (v.uv.x * (w - 2) + 1) / w;
                            v.uv.y = (v.uv.y * (h - 2) + 1) / h;
                        }
                    }
                    EmitMesh(m_Overlay, world, silhouette, graphic->tint, alpha);
                }
            }
            if (graphic->raycastTarget) {
                if (m_DrawnCount == m_Drawn.size()) m_Drawn.emplace_back();
                DrawnGraphic& drawn = m_Drawn[m_DrawnCount++];
                // A steady screen draws the same targets in the same order: an entry that
                // still holds this live graphic keeps its reference, with no atomic counting.
                // (A graphic gone and another made at its address leaves it expired.)
                if (drawn.graphic != graphic || drawn.owner.expired()) drawn.owner = graphic->weak_from_this();
                drawn.graphic = graphic;
                drawn.canvasOrder = canvasOrder;
                drawn.depth = m_Depth;
                drawn.clipped = !m_ClipStack.empty();
                if (drawn.clipped) drawn.clip = m_ClipStack.back();
                drawn.shape = m_ShapeStack.empty() ? -1 : m_ShapeStack.back();
                drawn.blocksRaycasts = blocks;
                drawn.raycasterEnabled = raycaster;
            }
            ++m_Depth;
        });
    }
    bool shaped = false;
    if (clips) {
        const RectF& r = local;
        Vec2 corners[4] = {world.Apply({r.x, r.y}), world.Apply({r.x, r.YMax()}), world.Apply({r.XMax(), r.YMax()}),
                           world.Apply({r.XMax(), r.y})};
        RectF bounds = RectF::Bounding(corners);
        float screenHeight = m_ScreenHeight;
        RectF screenRect{bounds.x, screenHeight - bounds.YMax(), bounds.w, bounds.h};
        m_ClipStack.push_back(m_ClipStack.empty() ? screenRect : m_ClipStack.back().Intersect(screenRect));
        m_List.PushClip(screenRect);
        // An upright rectangle is all the screen clip needs; anything else is cut to its shape.
        bool upright = world.b == 0 && world.c == 0;
        Affine2D localToScreen = Affine2D{1, 0, 0, -1, 0, screenHeight} * world;
        Affine2D screenToLocal;
        if ((maskPicture.alpha || !upright) && localToScreen.Invert(screenToLocal)) {
            ClipShape& shape = NextShape();
            if (maskPicture.alpha) {
                float localPerPixel = std::sqrt(1.0f / std::fabs(world.Determinant()));
                float texelsPerLocal = std::sqrt(std::fabs(maskPicture.localToTexel.Determinant()));
                shape.SetAlpha(screenToLocal, maskPicture.alpha, maskPicture.localToTexel, maskPicture.texels,
                               texelsPerLocal * localPerPixel);
            } else {
                shape.SetRect(screenToLocal, r);
            }
            shape.parent = m_ShapeStack.empty() ? -1 : m_ShapeStack.back();
            m_ShapeStack.push_back(m_ShapeCount - 1);
            m_List.PushShape(&shape);
            shaped = true;
        }
    }
    DrawWorldRenderersInUi(object, plain, alpha);
    // Children read this rectangle as their parent's only when it is the object's transform.
    const RectF* childParentRect = rect && rect == &object.GetTransform() ? &local : nullptr;
    for (const auto& child : object.Children())
        DrawNode(*child, world, plain, childParentRect, alpha, blocks, canvasOrder, raycaster);
    if (shaped) {
        m_List.PopShape();
        m_ShapeStack.pop_back();
    }
    if (clips) {
        m_List.PopClip();
        m_ClipStack.pop_back();
    }
    m_CanvasWorld = outerCanvas;
}

// Walks the tree in place, into a kept buffer: a frame of particles allocates nothing.
void UISystem::CollectGroupRenderers(GameObject& object, SortingGroup& group) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    object.ForEachComponent<SpriteRenderer>([&](SpriteRenderer& renderer) {
        if (DrawsInUi(renderer) && DrawingGroupOf(object) == &group)
            m_GroupScratch.push_back({DrawKeyOf(renderer), &renderer});
    });
    for (const auto& child : object.Children()) CollectGroupRenderers(*child, group);
}

void UISystem::DrawWorldRenderersInUi(GameObject& object, const Affine2D& plain, float alpha) {
    // Most nodes draw no world renderer: the placement is worked out only for those that do.
    auto toScreen = [&] { return Affine2D{1, 0, 0, -1, 0, m_ScreenHeight} * plain; };
    SortingGroup* group = object.GetComponent<SortingGroup>();
    if (group && group->IsActiveAndEnabled()) {
        // The group's renderers draw here as one unit, ordered among themselves; the walk
        // below skips them.
        m_GroupScratch.clear();
        CollectGroupRenderers(object, *group);
        std::sort(m_GroupScratch.begin(), m_GroupScratch.end(),
                  [](const WorldItem& a, const WorldItem& b) { return a.key < b.key; });
        for (const WorldItem& item : m_GroupScratch) {
            Affine2D chain;
            for (GameObject* at = &item.renderer->GetGameObject(); at && at != &object; at = at->Parent())
                chain = LocalAffineOf(at->GetTransform()) * chain;
            item.renderer->DrawThrough(m_List, toScreen() * chain, alpha);
        }
        return;
    }
    object.ForEachComponent<SpriteRenderer>([&](SpriteRenderer& renderer) {
        if (!DrawsInUi(renderer) || DrawingGroupOf(object)) return;  // a grouped one draws with its group
        renderer.DrawThrough(m_List, toScreen(), alpha);
    });
}

bool UISystem::CulledByClip(const UIMesh& mesh, const Affine2D& world) const {
    if (m_ClipStack.empty() || mesh.vertices.empty()) return false;
    const RectF& clip = m_ClipStack.back();
    float h = m_ScreenHeight;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const UIVertex& v : mesh.vertices) {
        Vec2 p = world.Apply(v.position);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, h - p.y);
        maxY = std::max(maxY, h - p.y);
    }
    return maxX <= clip.x || minX >= clip.XMax() || maxY <= clip.y || minY >= clip.YMax();
}

ClipShape& UISystem::NextShape() {
    if (m_ShapeCount == static_cast<int>(m_Shapes.size())) m_Shapes.push_back(std::make_unique<ClipShape>());
    return *m_Shapes[m_ShapeCount++];
}

bool UISystem::InsideShapes(int shape, Vec2 screen) const {
    for (; shape >= 0 && shape < m_ShapeCount; shape = m_Shapes[shape]->parent) {
        if (!m_Shapes[shape]->Contains(screen)) return false;
    }
    return true;
}

bool UISystem::FindMaskPicture(const UIMesh& mesh, const Texture* texture, MaskPicture& out) {
    Affine2D localToUv;
    if (!texture || !texture->Alpha() || !AffineUvMap(mesh, localToUv)) return false;
    const AlphaMap& alpha = *texture->Alpha();
    float tw = static_cast<float>(alpha.Width()), th = static_cast<float>(alpha.Height());
    out.localToTexel = Affine2D{tw, 0, 0, th, 0, 0} * localToUv;
    if (out.localToTexel.Determinant() == 0) return false;
    // The part of the picture that the mesh draws.
    float x0 = tw, y0 = th, x1 = 0, y1 = 0;
    for (const UIVertex& v : mesh.vertices) {
        x0 = std::min(x0, v.uv.x * tw);
        x1 = std::max(x1, v.uv.x * tw);
        y0 = std::min(y0, v.uv.y * th);
        y1 = std::max(y1, v.uv.y * th);
    }
    x0 = std::max(0.0f, x0);
    y0 = std::max(0.0f, y0);
    out.texels = RectF{x0, y0, std::min(tw, x1) - x0, std::min(th, y1) - y0};
    if (out.texels.w <= 0 || out.texels.h <= 0) return false;
    out.alpha = texture->Alpha();
    return true;
}

const Texture* UISystem::SilhouetteOf(const Texture* texture) {
    if (!texture || !texture->Alpha()) return m_Renderer->WhiteTexture().get();
    const std::shared_ptr<const AlphaMap>& alpha = texture->Alpha();
    auto it = m_Silhouettes.find(alpha.get());
    if (it != m_Silhouettes.end() && !it->second.alpha.expired()) return it->second.texture.get();
    std::erase_if(m_Silhouettes, [](const auto& entry) { return entry.second.alpha.expired(); });
    // One transparent texel around the picture: SDL's software triangles may sample a texel
    // past a cut edge, which must find nothing rather than the memory after the picture.
    int w = alpha->Width(), h = alpha->Height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w + 2, h + 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw RenderError(std::string("cannot allocate a surface: ") + SDL_GetError());
    for (int y = 0; y < h + 2; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < w + 2; ++x) {
            bool inside = x >= 1 && x <= w && y >= 1 && y <= h;
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
            row[4 * x + 3] = inside ? alpha->At(x - 1, y - 1) : 0;
        }
    }
    std::shared_ptr<Texture> silhouette;
    try {
        silhouette = m_Renderer->CreateTexture(surface);
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    SDL_FreeSurface(surface);
    m_Silhouettes[alpha.get()] = Silhouette{alpha, silhouette};
    return silhouette.get();
}

void UISystem::EmitMesh(const UIMesh& mesh, const Affine2D& world, const Texture* texture, const Color& tint,
                        float alpha) {
    if (mesh.indices.empty()) return;
    float h = m_ScreenHeight;
    m_Vertices.clear();
    for (const UIVertex& v : mesh.vertices) {
        Vec2 p = world.Apply(v.position);
        Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a * alpha};
        m_Vertices.push_back(MakeVertex(Vec2{p.x, h - p.y}, c, v.uv.x, v.uv.y));
    }
    m_Indices.assign(mesh.indices.begin(), mesh.indices.end());
    m_Fringe.Add(m_Vertices, m_Indices);
    m_List.AddTriangles(texture, m_Vertices.data(), static_cast<int>(m_Vertices.size()), m_Indices.data(),
                        static_cast<int>(m_Indices.size()));
}

}  // namespace engine
