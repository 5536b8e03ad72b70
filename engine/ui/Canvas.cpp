/*
 * Registers a canvas with the UI system while it is enabled, and answers where it stands among
 * nested canvases. PlaceOnScreen takes a scale from the scaler and writes it to the RectTransform
 * that Awake makes sure of.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Awake() {
    if (!dynamic_cast<RectTransform*>(&GetGameObject().GetTransform())) GetGameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (auto* ui = UISystem::Current()) {
        // Taken before registering and anew at each enable, so re-enabling a canvas changes its
        // place among equals.
        m_EnableOrder = ui->NextEnableOrder();
        ui->AddCanvas(this);
    }
}

void Canvas::OnDisable() {
    if (auto* ui = UISystem::Current()) ui->RemoveCanvas(this);
}

bool Canvas::IsRootCanvas() const {
    GameObject* parent = GetGameObject().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (GameObject* at = GetGameObject().Parent(); at; at = at->Parent()) {
        // No early exit: the last canvas found, the topmost, wins.
        if (auto* canvas = at->GetComponent<Canvas>()) root = canvas;
    }
    return root;
}

float Canvas::ReferencePixelsPerUnit() const {
    auto* scaler = GetGameObject().GetComponent<CanvasScaler>();
    return scaler ? scaler->referencePixelsPerUnit : 100;
}

RectTransform& Canvas::GetRectTransform() const {
    auto* rect = dynamic_cast<RectTransform*>(&GetGameObject().GetTransform());
    if (!rect) throw std::logic_error(Describe() + " needs a RectTransform");
    return *rect;
}

void Canvas::PlaceOnScreen(Vec2 screen) {
    // Without an enabled scaler, one canvas unit is one pixel.
    CanvasScaling scaling{1, screen};
    if (auto* scaler = GetGameObject().GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
        scaling = scaler->Compute(screen);
    }
    m_ScaleFactor = scaling.scaleFactor;
    RectTransform& rect = GetRectTransform();
    // A root canvas is the screen: its parent (if any) is not UI, so it places itself in
    // pixels directly.
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    // The size is in canvas units and the scale below turns it back into pixels: a 1080x1920
    // screen at factor 1.5 gives 720x1280, which covers 1080x1920 again.
    rect.SetSizeDelta(scaling.canvasSize);
    rect.SetAnchoredPosition({screen.x / 2, screen.y / 2});
    rect.SetLocalEulerAngles(Vector3{0, 0, 0});
    rect.SetLocalScale(Vector3{m_ScaleFactor, m_ScaleFactor, 1});
}

CanvasScaling CanvasScaler::Compute(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        // A zero or negative factor counts as 1, which keeps the divisions below valid.
        float k = scaleFactor > 0 ? scaleFactor : 1;
        return CanvasScaling{k, Vec2{screen.x / k, screen.y / k}};
    }
    return ComputeCanvasScaling(screen, referenceResolution, screenMatchMode, matchWidthOrHeight);
}

}  // namespace engine
