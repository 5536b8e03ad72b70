/*
 * Owns a particle simulation and mirrors its particles onto pooled child objects. Each frame
 * AdvanceAnimation steps the simulation and SyncDrawing then matches particle i to pool object i,
 * growing the pool when needed and switching off the surplus. New settings replace the whole
 * simulation, living particles included. Methods that only read work without settings, falling
 * back to shared static defaults, while Play throws.
 */
#include "engine/anim/ParticleEmitter.h"

#include <stdexcept>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SpriteByAddress.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
const std::vector<Particle>& NoParticles() {
    static const std::vector<Particle> none;
    return none;
}
const ParticleSettings& DefaultSettings() {
    static const ParticleSettings defaults;
    return defaults;
}
}  // namespace

void ParticleEmitter::SetSettings(ParticleSettings settings, std::optional<uint32_t> seed) {
    m_Simulation = seed ? std::make_unique<ParticleSimulation>(std::move(settings), *seed)
                        : std::make_unique<ParticleSimulation>(std::move(settings));
    // Makes the next sync look the sprite up again, since the new settings may name another one.
    m_SpriteResolved = false;
    SyncDrawing();
}

void ParticleEmitter::SetSettingsAsset(std::shared_ptr<const ParticleSettings> settings) {
    m_SettingsAsset = std::move(settings);
    if (m_SettingsAsset) {
        SetSettings(*m_SettingsAsset,
                    randomSeed != 0 ? std::optional<uint32_t>(static_cast<uint32_t>(randomSeed)) : std::nullopt);
    } else {
        m_Simulation.reset();
        // With the simulation gone the particle list is empty, so this sync hides the objects
        // still showing.
        SyncDrawing();
    }
}

const ParticleSettings& ParticleEmitter::Settings() const {
    return m_Simulation ? m_Simulation->Settings() : DefaultSettings();
}

void ParticleEmitter::Play() {
    if (!m_Simulation) throw std::logic_error("ParticleEmitter: Play before SetSettings on " + Describe());
    m_Simulation->Play();
}

void ParticleEmitter::Stop() {
    if (m_Simulation) m_Simulation->Stop();
}

void ParticleEmitter::Clear() {
    if (m_Simulation) m_Simulation->Clear();
    // Syncing now hides the particles at once, even when the component is disabled and no frame
    // update will come.
    SyncDrawing();
}

const std::vector<Particle>& ParticleEmitter::Particles() const {
    return m_Simulation ? m_Simulation->Particles() : NoParticles();
}

void ParticleEmitter::AdvanceAnimation(double dt) {
    if (!m_Simulation) return;
    m_Simulation->Update(dt);
    SyncDrawing();
}

void ParticleEmitter::SyncDrawing() {
    // Without an object there is nowhere to put children; the sprite stays unresolved until a sync
    // that finds one.
    if (!IsAttached()) return;
    const auto& particles = Particles();
    if (!m_SpriteResolved && m_Simulation) {
        // Set before the lookup, so a resolver that throws is not asked again every frame. It also
        // means that a spriteResolver assigned later has no effect until settings are given again.
        m_SpriteResolved = true;
        const std::string& name = Settings().sprite;
        m_Sprite = name.empty() ? nullptr : spriteResolver ? spriteResolver(name) : SpriteByAddress()(name);
        for (auto& object : m_Pool) object->GetComponent<SpriteRenderer>()->sprite = m_Sprite;
    }
    // The particles draw as one unit, so two effects at one order never interleave. A
    // skeleton on the same object keeps the group at its own place, with the particles in it.
    if (!particles.empty() && !GetGameObject().GetComponent<SkeletonAnimation>()) {
        // The sorting fields are copied on each sync that has particles, so changing them at run
        // time takes effect without new settings.
        auto* group = GetGameObject().GetComponent<SortingGroup>();
        if (!group) group = GetGameObject().AddComponent<SortingGroup>().get();
        group->sortingLayerName = sortingLayerName;
        group->sortingOrder = sortingOrder;
    }
    // The pool never shrinks here: it stays at the largest number of particles shown at once, and
    // later bursts reuse its objects.
    while (m_Pool.size() < particles.size()) {
        auto object = GameObject::Create("particle", GetGameObject());
        object->MarkGenerated();
        auto renderer = object->AddComponent<SpriteRenderer>();
        renderer->sprite = m_Sprite;
        m_Pool.push_back(std::move(object));
    }
    for (std::size_t i = 0; i < particles.size(); ++i) {
        GameObject& object = *m_Pool[i];
        if (!object.ActiveSelf()) object.SetActive(true);
        const Particle& p = particles[i];
        object.GetTransform().SetLocalPosition({p.x, p.y, 0});
        object.GetTransform().SetLocalScale({p.size, p.size, 1});
        // Only alpha is written; the renderer's other channels keep their values.
        object.GetComponent<SpriteRenderer>()->color.a = p.alpha;
    }
    // Only the objects that were showing a particle change state.
    for (std::size_t i = particles.size(); i < m_Shown && i < m_Pool.size(); ++i) m_Pool[i]->SetActive(false);
    m_Shown = particles.size();
}

void ParticleEmitter::OnEnable() {
    AnimatedBehaviour::OnEnable();
    // A document may give the seed after the settings.
    if (!m_AwakePlayed && randomSeed != 0 && m_SettingsAsset && ParticleCount() == 0) {
        SetSettings(*m_SettingsAsset, static_cast<uint32_t>(randomSeed));
    }
    if (playOnAwake && !m_AwakePlayed && m_Simulation) {
        // Remembered for the component's life, so disabling and enabling it again does not restart
        // the effect.
        m_AwakePlayed = true;
        m_Simulation->Play();
    }
}

}  // namespace engine
