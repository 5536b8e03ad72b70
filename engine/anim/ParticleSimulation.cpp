/*
 * Reads particle settings from JSON and runs the effect they describe, independently of frame
 * rate. Play restarts the emission cycle; Update then ages the living particles, removes the dead
 * and walks the frame in spans that end at a cycle end or the frame's end. Within a span, rate and
 * bursts both go through Emit, which gives each particle the age it has reached by the end of the
 * frame. Random draws come from one seeded generator in a fixed order, so the same seed, settings
 * and steps repeat the effect.
 */
#include "engine/anim/ParticleSimulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/KeyCurve.h"

namespace engine {

namespace {

// Reading through ReadKeyValue gives these members the same number checks and error style as
// animation keys.
float Member(const Json& document, const char* name, float fallback) {
    if (!document.contains(name)) return fallback;
    float value = 0;
    ReadKeyValue(document[name], 1, &value, name);
    return value;
}

struct FloatField {
    const char* name;
    float ParticleSettings::*member;
    // Where a missing value comes from: a missing maximum or end takes the minimum or start
    // read just before it.
    float ParticleSettings::*fallback;
};

using PS = ParticleSettings;
// Order matters: a row that borrows from another must follow it. With "speedMin" 3 and no
// "speedMax", the maximum becomes 3; a row that names itself keeps the built-in default.
constexpr FloatField kFloatFields[] = {
    {"duration", &PS::duration, &PS::duration},          {"rate", &PS::rate, &PS::rate},
    {"lifetimeMin", &PS::lifetimeMin, &PS::lifetimeMin}, {"lifetimeMax", &PS::lifetimeMax, &PS::lifetimeMin},
    {"speedMin", &PS::speedMin, &PS::speedMin},          {"speedMax", &PS::speedMax, &PS::speedMin},
    {"direction", &PS::direction, &PS::direction},       {"spread", &PS::spread, &PS::spread},
    {"gravityX", &PS::gravityX, &PS::gravityX},          {"gravityY", &PS::gravityY, &PS::gravityY},
    {"startSize", &PS::startSize, &PS::startSize},       {"endSize", &PS::endSize, &PS::startSize},
    {"startAlpha", &PS::startAlpha, &PS::startAlpha},    {"endAlpha", &PS::endAlpha, &PS::startAlpha},
};

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

ParticleSettings ParticleSettings::FromJson(const Json& document) {
    if (!document.is_object()) throw AnimationFormatError("particles: expected an object");
    ParticleSettings s;
    for (const auto& field : kFloatFields) s.*field.member = Member(document, field.name, s.*field.fallback);
    if (document.contains("looping")) {
        if (!document["looping"].is_boolean()) throw AnimationFormatError("looping: expected true or false");
        s.looping = document["looping"].get<bool>();
    }
    // Read as a float and then cut to a whole number, so 10.9 becomes 10.
    s.maxParticles = static_cast<int>(Member(document, "maxParticles", static_cast<float>(s.maxParticles)));
    if (document.contains("sprite")) {
        if (!document["sprite"].is_string()) throw AnimationFormatError("sprite: expected a string");
        s.sprite = document["sprite"].get<std::string>();
    }
    if (document.contains("bursts")) {
        const Json& bursts = document["bursts"];
        if (!bursts.is_array()) throw AnimationFormatError("bursts: expected an array");
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            const std::string where = "bursts[" + std::to_string(i) + "]";
            if (!bursts[i].is_object()) throw AnimationFormatError(where + ": expected an object");
            ParticleBurst burst;
            if (bursts[i].contains("time")) ReadKeyValue(bursts[i]["time"], 1, &burst.time, where + ".time");
            float count = 0;
            ReadKeyValue(bursts[i].value("count", Json(0)), 1, &count, where + ".count");
            if (count < 0) throw AnimationFormatError(where + ".count: must not be negative");
            burst.count = static_cast<int>(count);
            s.bursts.push_back(burst);
        }
    }
    // Ranges are checked after every member is read, because the minimum and maximum pairs depend
    // on the fallbacks.
    if (s.duration <= 0) throw AnimationFormatError("duration: must be above 0");
    if (s.rate < 0) throw AnimationFormatError("rate: must not be negative");
    if (s.lifetimeMin <= 0 || s.lifetimeMax < s.lifetimeMin)
        throw AnimationFormatError("lifetimeMin, lifetimeMax: need 0 < lifetimeMin <= lifetimeMax");
    if (s.speedMax < s.speedMin) throw AnimationFormatError("speedMax: must not be below speedMin");
    if (s.maxParticles < 0) throw AnimationFormatError("maxParticles: must not be negative");
    return s;
}

ParticleSimulation::ParticleSimulation(ParticleSettings settings, uint32_t seed)
    : m_Settings(std::move(settings)), m_Random(seed) {
    // Settings built in code need not have passed FromJson. A duration of 0 would keep a looping
    // Update from ever using up its time, and a lifetime of 0 would divide by zero in Advance.
    m_Settings.duration = std::max(m_Settings.duration, 1e-3f);
    m_Settings.lifetimeMin = std::max(m_Settings.lifetimeMin, 1e-3f);
    m_Settings.lifetimeMax = std::max(m_Settings.lifetimeMax, m_Settings.lifetimeMin);
    m_Settings.speedMax = std::max(m_Settings.speedMax, m_Settings.speedMin);
}

void ParticleSimulation::Play() {
    // Particles still alive from an earlier run are kept; only the cycle and the fractional carry
    // start over.
    m_Emitting = true;
    m_CycleTime = 0;
    m_RateCarry = 0;
    // Bursts at time 0 go off at once.
    EmitOverCycle(-1, 0);
}

void ParticleSimulation::Stop() {
    m_Emitting = false;
}

void ParticleSimulation::Clear() {
    m_Particles.clear();
}

void ParticleSimulation::Advance(Particle& p, float t) const {
    // Exact for constant gravity, whatever the step: x + v t + g t^2 / 2.
    p.age += t;
    // Position goes before velocity because the formula needs the velocity at the start of the
    // step. From rest with gravityY -10, one step of 1 s gives y = -5, and two of 0.5 s give -1.25
    // and then -5 as well.
    p.x += (p.vx + 0.5f * m_Settings.gravityX * t) * t;
    p.y += (p.vy + 0.5f * m_Settings.gravityY * t) * t;
    p.vx += m_Settings.gravityX * t;
    p.vy += m_Settings.gravityY * t;
    const float life = std::min(1.0f, p.age / p.lifetime);
    p.size = Lerp(m_Settings.startSize, m_Settings.endSize, life);
    p.alpha = Lerp(m_Settings.startAlpha, m_Settings.endAlpha, life);
}

void ParticleSimulation::Emit(int count, double age) {
    const auto room = static_cast<int>(m_Settings.maxParticles) - static_cast<int>(m_Particles.size());
    // Particles beyond maxParticles are dropped, not postponed; the inner maximum keeps a negative
    // room from becoming a negative count.
    count = std::min(count, std::max(0, room));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.lifetime = Lerp(m_Settings.lifetimeMin, m_Settings.lifetimeMax, unit(m_Random));
        const float speed = Lerp(m_Settings.speedMin, m_Settings.speedMax, unit(m_Random));
        // Angles are in degrees with the spread centred on the direction: direction 90 and spread
        // 30 give 75 to 105.
        const float angle =
            (m_Settings.direction + (unit(m_Random) - 0.5f) * m_Settings.spread) * std::numbers::pi_v<float> / 180.0f;
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.size = m_Settings.startSize;
        p.alpha = m_Settings.startAlpha;
        // Born part-way through the frame: it has lived the rest of it already. One whose
        // whole life fits in that rest is not shown at all.
        if (age > 0) Advance(p, static_cast<float>(age));
        if (p.age < p.lifetime) m_Particles.push_back(p);
    }
}

void ParticleSimulation::EmitOverCycle(double from, double to, double ageAtTo) {
    // The range excludes `from` and includes `to`, so a burst on the border of two spans goes off
    // once. One at 0.5 in a span ending at 0.75 is born 0.25 s old, plus ageAtTo. A burst later
    // than the duration is never reached.
    for (const auto& burst : m_Settings.bursts)
        if (burst.time > from && burst.time <= to)
            Emit(burst.count, ageAtTo + (to - std::max(0.0, static_cast<double>(burst.time))));
}

void ParticleSimulation::Update(double dt) {
    if (dt < 0) dt = 0;
    const float step = static_cast<float>(dt);
    // Living particles first: the ones born below are already as old as their birth
    // moment within the frame makes them.
    for (auto& p : m_Particles) Advance(p, step);
    std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.lifetime; });

    double left = dt;
    while (m_Emitting && left > 0) {
        // A cycle end within rounding of the frame's end counts as reached, so that the loop
        // always makes progress.
        const double duration = m_Settings.duration;
        const bool reachesEnd = m_CycleTime + left >= duration - 1e-9;
        // With duration 1, a cycle time of 0.9 and 0.25 s left, this span runs to 1 (0.1 s) and
        // leaves 0.15 s for the next cycle.
        const double until = reachesEnd ? duration : m_CycleTime + left;
        const double span = until - m_CycleTime;
        // Seconds from the end of this span to the end of the frame.
        const double after = reachesEnd ? left - span : 0;
        const double carry = m_RateCarry;
        m_RateCarry += span * m_Settings.rate;
        // The small allowance lets ten steps of 0.1 s at rate 1, which add up to just under 1,
        // still give their particle.
        const int count = static_cast<int>(std::floor(m_RateCarry + 1e-9));
        m_RateCarry -= count;
        // The j-th particle of the span is due when the carry reaches j: at (j - carry) / rate
        // into the span.
        for (int j = 1; j <= count; ++j) {
            // At rate 10, a span of 0.25 s with no carry emits two, born at 0.1 and 0.2, and
            // carries 0.5, so the next is due 0.05 s into the following span. The clamp stops
            // rounding from placing a birth after the span. A rate of 0 does not get here, as the
            // count is then 0.
            const double born = std::min(span, (j - carry) / m_Settings.rate);
            Emit(1, span - born + after);
        }
        EmitOverCycle(m_CycleTime, until, after);
        left = after;
        m_CycleTime = until;
        if (reachesEnd) {
            if (!m_Settings.looping) {
                // The rest of the frame emits nothing, but living particles go on ageing in later
                // updates.
                m_Emitting = false;
                break;
            }
            m_CycleTime = 0;
            // Bursts at time 0 need this call, because the next span starts at 0 and excludes its
            // own start.
            EmitOverCycle(-1, 0, left);
        }
    }
}

}  // namespace engine
