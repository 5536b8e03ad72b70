/*
 * Plays named clips on an object and the objects below it. Play picks a clip and resets the clock,
 * AdvanceAnimation moves the clock by the frame's time, and SampleAt turns the clock into a time
 * within the clip and has ApplyCurve write each curve's value to the object its path names. The
 * clock, m_Time, holds time of play and is not wrapped itself; wrapping happens afresh at each
 * sample. m_Current holds the playing clip apart from the map, so replacing a clip under its name
 * shows at the next Play.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/LoopTime.h"
#include "engine/anim/SpriteByAddress.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// With a component chosen, the single value sits in values[0] and the other channels keep what the
// caller read: "localScale.y" sampled as 2 turns (1, 1, 1) into (1, 2, 1).
void SetChannels(Vector3& v, const AnimationCurve& curve, const CurveSample& sample) {
    float* parts[3] = {&v.x, &v.y, &v.z};
    if (curve.component >= 0) {
        *parts[curve.component] = sample.values[0];
        return;
    }
    for (int c = 0; c < 3; ++c) *parts[c] = sample.values[c];
}

// Transform curves read the present vector, change it and write it back, so that separate curves
// for x and y can drive one property without undoing each other.
void ApplyCurve(GameObject& object, const AnimationCurve& curve, const CurveSample& sample,
                const SpriteResolver& resolver) {
    Transform& t = object.GetTransform();
    switch (curve.property) {
        case AnimProperty::LocalPosition: {
            Vector3 v = t.LocalPosition();
            SetChannels(v, curve, sample);
            t.SetLocalPosition(v);
            return;
        }
        case AnimProperty::LocalScale: {
            Vector3 v = t.LocalScale();
            SetChannels(v, curve, sample);
            t.SetLocalScale(v);
            return;
        }
        case AnimProperty::LocalEulerAngles: {
            Vector3 v = t.LocalEulerAngles();
            SetChannels(v, curve, sample);
            t.SetLocalEulerAngles(v);
            return;
        }
        case AnimProperty::Color:
        case AnimProperty::Alpha:
            WriteColor(object, [&](Color& c) {
                float* channels[4] = {&c.r, &c.g, &c.b, &c.a};
                // A curve of alpha has one value, in values[0], although alpha is the fourth
                // channel of the colour; red, green and blue stay as they are.
                if (curve.property == AnimProperty::Alpha) {
                    c.a = sample.values[0];
                } else if (curve.component >= 0) {
                    *channels[curve.component] = sample.values[0];
                } else {
                    for (int i = 0; i < 4; ++i) *channels[i] = sample.values[i];
                }
            });
            return;
        case AnimProperty::FillAmount:
            WriteFillAmount(object, sample.values[0]);
            return;
        case AnimProperty::Active: {
            // Curves carry numbers, so a switch counts as on from 0.5 upwards. SetActive is called
            // just on a change, not again on each frame that repeats the state.
            const bool active = sample.values[0] >= 0.5f;
            if (object.ActiveSelf() != active) object.SetActive(active);
            return;
        }
        case AnimProperty::Sprite:
            if (sample.sprite) WriteSprite(object, *sample.sprite, resolver);
            return;
    }
}

}  // namespace

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) throw std::invalid_argument("Animation: cannot add an empty clip");
    m_Clips[std::move(name)] = std::move(clip);
}

void Animation::RemoveClip(std::string_view name) {
    auto it = m_Clips.find(name);
    if (it == m_Clips.end()) return;
    // The current clip is let go before its entry is erased; with m_Current null, Rewind, SetTime
    // and AdvanceAnimation do nothing until the next Play.
    if (m_CurrentName == name) {
        Stop();
        m_Current = nullptr;
        m_CurrentName.clear();
    }
    m_Clips.erase(it);
}

std::shared_ptr<const AnimationClip> Animation::GetClip(std::string_view name) const {
    auto it = m_Clips.find(name);
    return it == m_Clips.end() ? nullptr : it->second;
}

bool Animation::Play(std::string_view name, std::optional<WrapMode> wrap) {
    auto clip = GetClip(name);
    if (!clip) return false;
    m_Current = std::move(clip);
    m_CurrentName = std::string(name);
    // The wrap mode is fixed here for this play; an override does not alter the clip, which other
    // players may share.
    m_Wrap = wrap.value_or(m_Current->Wrap());
    m_Time = 0;
    m_Playing = true;
    m_Paused = false;
    // Registered here too, in case the object was enabled before the application's
    // animation system existed.
    if (IsActiveAndEnabled()) AnimationSystem::Current().Register(*this);
    // Shows the first pose now rather than at the next frame's advance.
    SampleAt(0);
    return true;
}

void Animation::Stop() {
    m_Playing = false;
    m_Paused = false;
}

void Animation::Rewind() {
    if (!m_Current) return;
    m_Time = 0;
    SampleAt(0);
}

void Animation::SetTime(double time) {
    if (!m_Current) return;
    m_Time = std::max(0.0, time);
    SampleAt(m_Time);
}

void Animation::AdvanceAnimation(double dt) {
    if (!m_Playing || m_Paused || !m_Current) return;
    m_Time += dt * speed;
    SampleAt(m_Time);
    // Tested after sampling, so the final pose is already written when play ends. WrapTime snaps
    // to the clip's end with the same tolerance, so a clock a hair short of the length still shows
    // the last frame exactly; the two must stay in step.
    if (m_Wrap == WrapMode::Once && m_Time >= m_Current->Length() - kFrameTimeTolerance) m_Playing = false;
}

// Needs m_Current to be set: each caller checks or sets it first. Does nothing while the component
// is attached to no object.
void Animation::SampleAt(double playTime) {
    if (!IsAttached()) return;
    // Held: a curve that deactivates this object or a setter may drop the last other
    // reference to the clip.
    auto clip = m_Current;
    const double clipTime = clip->WrapTime(playTime, m_Wrap);
    GameObject& root = GetGameObject();
    const auto& curves = clip->Curves();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // Paths start at this object, and an empty one means the object itself. The lookup is done
        // for each curve in turn, because an earlier curve's setter may have changed or destroyed
        // objects.
        GameObject* object = curves[i].path.empty() ? &root : root.Find(curves[i].path);
        // A path that names nothing is skipped, so one clip can serve templates that lack a part.
        if (!object || object->IsDestroyed()) continue;
        ApplyCurve(*object, curves[i], clip->SampleCurve(i, clipTime),
                   spriteResolver ? spriteResolver : SpriteByAddress());
    }
}

std::vector<std::shared_ptr<const AnimationClip>> Animation::Clips() const {
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    for (const auto& [name, clip] : m_Clips) clips.push_back(clip);
    return clips;
}

// Clips are keyed by their own names, so of two with the same name the later one stays. Null
// entries are passed over, as AddClip would throw on them.
void Animation::SetClips(const std::vector<std::shared_ptr<const AnimationClip>>& clips) {
    Stop();
    m_Clips.clear();
    for (const auto& clip : clips) {
        if (clip) AddClip(clip, clip->Name());
    }
}

}  // namespace engine
