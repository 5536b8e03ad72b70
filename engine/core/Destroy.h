// Ending objects and components. Destroy() marks at once (IsDestroyed() is true through any
// reference, frame calls stop, an object leaves its parent) and runs OnDisable and OnDestroy
// at the end of the frame; DestroyImmediate() runs them now. Null and already destroyed
// objects are ignored. Main thread only.
#pragma once

#include <memory>

namespace engine {

class Object;

void Destroy(Object* object);
void DestroyImmediate(Object* object);

inline void Destroy(const std::shared_ptr<Object>& object) {
    Destroy(object.get());
}
inline void DestroyImmediate(const std::shared_ptr<Object>& object) {
    DestroyImmediate(object.get());
}

}  // namespace engine
