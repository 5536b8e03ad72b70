// A 2D particle emitter's simulation: a continuous rate and timed bursts over an emission
// cycle (once or looping), particles with a random lifetime, speed and direction within a
// spread, gravity, and size and alpha blended from birth to death. Positions are relative
// to the emitter. A particle is born at its own moment within a frame, and motion under
// gravity is integrated exactly, so the paths do not depend on the frame rate. Pure and
// deterministic for a given seed; one owner, no threads.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into the emission cycle
    int count = 0;
};

struct ParticleSettings {
    float duration = 1;  // one emission cycle, seconds
    bool looping = false;
    float rate = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    float lifetimeMin = 1, lifetimeMax = 1;
    float speedMin = 100, speedMax = 100;  // units per second
    float direction = 90;                  // degrees, counter-clockwise from +x (90 is up)
    float spread = 0;                      // degrees; directions fall within direction ± spread / 2
    float gravityX = 0, gravityY = 0;
    float startSize = 1, endSize = 1;
    float startAlpha = 1, endAlpha = 1;
    std::string sprite;
    int maxParticles = 1000;

    // Reads the members of the same names ("bursts": [{"time", "count"}]); throws
    // AnimationFormatError naming a bad member.
    static ParticleSettings FromJson(const Json& document);
};

struct Particle {
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float age = 0, lifetime = 1;
    float size = 1, alpha = 1;
};

class ParticleSimulation {
public:
    explicit ParticleSimulation(ParticleSettings settings, uint32_t seed = std::random_device{}());

    // Starts (or restarts) emission from the beginning of the cycle; living particles stay.
    void Play();
    // Ends emission; living particles finish their lives.
    void Stop();
    // Removes every particle at once.
    void Clear();
    void Update(double dt);

    bool IsEmitting() const { return m_Emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return m_Emitting || !m_Particles.empty(); }
    const std::vector<Particle>& Particles() const { return m_Particles; }
    const ParticleSettings& Settings() const { return m_Settings; }
    double CycleTime() const { return m_CycleTime; }

private:
    // Makes `count` particles that were born `age` seconds before the end of this frame.
    void Emit(int count, double age);
    void Advance(Particle& p, float seconds) const;
    // Bursts due in (from, to] of the cycle, where `to` is `ageAtTo` seconds before the end
    // of this frame.
    void EmitOverCycle(double from, double to, double ageAtTo = 0);

    ParticleSettings m_Settings;
    std::mt19937 m_Random;
    std::vector<Particle> m_Particles;
    bool m_Emitting = false;
    double m_CycleTime = 0;
    double m_RateCarry = 0;
};

}  // namespace engine
