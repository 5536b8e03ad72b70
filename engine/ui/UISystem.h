// The display side of an Application: the renderer, the fonts, the pointer input, the
// event system and the canvases, wired into the frame. Install() provides each of them as
// a service and hooks the frame: pointer input and UI events in the platform-events phase;
// layout, then the canvases and the 2D world's renderers (through the main camera) in one
// order of drawing layer and sorting order, over the main camera's background colour, and
// the renderer in the render phase. Main thread only.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/Affine2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/EdgeFringe.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldDrawOrder.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class AlphaMap;
class Application;
class Camera2D;
class Canvas;
class ClipShape;
class ContentSizeFitter;
class LayoutGroup;
class EventSystem;
class GameObject;
class Graphic;
class Object;
class PointerInput;
class SortingGroup;
class SpriteRenderer;

struct UISystemOptions {
    RendererOptions renderer;
    FontOptions fonts;
};

class UISystem {
public:
    UISystem(Application& app, UISystemOptions options);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // Creates the system and its services and hooks it into the application's frame.
    static UISystem& Install(Application& app, UISystemOptions options = {});
    // The current application's UI system, or null.
    static UISystem* Current();
    // The current application's real time since start-up, or 0 outside one: the clock of
    // double clicks and caret blinking, which must not follow the time scale.
    static double RealNow();

    Renderer& GetRenderer() { return *m_Renderer; }
    PointerInput& Input() { return *m_Input; }
    EventSystem& Events() { return *m_Events; }
    // Opened on first use; throws FontNotFoundError when no UI font is installed.
    FontLibrary& Fonts();
    // The fonts, or null when none can be opened; the reason is logged once, so a run
    // without a UI font reports it clearly instead of failing every frame.
    FontLibrary* FontsOrNull();
    Vec2 ScreenSize() const;

    // The canvases that draw on their own, in drawing order (bottom first): root canvases and
    // nested canvases that override sorting.
    std::vector<Canvas*> SortedCanvases() const;
    void SortCanvasesInto(std::vector<Canvas*>& sorted) const;
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    long long NextEnableOrder() { return ++m_EnableCounter; }

    // Places the canvases on the screen and runs their layout groups and size fitters.
    void UpdateLayout();
    // Layout passes run by frames: a frame lays out a canvas only when it has a group or a
    // fitter and what its layout reads changed since its last pass (UpdateLayout always does).
    long long FrameLayoutPasses() const { return m_FrameLayoutPasses; }
    // Layout, then draws the frame into the draw list and hands it to the renderer.
    void RenderFrame();
    const DrawList& LastDrawList() const { return m_List; }

    // The raycast targets drawn last frame, in drawing order (bottom first).
    struct DrawnGraphic {
        // Held through the object's own weak reference: a frame records every raycast target,
        // and a weak_ptr<Graphic> could only be made through a shared one (three atomic
        // operations for one).
        std::weak_ptr<Object> owner;
        Graphic* graphic = nullptr;
        int canvasOrder = 0;
        int depth = 0;
        bool clipped = false;
        RectF clip;      // screen pixels, y down
        int shape = -1;  // the innermost mask shape around it, for InsideShapes
        bool blocksRaycasts = true;
        bool raycasterEnabled = true;

        // The graphic, or null once it is gone.
        std::shared_ptr<Graphic> Lock() const {
            std::shared_ptr<Object> held = owner.lock();
            return held ? std::shared_ptr<Graphic>(std::move(held), graphic) : nullptr;
        }
    };
    const std::vector<DrawnGraphic>& DrawnGraphics() const { return m_Drawn; }
    // Whether a screen point is inside a drawn graphic's mask shape and every shape around it.
    bool InsideShapes(int shape, Vec2 screen) const;

private:
    struct WorldItem {
        WorldDrawKey key;
        SpriteRenderer* renderer = nullptr;
    };

    // The world's renderers outside canvases, in drawing order, into m_World.
    void CollectWorld(Camera2D* camera);
    // The frame's layout: each root canvas with an enabled group or fitter below it, laid out
    // when its layout inputs differ from those it had after its last pass.
    void LayOutChangedCanvases();

    struct MaskPicture {
        std::shared_ptr<const AlphaMap> alpha;
        Affine2D localToTexel;
        RectF texels;
    };
    static bool FindMaskPicture(const UIMesh& mesh, const Texture* texture, MaskPicture& out);
    ClipShape& NextShape();
    // A white picture with the texture's alpha, for light drawn over a picture's opaque part;
    // the white texture for one without alpha.
    const Texture* SilhouetteOf(const Texture* texture);
    void DrawCanvas(Canvas& canvas, int canvasOrder);
    // `parentRect` is the parent's rectangle when the walk knows it (null: asked of the parent).
    void DrawNode(GameObject& object, const Affine2D& parentWorld, const Affine2D& parentPlain, const RectF* parentRect,
                  float alpha, bool blocks, int canvasOrder, bool raycaster);
    void DrawWorldRenderersInUi(GameObject& object, const Affine2D& plain, float alpha);
    void CollectGroupRenderers(GameObject& object, SortingGroup& group);
    // Whether the mesh lies wholly outside the clip rectangle in force (so it is not drawn).
    bool CulledByClip(const UIMesh& mesh, const Affine2D& world) const;
    void EmitMesh(const UIMesh& mesh, const Affine2D& world, const Texture* texture, const Color& tint, float alpha);

    Application& m_App;
    std::shared_ptr<Renderer> m_Renderer;
    std::shared_ptr<PointerInput> m_Input;
    std::shared_ptr<EventSystem> m_Events;
    std::shared_ptr<FontLibrary> m_Fonts;
    FontOptions m_FontOptions;
    // The font files, looked up through fontconfig on a thread of their own from the moment
    // the system is made; taken by the first Fonts().
    std::future<std::vector<FontFile>> m_FontFilesFound;
    bool m_FontsFailed = false;
    std::vector<std::weak_ptr<Canvas>> m_Canvases;
    long long m_EnableCounter = 0;
    DrawList m_List;
    UIMesh m_Mesh;
    UIMesh m_Overlay;
    Affine2D m_CanvasWorld;
    struct Silhouette {
        std::weak_ptr<const AlphaMap> alpha;
        std::shared_ptr<Texture> texture;
    };
    std::map<const AlphaMap*, Silhouette> m_Silhouettes;
    std::vector<DrawVertex> m_Vertices;
    std::vector<int> m_Indices;
    EdgeFringe m_Fringe;
    std::vector<DrawnGraphic> m_Drawn;
    std::size_t m_DrawnCount = 0;  // the entries of m_Drawn written this frame
    std::vector<RectF> m_ClipStack;
    // Mask shapes of the last frame, kept (and reused) for hit tests until the next one.
    std::vector<std::unique_ptr<ClipShape>> m_Shapes;
    int m_ShapeCount = 0;
    std::vector<int> m_ShapeStack;
    std::vector<Canvas*> m_SortScratch;
    struct CanvasSortKey {
        int layer = 0;
        int order = 0;
        long long rootEnableOrder = 0;  // a nested canvas keeps its root's place among equals
        int depth = 0;                  // then nested canvases come after their parents
        long long enableOrder = 0;
        Canvas* canvas = nullptr;
    };
    mutable std::vector<CanvasSortKey> m_SortKeys;
    // The object of the canvas being drawn: nested canvases below it that override sorting
    // are skipped, to be drawn in their own place.
    GameObject* m_CanvasRoot = nullptr;
    std::vector<SpriteRenderer*> m_Sprites;
    std::vector<LayoutGroup*> m_GroupsScratch;
    std::vector<ContentSizeFitter*> m_FittersScratch;
    // The root canvases that have layout drivers this frame, with their fingerprints after
    // their last pass (0 before the first).
    struct LaidOutCanvas {
        Canvas* canvas = nullptr;
        std::uint64_t fingerprint = 0;
    };
    std::vector<LaidOutCanvas> m_LaidOut;
    std::vector<LaidOutCanvas> m_LaidOutBefore;
    long long m_FrameLayoutPasses = 0;
    std::vector<WorldItem> m_World;
    std::vector<WorldItem> m_GroupScratch;
    // Canvas units per world unit below a rectangle, from the canvas being drawn.
    float m_WorldUnitInCanvas = 100;
    // The screen's height in pixels for the frame being drawn (UI world y up to screen y down).
    float m_ScreenHeight = 0;
    int m_Depth = 0;
    int m_Callbacks[2] = {0, 0};
};

}  // namespace engine
