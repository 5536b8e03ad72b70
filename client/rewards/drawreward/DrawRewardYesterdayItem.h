// One row of yesterday's winners: "<name>获得<title>X1" with the name and the prize
// coloured. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

// One winner: "<name>获得<title>X1" with the name and the prize coloured.
class DrawRewardYesterdayItem : public engine::Behaviour {
public:
    std::shared_ptr<engine::Text> text;

    static std::string WinnerLine(const std::string& name, const std::string& title);
    void changeText(const std::string& name, const std::string& title);

    static void RegisterType(engine::ComponentRegistry& registry);
};
