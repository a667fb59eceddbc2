#include "platform/engine/random.h"

namespace qm {

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
}

float Random::range(float min, float max) {
    // 2^24 + 1 equally likely steps from min to max, so both ends can come out.
    constexpr uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint32_t> d(0, kSteps);
    const float t = static_cast<float>(d(gen_)) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

}  // namespace qm
