// Waiting for a tween from a task: completes once the tween has completed or been killed
// (checked once per frame, like WaitUntil). Main thread only; holds the tween until then.
#pragma once

#include <memory>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/tween/Tween.h"

namespace engine {

Task<> WaitForCompletion(std::shared_ptr<Tween> tween, CancellationToken token = {});

}  // namespace engine
