#include "client/game/home/UniformDraw.h"

#include <random>

namespace {

std::mt19937& Source() {
    thread_local std::mt19937 source{std::random_device{}()};
    return source;
}

}  // namespace

int UniformDraw::Int(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(Source());
}

float UniformDraw::Float(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(Source());
}
