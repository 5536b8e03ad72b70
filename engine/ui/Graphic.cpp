/*
 * Supplies the defaults a drawn component starts from: a rect transform, one coloured quad as its
 * mesh, and a hit test that narrows from the rectangle to the component's own check and then to
 * the filters met while climbing the hierarchy.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    if (!dynamic_cast<RectTransform*>(&GetGameObject().GetTransform())) GetGameObject().AddComponent<RectTransform>();
}

RectTransform& Graphic::GetRectTransform() const {
    auto* rect = dynamic_cast<RectTransform*>(&GetGameObject().GetTransform());
    if (!rect) throw std::logic_error(Describe() + " needs a RectTransform");
    return *rect;
}

Canvas* Graphic::GetCanvas() const {
    return GetGameObject().GetComponentInParent<Canvas>();
}

void Graphic::OnPopulateMesh(UIMesh& mesh, const RectF& rect) {
    mesh.AddRect(rect, RectF{0, 0, 1, 1}, color);
}

bool Graphic::IsRaycastLocationValid(Vec2) {
    return true;
}

bool Graphic::Raycast(Vec2 screen) {
    if (!GetRectTransform().ContainsScreenPoint(screen)) return false;
    if (!IsRaycastLocationValid(screen)) return false;
    for (GameObject* at = &GetGameObject(); at; at = at->Parent()) {
        // One enabled filter that refuses is enough to reject the point; destroyed or disabled
        // filters have no say.
        for (const auto& component : at->Components()) {
            auto* filter = dynamic_cast<RaycastFilter*>(component.get());
            if (!filter || component->IsDestroyed()) continue;
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()); behaviour && !behaviour->Enabled())
                continue;
            if (!filter->IsRaycastLocationValid(screen)) return false;
        }
        // The climb ends at the first object with a canvas, after that object's own filters were
        // asked, so filters higher up do not count.
        if (at->GetComponent<Canvas>()) break;
    }
    return true;
}

}  // namespace engine
