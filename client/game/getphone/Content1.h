// The seven-day sign-in of the collect-phone page: the pieces each day pays, a mark on the
// days signed, and a sign button that pays out after a rewarded video. The server decides
// whether today may be signed and what it pays. Main thread only; input is blocked while the
// sign-in request is on its way.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "client/server/records.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
}  // namespace engine

class Content1 : public engine::Behaviour {
public:
    static constexpr int kDays = 7;
    static constexpr const char* kFailedToast = "签到失败，请稍后重试！";

    std::shared_ptr<engine::Button> signBtn;
    std::vector<engine::GameObject*> dayItems;
    // Told the new phone piece count after a sign-in.
    std::function<void(int)> SignEnd;
    // A sign-in also gives a draw: the draws left and today's, from its answer.
    std::function<void(int drawCount, int todayCanDrawCount)> DrawsChanged;

    void Init(const PhoneInfoResponse& info);
    void Init(const SignInResponse& info);
    engine::Task<> OnAdRewarded();
    void OnSignClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void ShowSigned(int canSignIn, int signInDays);
};
