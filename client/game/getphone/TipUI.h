// The winners' ticker of the collect-phone page: 3 s after it appears, and then every 5 to
// 10 s, the line slides down out of view and a new one takes its place, naming a made-up
// player (a phone number's first three digits, four stars, four digits) who exchanged a
// phone or a 50-yuan red packet. Nothing comes from the server. Main thread only; the
// refreshes stop with the component.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

class TipUI : public engine::Behaviour {
public:
    static constexpr double kFirstRefreshSeconds = 3.0;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSlideDrop = -40.0f;

    std::shared_ptr<engine::Text> text;
    std::vector<std::string> preNum{"139", "151", "188", "132", "155", "180", "130", "177"};

    // A new line: "恭喜玩家" + prefix + "****" + 1111..9998 + "成功兑换了" + prize + "！".
    std::string MakeLine() const;
    int Refreshes() const { return m_Refreshes; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    engine::Task<> RunTicker();

    int m_Refreshes = 0;
};
