#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// The picks are our own mapping of raw draws, so they are the same with any standard library: pinned here.
TEST(Random, PicksAreRawDrawsMultipliedDown) {
    // mt19937_64's raw draws are fixed by the standard; a pick in [0, n) is the high word of draw x n.
    std::mt19937_64 raw(7);
    qm::Random mapped(7);
    for (const uint64_t n : {1000u, 3u, 37u}) {
        const uint64_t draw = raw();
        // draw * n / 2^64, in long double (exact enough for these spans to floor correctly).
        const auto expected = static_cast<int>(static_cast<long double>(draw) * n / 18446744073709551616.0L);
        EXPECT_EQ(mapped.range(0, static_cast<int>(n)), expected);
    }
}

TEST(Random, EndsAndEmptyRanges) {
    qm::Random r(1);
    EXPECT_EQ(r.range(3, 3), 3);
    EXPECT_EQ(r.range(5, 2), 5);
    int seenLow = 0, seenHigh = 0;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 2);
        seenLow += v == -2;
        seenHigh += v == 1;
        const float f = r.range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_GT(seenLow, 0);
    EXPECT_GT(seenHigh, 0);
    // A span that needs rejection: the draws stay in range.
    for (int i = 0; i < 1000; ++i) {
        const int v = r.range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
    }
    uint64_t high, low;
    qm::multiplyWide(~0ull, ~0ull, high, low);
    EXPECT_EQ(high, ~0ull - 1);
    EXPECT_EQ(low, 1u);
}

TEST(Random, StateDigestFollowsTheDraws) {
    qm::Random a(42), b(42);
    EXPECT_EQ(a.stateDigest(), b.stateDigest());
    a.range(0, 10);
    EXPECT_NE(a.stateDigest(), b.stateDigest());
    b.range(0, 10);
    EXPECT_EQ(a.stateDigest(), b.stateDigest());
    b.seed(43);
    EXPECT_NE(a.stateDigest(), b.stateDigest());
}

#ifdef __GLIBCXX__
// On this platform's library the mapping gives exactly what its distributions gave before, so levels play as
// they always did.
TEST(Random, SameAsTheLibraryDistributionsHere) {
    qm::Random ours(123);
    std::mt19937_64 gen(123);
    for (int i = 0; i < 5000; ++i) {
        const int hi = 1 + i % 37;
        std::uniform_int_distribution<int> d(0, hi - 1);
        ASSERT_EQ(ours.range(0, hi), d(gen)) << "draw " << i;
        std::uniform_int_distribution<uint32_t> steps(0, 1u << 24);
        const float t = static_cast<float>(steps(gen)) / static_cast<float>(1u << 24);
        ASSERT_EQ(ours.range(0.25f, 4.0f), 0.25f + (4.0f - 0.25f) * t) << "draw " << i;
    }
}
#endif

}  // namespace
