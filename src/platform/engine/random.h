#pragma once
// One seeded generator for the run. Integer picks exclude the upper bound; float draws include both ends.
#include <cstdint>
#include <random>

namespace qm {

class Random {
  public:
    explicit Random(uint64_t seed = 0x5eed) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform in [min, max], both ends included.
    float range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937_64 gen_;
};

}  // namespace qm
