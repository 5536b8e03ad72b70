// The module that the watering and home-screen features hang on. Its start-up hook is the
// module base's; a module singleton that survives scene loads. Main thread only.
#pragma once

#include "client/framework/ModuleController.h"

class GameController : public ModuleController<GameController> {};
