// The sizes one layout element offers its group along one axis. A plain record; any thread.
#pragma once

namespace engine {

struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

}  // namespace engine
