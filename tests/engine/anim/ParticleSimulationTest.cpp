#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/KeyCurve.h"
#include "engine/anim/ParticleSimulation.h"

namespace engine {
namespace {

TEST(ParticleSimulation, CountsFollowRateBurstsAndLifetime) {
    ParticleSettings s;
    s.duration = 1;
    s.rate = 10;
    s.bursts = {{0, 5}, {0.5f, 3}};
    s.lifetimeMin = s.lifetimeMax = 0.35f;
    ParticleSimulation sim(s, 7);
    sim.Play();
    EXPECT_EQ(sim.Particles().size(), 5u);  // the burst at 0
    struct Row {
        int frames;
        std::size_t expected;
    };
    // Frames of 0.1 s: one particle a frame from the rate; each lives 0.35 s (four frames).
    const Row rows[] = {
        {1, 6},  // 0.1: 5 + 1
        {2, 8},  // 0.3
        {1, 4},  // 0.4: the first burst has died; rate particles of 0.1 .. 0.4 remain
        {1, 7},  // 0.5: + the burst at 0.5
        {5, 4},  // 1.0: emission over; those born at 0.7 .. 1.0 are still alive
        {4, 0},  // 1.4: all gone
    };
    for (const auto& row : rows) {
        for (int i = 0; i < row.frames; ++i) sim.Update(0.1);
        EXPECT_EQ(sim.Particles().size(), row.expected) << "at " << sim.CycleTime();
    }
    EXPECT_FALSE(sim.IsAlive());
}

TEST(ParticleSimulation, LoopingKeepsEmittingUntilStoppedAndClearRemovesAll) {
    ParticleSettings s;
    s.duration = 0.5f;
    s.looping = true;
    s.rate = 0;
    s.bursts = {{0, 4}};
    s.lifetimeMin = s.lifetimeMax = 10;
    ParticleSimulation sim(s, 1);
    sim.Play();
    for (int i = 0; i < 20; ++i) sim.Update(0.1);  // 2 s: bursts at 0, 0.5, 1.0, 1.5, 2.0
    EXPECT_EQ(sim.Particles().size(), 20u);
    sim.Stop();
    sim.Update(1);
    EXPECT_EQ(sim.Particles().size(), 20u);
    EXPECT_TRUE(sim.IsAlive());
    sim.Clear();
    EXPECT_FALSE(sim.IsAlive());
}

TEST(ParticleSimulation, MotionSizeAndAlphaOverLifetime) {
    ParticleSettings s;
    s.rate = 0;
    s.bursts = {{0, 50}};
    s.lifetimeMin = s.lifetimeMax = 1;
    s.speedMin = s.speedMax = 100;
    s.direction = 90;
    s.spread = 60;
    s.gravityY = -100;
    s.startSize = 1;
    s.endSize = 3;
    s.startAlpha = 1;
    s.endAlpha = 0;
    s.maxParticles = 30;
    ParticleSimulation sim(s, 3);
    sim.Play();
    ASSERT_EQ(sim.Particles().size(), 30u);  // capped
    for (int i = 0; i < 5; ++i) sim.Update(0.1);
    for (const auto& p : sim.Particles()) {
        EXPECT_NEAR(p.size, 2, 1e-4f);
        EXPECT_NEAR(p.alpha, 0.5f, 1e-4f);
        // Within 30 degrees of straight up, and slowed by gravity.
        const float angle = std::atan2(p.vy + 50, p.vx) * 180 / 3.14159265f;
        EXPECT_GE(angle, 60 - 1e-3f);
        EXPECT_LE(angle, 120 + 1e-3f);
        EXPECT_NEAR(std::hypot(p.vx, p.vy + 50), 100, 1e-2f);
    }
}

// A stream of 120 a second at 30 fps makes four particles a frame, each born at its own
// moment: they do not sit in clumps of four of one age at one place.
TEST(ParticleSimulation, BirthsAreSpreadOverTheFrame) {
    ParticleSettings s;
    s.looping = true;
    s.rate = 120;
    s.lifetimeMin = s.lifetimeMax = 2;
    s.speedMin = s.speedMax = 100;
    s.direction = 0;
    ParticleSimulation sim(s, 7);
    sim.Play();
    for (int i = 0; i < 30; ++i) sim.Update(1.0 / 30);
    std::vector<Particle> particles = sim.Particles();
    ASSERT_EQ(particles.size(), 120u);
    std::sort(particles.begin(), particles.end(), [](const Particle& a, const Particle& b) { return a.age < b.age; });
    for (std::size_t i = 0; i < particles.size(); ++i) {
        EXPECT_NEAR(particles[i].age, static_cast<float>(i) / 120, 1e-4f) << i;
        EXPECT_NEAR(particles[i].x, 100 * particles[i].age, 1e-2f) << i;
    }

    // A burst due part-way through a frame is as old as the rest of that frame.
    ParticleSettings b;
    b.rate = 0;
    b.bursts = {{0.55f, 3}};
    b.speedMin = b.speedMax = 100;
    b.direction = 0;
    ParticleSimulation burst(b, 7);
    burst.Play();
    for (int i = 0; i < 6; ++i) burst.Update(0.1);
    ASSERT_EQ(burst.Particles().size(), 3u);
    for (const auto& p : burst.Particles()) {
        EXPECT_NEAR(p.age, 0.05f, 1e-4f);
        EXPECT_NEAR(p.x, 5, 1e-2f);
    }
}

// Thrown sideways under gravity, a particle is where x = v t and y = g t^2 / 2 put it after
// one second, whatever the frame rate.
TEST(ParticleSimulation, PathUnderGravityDoesNotDependOnTheFrameRate) {
    ParticleSettings s;
    s.rate = 0;
    s.bursts = {{0, 1}};
    s.lifetimeMin = s.lifetimeMax = 5;
    s.speedMin = s.speedMax = 100;
    s.direction = 0;
    s.gravityY = -980;
    for (const int fps : {10, 30, 60, 144}) {
        ParticleSimulation sim(s, 1);
        sim.Play();
        for (int i = 0; i < fps; ++i) sim.Update(1.0 / fps);
        ASSERT_EQ(sim.Particles().size(), 1u);
        const Particle& p = sim.Particles()[0];
        EXPECT_NEAR(p.x, 100, 1e-2f) << fps << " fps";
        EXPECT_NEAR(p.y, -490, 5e-2f) << fps << " fps";
        EXPECT_NEAR(p.vy, -980, 1e-2f) << fps << " fps";
    }
}

TEST(ParticleSimulation, SettingsFromJsonCheckTheirRanges) {
    auto s = ParticleSettings::FromJson(ParseJson(
        R"({"duration": 2, "rate": 5, "bursts": [{"time": 0, "count": 8}], "lifetimeMin": 0.5,
            "lifetimeMax": 1, "sprite": "Game/Particles/drop.png", "looping": true})"));
    EXPECT_FLOAT_EQ(s.duration, 2);
    EXPECT_EQ(s.bursts.size(), 1u);
    EXPECT_EQ(s.bursts[0].count, 8);
    EXPECT_TRUE(s.looping);
    EXPECT_EQ(s.sprite, "Game/Particles/drop.png");
    for (const char* bad : {R"({"duration": 0})", R"({"lifetimeMin": 2, "lifetimeMax": 1})",
                            R"({"bursts": [{"count": -1}]})", R"({"looping": 1})"})
        EXPECT_THROW(ParticleSettings::FromJson(ParseJson(bad)), AnimationFormatError) << bad;
}

}  // namespace
}  // namespace engine
