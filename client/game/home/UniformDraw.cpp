/*
 * Draws uniform numbers from a Mersenne Twister held in per-Application state, which every call
 * reaches through Source().
 */
#include "client/game/home/UniformDraw.h"

#include <random>

#include "client/framework/ApplicationState.h"

namespace {

struct DrawSource {
    std::mt19937 source{std::random_device{}()};
};

std::mt19937& Source() {
    return ApplicationState<DrawSource>().source;
}

}  // namespace

int UniformDraw::Int(int low, int high) {
    // `low` must not exceed `high`; the standard distribution has undefined behaviour otherwise.
    return std::uniform_int_distribution<int>(low, high)(Source());
}

float UniformDraw::Float(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(Source());
}

void UniformDraw::Seed(std::uint32_t seed) {
    Source().seed(seed);
}
