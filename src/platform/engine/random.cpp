#include "platform/engine/random.h"

#include <sstream>
#include <string>

namespace qm {

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    const uint64_t k = below(span, [this] { return gen_(); });
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(k));
}

float Random::range(float min, float max) {
    // 2^24 + 1 equally likely steps from min to max, so both ends can come out.
    constexpr uint64_t kSteps = 1u << 24;
    const uint64_t k = below(kSteps + 1, [this] { return gen_(); });
    const float t = static_cast<float>(k) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

uint64_t Random::stateDigest() const {
    // The generator's textual state (its 312 words and position), folded with FNV-1a.
    std::ostringstream text;
    text << gen_;
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text.str()) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace qm
