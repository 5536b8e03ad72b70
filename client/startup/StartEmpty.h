// The boot scene's component: when it starts it loads "StartScene" in place of the boot
// scene. Main thread only.
#pragma once

#include "engine/core/Behaviour.h"

class StartEmpty : public engine::Behaviour {
public:
    static constexpr const char* kStartScene = "StartScene";

protected:
    void Start() override;
};
