// Uniform draws for the water supply's amounts, counts, slots and drift. One source per
// Application, seeded from the system at first use; Seed() makes the draws repeat, for
// pictures that must come out the same every run. Not for anything a player must not be able
// to predict. Main thread only.
#pragma once

#include <cstdint>

class UniformDraw {
public:
    // An integer from `low` to `high`, both included.
    static int Int(int low, int high);
    // A number from `low` to `high`.
    static float Float(float low, float high);
    // Restarts the current Application's source from `seed`.
    static void Seed(std::uint32_t seed);
};
