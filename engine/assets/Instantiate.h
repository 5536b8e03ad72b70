// Making objects from content: a copy of an object template, or a deep copy of a live object
// with everything under it, under a parent or at the root of the scene; references inside the
// copy point into the copy, references to anything outside stay as they are. And the way
// back: a live object tree (or a whole scene) saved as a document that loads into the same
// objects. Uses the current Application's component registry. Main thread only.
#pragma once

#include <memory>

#include "engine/json/Json.h"

namespace engine {

class GameObject;
class ObjectTemplate;
class Scene;

// `worldPositionStays` false places the copy by its local values under `parent`; true keeps
// the world placement it would have at the root. The copy's components get their fields
// before any Awake runs. Throws ContentError when an asset cannot be converted.
std::shared_ptr<GameObject> Instantiate(const ObjectTemplate& source, GameObject* parent = nullptr,
                                        bool worldPositionStays = false);

// A copy of `original` and its descendants, leaving out generated objects (a skeleton's bones:
// the copied component makes its own). Without a parent the copy is a root of the
// original's scene with the original's world placement. Throws std::logic_error, before
// creating anything, when a component's type is not registered.
std::shared_ptr<GameObject> Instantiate(GameObject& original, GameObject* parent = nullptr,
                                        bool worldPositionStays = false);

// The template document of a live tree. Throws ContentError listing every value that a
// document cannot hold: an unregistered component, a reference to an object outside the
// tree, an asset that was not loaded by address.
Json SaveTemplate(GameObject& root);
// The scene document of every root object of a scene.
Json SaveScene(const Scene& scene);

}  // namespace engine
