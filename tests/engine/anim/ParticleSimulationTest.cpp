#include <gtest/gtest.h>

#include <cmath>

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
