// The module behind the redeem shop and the reward popups. Its start-up hook is the module
// base's; a module singleton that survives scene loads. Main thread only.
#pragma once

#include "client/framework/ModuleController.h"

class RedeemController : public ModuleController<RedeemController> {};
