// A list of weakly held objects (registered canvases, hit areas, toggles of a group): the
// owner adds and removes members, and members that are gone drop out on the next removal.
// Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

// Removes `member` and every expired entry.
template <class T>
void EraseWeak(std::vector<std::weak_ptr<T>>& list, const T* member) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<T>& weak) {
                                  auto locked = weak.lock();
                                  return !locked || locked.get() == member;
                              }),
               list.end());
}

}  // namespace engine
