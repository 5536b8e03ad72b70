/*
 * Asks the current Application's scene manager for kStartScene; an Application must exist.
 */
#include "client/startup/StartEmpty.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"

void StartEmpty::Start() {
    engine::Application::Require("StartEmpty").Scenes().LoadScene(kStartScene);
}
