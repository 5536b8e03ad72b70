// The loading page of "StartScene": asks once for consent to the terms, then runs the
// start-up sequence (configuration, held-back load of "GameScene", server clock, login,
// pasture state, server time, app-open event) beside a progress bar that fills to 99% in
// about three seconds by time alone; the game scene activates only after the bar has
// reached its end. A failure shows the reload button, which loads "StartScene" again.
// Main thread only; the sequence holds the page while it runs.
#pragma once

#include <memory>
#include <string>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class RectTransform;
class SceneLoadOperation;
class Text;
}  // namespace engine

class UILoading : public UIBasePage {
public:
    static constexpr const char* kGameScene = "GameScene";
    static constexpr const char* kStartScene = "StartScene";
    static constexpr const char* kLoginFailedMessage = "登陆失败，请重试";
    static constexpr int kConsentDelayFrames = 5;
    static constexpr double kProgressSeconds = 3.0;

    std::shared_ptr<engine::RectTransform> progressImage;
    std::shared_ptr<engine::Text> numTex;
    std::shared_ptr<engine::GameObject> reloadBtn;

    float Progress() const { return m_Progress; }
    void SetProgressValue(float value);  // clamps to [0, 1] and redraws
    bool IsLoginSuccess() const { return _isloginSuccess; }

    void OnCreate(const UIArgs& objects) override;
    void OnAgree(bool isAgree);
    engine::Task<> Login();
    engine::Task<> ProgressCor();
    void SetProgress(float value);
    void OnReLoadClick();

    // The bar's text for a progress value.
    static std::string ProgressText(float value);
    // The number of whole days from the first login to `nowUnixSeconds`.
    static int PlayDays(long long nowUnixSeconds, long long gameStartTime);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> RunSequence();
    void ShowReload();
    // The held-back load of the game scene; one started by an earlier page of this run that
    // never activated is taken over rather than left hanging beside a new one.
    static std::shared_ptr<engine::SceneLoadOperation> GameSceneLoad();

    bool _isloginSuccess = false;
    float m_Progress = 0.0f;
    bool m_ProgressRunning = false;
    bool m_SequenceRunning = false;
};
