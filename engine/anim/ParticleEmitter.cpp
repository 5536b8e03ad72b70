#include "engine/anim/ParticleEmitter.h"

#include <stdexcept>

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
}

const std::vector<Particle>& ParticleEmitter::Particles() const {
    return m_Simulation ? m_Simulation->Particles() : NoParticles();
}

void ParticleEmitter::AdvanceAnimation(double dt) {
    if (m_Simulation) m_Simulation->Update(dt);
}

void ParticleEmitter::OnEnable() {
    AnimatedBehaviour::OnEnable();
    if (playOnAwake && !m_AwakePlayed && m_Simulation) {
        m_AwakePlayed = true;
        m_Simulation->Play();
    }
}

}  // namespace engine
