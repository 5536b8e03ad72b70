// A label that cycles through texts, one every `interval` seconds of scaled time, starting
// again after the last: "加载中", "加载中.", "加载中..", ... Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

class AniText : public engine::Behaviour {
public:
    std::vector<std::string> descriptions;
    float interval = 0.5f;

    int NowIndex() const { return nowIndex; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    void Show();

    float m_TimePast = 0;
    int nowIndex = 0;
    std::weak_ptr<engine::Text> m_Text;
};
