/*
 * Steps an image through a list of sprites by elapsed time, then deactivates the object.
 * PlayAnimation resets the counters and shows the first sprite, Update advances them, and Finish
 * ends the run; m_Playing gates Update between runs.
 */
#include "client/framework/FrameAnimation.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

void FrameAnimation::Awake() {
    PlayAnimation();
}

void FrameAnimation::PlayAnimation() {
    if (!m_Image) {
        if (auto* found = GetGameObject().GetComponent<engine::Image>())
            m_Image = found->SharedFromThis<engine::Image>();
    }
    GetGameObject().SetActive(true);
    m_Frame = 0;
    m_Elapsed = 0;
    // An empty list must end here, because ShowFrame indexes the list without a check.
    if (animationSprites.empty()) {
        Finish();
        return;
    }
    m_Playing = true;
    ShowFrame();
}

void FrameAnimation::Update() {
    if (!m_Playing) return;
    m_Elapsed += engine::Time::DeltaTime();
    // Frames shorter than a frame step are skipped over rather than each taking a frame, so
    // the effect lasts as long as it was authored to.
    while (m_Playing && m_Elapsed >= space) {
        // With space 0.03 and 0.07 elapsed, two frames advance and 0.01 carries over. A space of
        // zero or less would never use up the time, so it advances one frame per Update instead.
        m_Elapsed -= space;
        if (space <= 0) m_Elapsed = 0;
        if (++m_Frame >= AnimationAmount()) {
            Finish();
            return;
        }
        ShowFrame();
        if (space <= 0) break;
    }
}

void FrameAnimation::ShowFrame() {
    if (m_Image) m_Image->sprite = animationSprites[static_cast<std::size_t>(m_Frame)];
}

void FrameAnimation::Finish() {
    m_Playing = false;
    GetGameObject().SetActive(false);
}

void FrameAnimation::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<FrameAnimation>("FrameAnimation")
        .Base<engine::Behaviour>()
        .Field("animationSprites", &FrameAnimation::animationSprites)
        .Field("space", &FrameAnimation::space)
        .Field("m_Image", &FrameAnimation::m_Image);
}
