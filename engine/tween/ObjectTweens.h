// Tweens of scene objects: position (local and world, per axis), scale, rotation, a shake
// of scale, and colour, alpha and fill amount through the setter interfaces of
// engine/render/GraphicTargets.h (which UI graphics, images and sprite renderers implement). Each one is created on the
// current Application's TweenManager, has its object as target (KillTweens(object) ends them) and is linked to it: it
// waits while the object is inactive and is killed, without completing, once the object is destroyed. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Vector.h"
#include "engine/render/Geometry.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class GameObject;
class Transform;
class ColorTarget;
class FillAmountTarget;

template <>
struct TweenValueTraits<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

enum class Axis { X, Y, Z };

// Fast turns each angle the short way round (at most 180 degrees); Beyond360 goes from the
// current angles to the given numbers as they are, so -1800 makes five turns.
enum class RotateMode { Fast, Beyond360 };

// Links a tween to an object: its target, its wait while inactive, its death with the object.
void LinkTween(Tween& tween, GameObject& object);

std::shared_ptr<Tweener<Vector3>> DoLocalMove(Transform& transform, Vector3 to, float duration);
std::shared_ptr<Tweener<float>> DoLocalMoveAxis(Transform& transform, Axis axis, float to, float duration);
std::shared_ptr<Tweener<Vector3>> DoMove(Transform& transform, Vector3 to, float duration);
std::shared_ptr<Tweener<float>> DoMoveAxis(Transform& transform, Axis axis, float to, float duration);
std::shared_ptr<Tweener<Vector3>> DoScale(Transform& transform, Vector3 to, float duration);
std::shared_ptr<Tweener<Vector3>> DoScale(Transform& transform, float to, float duration);
std::shared_ptr<Tweener<float>> DoScaleAxis(Transform& transform, Axis axis, float to, float duration);
std::shared_ptr<Tweener<Vector3>> DoLocalRotate(Transform& transform, Vector3 eulerDegrees, float duration,
                                                RotateMode mode = RotateMode::Fast);

// Shakes the scale about its value at the start: `vibrato` random moves per second whose
// size shrinks from `strength` (in scale units, on every axis) to nothing, ending exactly
// at the resting scale. Linear by nature; its ease is set so.
std::shared_ptr<Tween> DoShakeScale(Transform& transform, float duration, float strength, int vibrato = 10);

// Colour, alpha and fill of a component that implements the interface (a UI graphic or
// image, a sprite renderer); linked to the component's object. Alpha tweens change only the
// colour's alpha.
std::shared_ptr<Tweener<Color>> DoColor(ColorTarget& target, Color to, float duration);
std::shared_ptr<Tweener<float>> DoFade(ColorTarget& target, float alpha, float duration);
std::shared_ptr<Tweener<float>> DoFillAmount(FillAmountTarget& target, float to, float duration);

// Any float through a getter and a setter; link it with LinkTween when they touch an object.
std::shared_ptr<Tweener<float>> DoFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                                        float duration);

// Ends every tween whose target is the object; returns how many.
int KillTweens(const GameObject& object, bool complete = false);

}  // namespace engine
