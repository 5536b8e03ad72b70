// Uniform draws for the water supply's amounts, counts and motions (offers, drops, slots).
// Not for anything that must be unpredictable to a player; each thread has its own source.
#pragma once

class UniformDraw {
public:
    // An integer from `low` to `high`, both included.
    static int Int(int low, int high);
    // A number from `low` to `high`.
    static float Float(float low, float high);
};
