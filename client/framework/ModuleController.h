// The base of the scene-component managers that take part in the game's start-up: the
// start-up sequence calls OnGameStart() once on each module, which is what creates it.
// Main thread only.
#pragma once

#include "client/framework/MonoSingleton.h"

template <class T>
class ModuleController : public MonoSingleton<T> {
public:
    virtual void OnGameStart() {}
};
