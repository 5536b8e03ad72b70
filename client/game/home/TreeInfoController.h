// The tree-age board on the home screen: it shows the tree's age and shakes when tapped.
// Main thread only; a scene-object singleton of the home screen.
#pragma once

#include <memory>

#include "client/framework/MonoSingleton.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

class TreeInfoController : public MonoSingleton<TreeInfoController> {
public:
    static constexpr float kShakeSeconds = 0.25f;

    std::shared_ptr<engine::Text> AgeText;

    void UpdateTreeInfo();
    void OnClickBoard();
    bool IsShaking() const { return _IsShake; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    bool _IsShake = false;
};
