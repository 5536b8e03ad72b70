// The start-up wiring, done once when the component is created: preloads the templates of
// the game's pages, starts the three modules, creates the log file writer and the UI
// manager, sets 60 frames per second and subscribes the input blocker to the server
// client's request hooks. It sits in the boot scene, so that the UI manager exists before
// "StartScene" loads and adopts the loading page. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class GameStarter : public engine::Behaviour {
public:
    // The pages preloaded at start-up, in order.
    static std::vector<std::string> PreloadList();

    void StartModuels();
    static void InitBlock();

protected:
    void Awake() override;
    void Start() override;
};
