// The clip player of an object: clips added under names, one playing at a time, sampled
// onto the object and its descendants each frame (see AnimationClip for the properties).
// A clip that plays once stops at its end with its last frame shown; looping and
// ping-pong clips play until stopped. Colour, alpha, fill and sprite reach the drawing
// components as GraphicWriter.h describes. Main thread only; advanced by
// the AnimationSystem while enabled on an active object.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/GraphicWriter.h"

namespace engine {

class Animation : public AnimatedBehaviour {
public:
    // Playback speed; 1 is the clip's own.
    float speed = 1;
    // Turns the names of sprite keys into sprites for images and sprite renderers; without
    // one they are asset addresses (SpriteByAddress.h).
    SpriteResolver spriteResolver;

    // Adds or replaces the clip under `name`.
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
    void RemoveClip(std::string_view name);
    std::shared_ptr<const AnimationClip> GetClip(std::string_view name) const;
    std::size_t ClipCount() const { return m_Clips.size(); }
    // The content field: every clip, each under its own name. Setting it replaces the clips.
    std::vector<std::shared_ptr<const AnimationClip>> Clips() const;
    void SetClips(const std::vector<std::shared_ptr<const AnimationClip>>& clips);

    // Starts the named clip from its start, sampled at once, under its own wrap mode or the
    // one given. False (and nothing changes) when no clip has that name.
    bool Play(std::string_view name, std::optional<WrapMode> wrap = std::nullopt);
    // Stops playing; the pose stays as it is.
    void Stop();
    // Holds the clip where it is; Resume (or Play) goes on.
    void Pause() { m_Paused = true; }
    void Resume() { m_Paused = false; }
    // Back to the start of the current clip, sampled at once; playing or paused as before.
    void Rewind();

    bool IsPlaying() const { return m_Playing && !m_Paused; }
    bool IsPlaying(std::string_view name) const { return IsPlaying() && m_CurrentName == name; }
    bool IsPaused() const { return m_Playing && m_Paused; }
    const std::string& CurrentClipName() const { return m_CurrentName; }
    double Time() const { return m_Time; }
    // Jumps the current clip to a time of play and samples it.
    void SetTime(double time);

    void AdvanceAnimation(double dt) override;

private:
    void SampleAt(double playTime);

    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> m_Clips;
    std::shared_ptr<const AnimationClip> m_Current;
    std::string m_CurrentName;
    WrapMode m_Wrap = WrapMode::Once;
    double m_Time = 0;
    bool m_Playing = false;
    bool m_Paused = false;
};

}  // namespace engine
