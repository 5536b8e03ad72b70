// A particle effect on a scene object: the simulation of ParticleSimulation advanced each
// frame, its particles placed relative to the object. Play, stop (particles live out) and
// clear. Each living particle is drawn by a pooled child object with a SpriteRenderer
// (position, size as scale, alpha), showing the settings' sprite through the resolver; a
// SortingGroup on the object (added when missing) draws them all as one unit; with a
// SkeletonAnimation on the same object they draw inside the skeleton's unit. The pooled
// objects are generated: copies and saved documents leave them out.
// Main thread only; advanced by the AnimationSystem while enabled on an active object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/GraphicWriter.h"
#include "engine/anim/ParticleSimulation.h"

namespace engine {

class ParticleEmitter : public AnimatedBehaviour {
public:
    // Starts emitting as soon as the object is enabled.
    bool playOnAwake = false;
    // The seed of the settings given by SetSettingsAsset, so an effect repeats exactly
    // (screenshots); 0 draws a new one.
    int randomSeed = 0;
    // Without one, the settings' sprite is an asset address (SpriteByAddress.h).
    SpriteResolver spriteResolver;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void SetSettings(ParticleSettings settings, std::optional<uint32_t> seed = std::nullopt);
    const ParticleSettings& Settings() const;
    // The content field: settings loaded by address (null leaves the emitter without any).
    void SetSettingsAsset(std::shared_ptr<const ParticleSettings> settings);
    const std::shared_ptr<const ParticleSettings>& SettingsAsset() const { return m_SettingsAsset; }

    void Play();
    void Stop();
    void Clear();
    bool IsPlaying() const { return m_Simulation && m_Simulation->IsEmitting(); }
    // Emitting or with particles alive.
    bool IsAlive() const { return m_Simulation && m_Simulation->IsAlive(); }
    std::size_t ParticleCount() const { return m_Simulation ? m_Simulation->Particles().size() : 0; }
    const std::vector<Particle>& Particles() const;

    void AdvanceAnimation(double dt) override;

    // The child objects that draw particles (a pool; the unused ones are inactive).
    std::size_t DrawnObjectCount() const { return m_Pool.size(); }

protected:
    void OnEnable() override;

private:
    void SyncDrawing();

    std::unique_ptr<ParticleSimulation> m_Simulation;
    std::shared_ptr<const ParticleSettings> m_SettingsAsset;
    std::vector<std::shared_ptr<GameObject>> m_Pool;
    std::size_t m_Shown = 0;
    std::shared_ptr<Sprite> m_Sprite;
    bool m_SpriteResolved = false;
    bool m_AwakePlayed = false;
};

}  // namespace engine
