// Plays a list of sprites on an image once, each for `space` seconds of scaled time, and hides
// its object after the last one: a short effect that starts when the component is created and
// again on every PlayAnimation(). Main thread only; advanced by Update while playing.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
class Image;
struct Sprite;
}  // namespace engine

class FrameAnimation : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Sprite>> animationSprites;
    float space = 0.03f;
    std::shared_ptr<engine::Image> m_Image;

    int AnimationAmount() const { return static_cast<int>(animationSprites.size()); }
    bool IsPlaying() const { return m_Playing; }
    int CurrentFrame() const { return m_Frame; }

    void PlayAnimation();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowFrame();
    void Finish();

    bool m_Playing = false;
    int m_Frame = 0;
    double m_Elapsed = 0;
};
