// A particle effect on a scene object: the simulation of ParticleSimulation advanced each
// frame, its particles placed relative to the object. Play, stop (particles live out) and
// clear. Drawing reads Particles() and the settings' sprite. Main thread only; advanced by
// the AnimationSystem while enabled on an active object.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ParticleSimulation.h"

namespace engine {

class ParticleEmitter : public AnimatedBehaviour {
public:
    // Starts emitting as soon as the object is enabled.
    bool playOnAwake = false;

    void SetSettings(ParticleSettings settings, std::optional<uint32_t> seed = std::nullopt);
    const ParticleSettings& Settings() const;

    void Play();
    void Stop();
    void Clear();
    bool IsPlaying() const { return m_Simulation && m_Simulation->IsEmitting(); }
    // Emitting or with particles alive.
    bool IsAlive() const { return m_Simulation && m_Simulation->IsAlive(); }
    std::size_t ParticleCount() const { return m_Simulation ? m_Simulation->Particles().size() : 0; }
    const std::vector<Particle>& Particles() const;

    void AdvanceAnimation(double dt) override;

protected:
    void OnEnable() override;

private:
    std::unique_ptr<ParticleSimulation> m_Simulation;
    bool m_AwakePlayed = false;
};

}  // namespace engine
