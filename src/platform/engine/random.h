#pragma once
// One seeded generator for the run. Integer picks exclude the upper bound; float draws include both ends.
//
// The generator's output is fixed by the C++ standard, but the standard library's distributions are not
// (each library maps raw numbers to a range its own way), so the mapping to ranges is our own: the same
// seed gives the same picks with any standard library, which replays rely on.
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
    // The next 64 raw bits (a seed for a generator of its own).
    uint64_t bits() { return gen_(); }

    // A 64-bit digest of the generator's whole state: equal digests, equal draws to come.
    uint64_t stateDigest() const;

    // Uniform in [0, span) from raw 64-bit draws (span > 0), by multiply-and-shift with rejection of the
    // few values that would make some results likelier (Lemire, "Fast Random Integer Generation in an
    // Interval", 2019).
    template <class Draw>
    static uint64_t below(uint64_t span, Draw&& draw);

  private:
    std::mt19937_64 gen_;
};

// The full 128-bit product of two 64-bit numbers, as its high and low words.
inline void multiplyWide(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) {
    const uint64_t aLo = a & 0xffffffffu, aHi = a >> 32, bLo = b & 0xffffffffu, bHi = b >> 32;
    const uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const uint64_t middle = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
    low = (middle << 32) | (ll & 0xffffffffu);
    high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
}

template <class Draw>
uint64_t Random::below(uint64_t span, Draw&& draw) {
    uint64_t high, low;
    multiplyWide(draw(), span, high, low);
    if (low < span) {
        const uint64_t threshold = (0 - span) % span;
        while (low < threshold) multiplyWide(draw(), span, high, low);
    }
    return high;
}

}  // namespace qm
