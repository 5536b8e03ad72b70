/*
 * Builds the tweens that move, scale, rotate, shake, recolour or fill things in the scene. Apart
 * from the shake, each is a getter and a setter handed to the current TweenManager; those made for
 * a transform or graphic are then linked to the owning object, whose state the link reports.
 * Transforms are captured weakly and touched only while attached to an object that is not
 * destroyed, while graphics are reached through a raw pointer guarded by a weak one. The shake is
 * a tween class of its own that follows a path drawn up in its constructor.
 */
#include "engine/tween/ObjectTweens.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/render/GraphicTargets.h"

namespace engine {

namespace {

// Returns a reference into `v`, so the same helper reads an axis in the getters and overwrites it
// in the setters. `v` must outlive the result.
float& AxisOf(Vector3& v, Axis axis) {
    return axis == Axis::X ? v.x : (axis == Axis::Y ? v.y : v.z);
}

// The setters hold their transform weakly and touch it only while its object is in the
// scene: a tween inside a sequence is not checked by the manager's link test.
std::weak_ptr<Transform> WeakTransform(Transform& transform) {
    return transform.SharedFromThis<Transform>();
}

template <class Fn>
void WithLive(const std::weak_ptr<Transform>& weak, Fn&& fn) {
    // The locked pointer keeps the transform in memory while `fn` runs. When the test fails `fn`
    // is skipped without any signal, so callers that read a value must have a fallback ready
    // beforehand.
    auto transform = weak.lock();
    if (transform && transform->IsAttached() && !transform->GetGameObject().IsDestroyed()) fn(*transform);
}

// Hands the tween back with its full type, so that a factory can create, link and return it in one
// expression.
template <class T>
std::shared_ptr<Tweener<T>> Linked(std::shared_ptr<Tweener<T>> tween, GameObject& object) {
    LinkTween(*tween, object);
    return tween;
}

template <class Target>
GameObject& OwnerOf(Target& target, const char* what) {
    // A cast across from the graphic interface to the component side of the same object. It gives
    // null when the target is no component, and the throw then comes before any tween has been
    // created.
    auto* component = dynamic_cast<Component*>(&target);
    if (!component || !component->IsAttached())
        throw std::invalid_argument(std::string(what) + ": the target is not a component on an object");
    return component->GetGameObject();
}

// Shakes the scale along straight lines between random offsets. All offsets are drawn once, in the
// constructor, so the scale at a given local time is the same however often it is applied. The
// path starts and ends at zero, which brings the scale back to its rest value.
class ShakeTween : public Tween {
public:
    ShakeTween(std::weak_ptr<Transform> transform, float duration, float strength, int vibrato, std::mt19937& random)
        : Tween(duration), m_Transform(std::move(transform)) {
        SetEase(Ease::Linear);
        // At least one move out and back, however short the shake.
        const int moves = std::max(2, static_cast<int>(std::lround(duration * std::max(0, vibrato))));
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // A duration of 0.5 with vibrato 10 gives 5 moves: this zero, four random offsets and the
        // closing zero, so 6 points in all.
        m_Offsets.push_back(Vector3::Zero());
        for (int i = 1; i < moves; ++i) {
            // Fades in even steps from full strength: 5 moves give the factors 1, 0.75, 0.5 and
            // 0.25. The minimum of two moves also keeps the divisor from being zero.
            const float fade = strength * static_cast<float>(moves - i) / static_cast<float>(moves - 1);
            m_Offsets.push_back(Vector3(unit(random), unit(random), unit(random)) * fade);
        }
        m_Offsets.push_back(Vector3::Zero());
    }

protected:
    void Startup() override {
        // Read here and not in the constructor, so that scale changes made between creation and
        // start are part of the rest value.
        WithLive(m_Transform, [&](Transform& t) { m_Rest = t.LocalScale(); });
    }
    void ApplyLocal(double local, bool) override {
        const double segments = static_cast<double>(m_Offsets.size() - 1);
        // Position along the path, counted in segments: 0.25 into a duration of 0.5 with 5
        // segments is 2.5, halfway between offsets 2 and 3. A duration of zero goes straight to
        // the end instead of dividing by it.
        const double at = Duration() > 0 ? std::clamp(local / Duration(), 0.0, 1.0) * segments : segments;
        // At the very end `at` is 5 for 6 offsets, and there is no offset 6 to blend towards.
        // Capping the index at 4 makes the fraction 1, which lands exactly on the closing zero.
        const auto index = std::min(static_cast<std::size_t>(at), m_Offsets.size() - 2);
        const float frac = static_cast<float>(at - static_cast<double>(index));
        const Vector3 offset = m_Offsets[index] + (m_Offsets[index + 1] - m_Offsets[index]) * frac;
        // The offset is added to the rest scale and not to the current one, so steps do not pile
        // up. Scale changes made by other code during the shake are overwritten.
        WithLive(m_Transform, [&](Transform& t) { t.SetLocalScale(m_Rest + offset); });
    }

private:
    std::weak_ptr<Transform> m_Transform;
    std::vector<Vector3> m_Offsets;
    // Stays at one when Startup finds no live transform.
    Vector3 m_Rest = Vector3::One();
};

// The start angle that turns the short way round to `to`.
float NearestStart(float from, float to) {
    // fmod keeps the sign of the difference, so the result lies between -360 and 360 and a single
    // correction is enough. From 350 to 10 the difference 340 becomes -20 and the start -10: the
    // tween turns 20 degrees forward, not 340 back.
    float delta = std::fmod(from - to, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return to + delta;
}

}  // namespace

// Ties a tween to an object without keeping that object alive, since the link function holds it
// weakly. The target is the object's plain address, the same one KillTweens passes to the manager.
void LinkTween(Tween& tween, GameObject& object) {
    std::weak_ptr<GameObject> weak = object.SharedFromThis<GameObject>();
    tween.SetTarget(&object);
    tween.SetLink([weak]() {
        auto live = weak.lock();
        // A destroyed object may still be held by someone, so a successful lock alone does not
        // prove that it is in use. Only after this test does the active state decide between Alive
        // and Inactive.
        if (!live || live->IsDestroyed()) return TweenLinkState::Gone;
        return live->ActiveInHierarchy() ? TweenLinkState::Alive : TweenLinkState::Inactive;
    });
}

namespace {

using VectorGetter = Vector3 (Transform::*)() const;
using VectorSetter = void (Transform::*)(Vector3);

// A tween of one of the transform's vectors, whole or one axis of it.
std::shared_ptr<Tweener<Vector3>> VectorTween(Transform& transform, VectorGetter get, VectorSetter set, Vector3 to,
                                              float duration) {
    // The accessors come as member function pointers, which lets one body serve local position,
    // world position and scale. The lambdas capture by value, because they run long after this
    // call has returned.
    auto weak = WeakTransform(transform);
    return Linked(
        TweenManager::Current().To<Vector3>(
            [weak, get] {
                Vector3 v;
                // Without a live transform the getter returns a default Vector3. That value
                // reaches no transform, as the setter makes the same test.
                WithLive(weak, [&](Transform& t) { v = (t.*get)(); });
                return v;
            },
            [weak, set](const Vector3& v) { WithLive(weak, [&](Transform& t) { (t.*set)(v); }); }, to, duration),
        transform.GetGameObject());
}

// Tweens a single float, where VectorTween tweens the whole vector, so tweens on different axes of
// one transform can run side by side.
std::shared_ptr<Tweener<float>> AxisTween(Transform& transform, VectorGetter get, VectorSetter set, Axis axis, float to,
                                          float duration) {
    auto weak = WeakTransform(transform);
    return Linked(TweenManager::Current().To<float>(
                      [weak, get, axis] {
                          Vector3 v;
                          WithLive(weak, [&](Transform& t) { v = (t.*get)(); });
                          return AxisOf(v, axis);
                      },
                      [weak, get, set, axis](const float& value) {
                          WithLive(weak, [&](Transform& t) {
                              // Read afresh on each write, so the other two axes keep whatever
                              // other code or another axis tween has given them since the last
                              // step.
                              Vector3 v = (t.*get)();
                              AxisOf(v, axis) = value;
                              (t.*set)(v);
                          });
                      },
                      to, duration),
                  transform.GetGameObject());
}

}  // namespace

std::shared_ptr<Tweener<Vector3>> DoLocalMove(Transform& transform, Vector3 to, float duration) {
    return VectorTween(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, to, duration);
}

std::shared_ptr<Tweener<float>> DoLocalMoveAxis(Transform& transform, Axis axis, float to, float duration) {
    return AxisTween(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, axis, to, duration);
}

std::shared_ptr<Tweener<Vector3>> DoMove(Transform& transform, Vector3 to, float duration) {
    return VectorTween(transform, &Transform::Position, &Transform::SetPosition, to, duration);
}

// World space, unlike DoLocalMoveAxis: the two other axes are read and written back as world
// coordinates too.
std::shared_ptr<Tweener<float>> DoMoveAxis(Transform& transform, Axis axis, float to, float duration) {
    return AxisTween(transform, &Transform::Position, &Transform::SetPosition, axis, to, duration);
}

std::shared_ptr<Tweener<Vector3>> DoScale(Transform& transform, Vector3 to, float duration) {
    return VectorTween(transform, &Transform::LocalScale, &Transform::SetLocalScale, to, duration);
}

std::shared_ptr<Tweener<Vector3>> DoScale(Transform& transform, float to, float duration) {
    return DoScale(transform, Vector3(to, to, to), duration);
}

std::shared_ptr<Tweener<float>> DoScaleAxis(Transform& transform, Axis axis, float to, float duration) {
    return AxisTween(transform, &Transform::LocalScale, &Transform::SetLocalScale, axis, to, duration);
}

std::shared_ptr<Tweener<Vector3>> DoLocalRotate(Transform& transform, Vector3 to, float duration, RotateMode mode) {
    auto weak = WeakTransform(transform);
    // The start is read as Euler angles in [0, 360); in the fast mode each is moved by whole
    // turns to lie within half a turn of the target.
    return Linked(TweenManager::Current().To<Vector3>(
                      [weak, to, mode] {
                          Vector3 v;
                          WithLive(weak, [&](Transform& t) { v = t.LocalEulerAngles(); });
                          // Only the start is shifted, never the target, so the setter can receive
                          // angles outside 0 to 360: from 10 to 350 the tween starts at 370. In
                          // other modes the start stays as read, and the turn may be longer than
                          // half a circle.
                          if (mode == RotateMode::Fast)
                              v = {NearestStart(v.x, to.x), NearestStart(v.y, to.y), NearestStart(v.z, to.z)};
                          return v;
                      },
                      [weak](const Vector3& v) { WithLive(weak, [&](Transform& t) { t.SetLocalEulerAngles(v); }); }, to,
                      duration),
                  transform.GetGameObject());
}

std::shared_ptr<Tween> DoShakeScale(Transform& transform, float duration, float strength, int vibrato) {
    auto& manager = TweenManager::Current();
    // The constructor draws all its random numbers at once, so the tween keeps no reference to the
    // manager's generator.
    auto tween = std::make_shared<ShakeTween>(WeakTransform(transform), duration, strength, vibrato, manager.Random());
    // This tween is not made by the manager's To(), so it has to be added by hand before it is
    // linked.
    manager.Add(tween);
    LinkTween(*tween, transform.GetGameObject());
    return tween;
}

namespace {

// Colour, alpha and fill tweens of any component, reached through accessors that are used
// only while the component's memory is held.
template <class C>
std::shared_ptr<Tweener<Color>> ColorTween(C& component, GameObject& owner, Color (*get)(const C&),
                                           void (*set)(C&, const Color&), Color to, float duration) {
    // The weak pointer comes from the component side and only tells whether the object still
    // exists; calls go through the raw interface pointer. The cast cannot fail for the callers
    // below, since OwnerOf has already made the same one.
    std::weak_ptr<Component> weak = dynamic_cast<Component&>(component).template SharedFromThis<Component>();
    C* raw = &component;
    return Linked(TweenManager::Current().To<Color>([weak, raw, get] { return weak.expired() ? Color{} : get(*raw); },
                                                    [weak, raw, set](const Color& c) {
                                                        if (!weak.expired()) set(*raw, c);
                                                    },
                                                    to, duration),
                  owner);
}

template <class C>
std::shared_ptr<Tweener<float>> AlphaTween(C& component, GameObject& owner, Color (*get)(const C&),
                                           void (*set)(C&, const Color&), float alpha, float duration) {
    std::weak_ptr<Component> weak = dynamic_cast<Component&>(component).template SharedFromThis<Component>();
    C* raw = &component;
    return Linked(TweenManager::Current().To<float>([weak, raw, get] { return weak.expired() ? 0.0f : get(*raw).a; },
                                                    [weak, raw, get, set](const float& a) {
                                                        if (weak.expired()) return;
                                                        // Only the alpha is replaced in a freshly read
                                                        // colour, so red, green and blue changes made
                                                        // meanwhile survive. A colour tween on the same
                                                        // target writes the whole colour, alpha included, so
                                                        // the last one to run wins.
                                                        Color c = get(*raw);
                                                        c.a = a;
                                                        set(*raw, c);
                                                    },
                                                    alpha, duration),
                  owner);
}

template <class C>
std::shared_ptr<Tweener<float>> FillTween(C& component, GameObject& owner, float (*get)(const C&),
                                          void (*set)(C&, float), float to, float duration) {
    std::weak_ptr<Component> weak = dynamic_cast<Component&>(component).template SharedFromThis<Component>();
    C* raw = &component;
    return Linked(TweenManager::Current().To<float>([weak, raw, get] { return weak.expired() ? 0.0f : get(*raw); },
                                                    [weak, raw, set](const float& f) {
                                                        if (!weak.expired()) set(*raw, f);
                                                    },
                                                    to, duration),
                  owner);
}

// Plain functions around the member calls, because the templates above take function pointers.
Color TargetColor(const ColorTarget& t) {
    return t.GetColor();
}
void SetTargetColor(ColorTarget& t, const Color& c) {
    t.SetColor(c);
}
float TargetFill(const FillAmountTarget& t) {
    return t.GetFillAmount();
}
void SetTargetFill(FillAmountTarget& t, float f) {
    t.SetFillAmount(f);
}

}  // namespace

std::shared_ptr<Tweener<Color>> DoColor(ColorTarget& target, Color to, float duration) {
    return ColorTween<ColorTarget>(target, OwnerOf(target, "DoColor"), TargetColor, SetTargetColor, to, duration);
}

std::shared_ptr<Tweener<float>> DoFade(ColorTarget& target, float alpha, float duration) {
    return AlphaTween<ColorTarget>(target, OwnerOf(target, "DoFade"), TargetColor, SetTargetColor, alpha, duration);
}

std::shared_ptr<Tweener<float>> DoFillAmount(FillAmountTarget& target, float to, float duration) {
    return FillTween<FillAmountTarget>(target, OwnerOf(target, "DoFillAmount"), TargetFill, SetTargetFill, to,
                                       duration);
}

std::shared_ptr<Tweener<float>> DoFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                                        float duration) {
    // Checked here so that an empty function fails at the call that passed it, not later inside a
    // tween update.
    if (!getter || !setter) throw std::invalid_argument("DoFloat: getter and setter are required");
    // No object is linked, so KillTweens has no target to find this tween by. Whatever the two
    // functions capture must stay valid for as long as the tween can run.
    return TweenManager::Current().To<float>(
        std::move(getter), [setter = std::move(setter)](const float& v) { setter(v); }, to, duration);
}

int KillTweens(const GameObject& object, bool complete) {
    auto* app = Application::Current();
    if (!app) return 0;
    // Looked up through the application instead of TweenManager::Current(), so a missing
    // application or manager simply counts as 0 tweens.
    auto* manager = app->Services().Find<TweenManager>();
    return manager ? manager->Kill(&object, complete) : 0;
}

}  // namespace engine
