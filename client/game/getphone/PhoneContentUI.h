// The body of the collect-phone page: the draws left today, the sign-in (Content1), the
// lottery (Content2) and the red-packet pieces (Content3). It passes a sign-in's and a
// phone-piece prize's new piece count up to the page. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "client/server/records.h"
#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

class Content1;
class Content2;
class Content3;

class PhoneContentUI : public engine::Behaviour {
public:
    std::shared_ptr<Content1> content1;
    std::shared_ptr<Content2> content2;
    std::shared_ptr<Content3> content3;
    std::shared_ptr<engine::Text> dayLeft;
    std::function<void(int)> SignEnd;
    std::function<void(int)> RewardEnd;

    void Init(const PhoneInfoResponse& info);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void OnLotteryEnd(const WheelSpinResponse& result);
};
