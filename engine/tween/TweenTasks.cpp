/*
 * Turns a tween's end into something a task can await, by polling its state.
 */
#include "engine/tween/TweenTasks.h"

#include <stdexcept>

namespace engine {

Task<> WaitForCompletion(std::shared_ptr<Tween> tween, CancellationToken token) {
    if (!tween) throw std::invalid_argument("WaitForCompletion: no tween given");
    auto done = [tween] { return tween->IsComplete() || !tween->IsActive(); };
    // An already ended tween returns without waiting a frame.
    if (done()) co_return;
    auto wait = WaitUntil(done, std::move(token));
    co_await wait;
}

}  // namespace engine
