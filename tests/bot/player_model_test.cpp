#include "bot/player_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bot::PlayerProfile noiseless(const char* name) {
    bot::PlayerProfile p = *bot::playerProfile(name);
    p.noiseSigma = 0.0f;
    return p;
}

TEST(PlayerModel, TheProfilesAreFoundByNameAndNoOther) {
    for (const char* name : {"novice", "typical", "expert", "machine"}) {
        ASSERT_TRUE(bot::playerProfile(name)) << name;
        EXPECT_EQ(bot::playerProfile(name)->name, name);
    }
    EXPECT_FALSE(bot::playerProfile("Typical"));
    EXPECT_FALSE(bot::playerProfile(""));
    EXPECT_EQ(bot::playerProfileNames(), "novice, typical, expert, machine");
    // The machine keeps the bot's own pace, with nothing of a person's.
    const bot::PlayerProfile& m = bot::machineProfile();
    EXPECT_FALSE(m.person);
    EXPECT_FLOAT_EQ(m.tapIntervalSec, 0.3f);
    EXPECT_FLOAT_EQ(m.hesitationSec, 0.1f);
}

// On a screen 1080 canvas units high standing for 15 cm: a tile 216 units wide is 3 cm.
TEST(PlayerModel, ATapIsChoiceAndSearchOnAChainsFirstTapAndAFittsMoveOnEach) {
    bot::PlayerModel typical(noiseless("typical"), 1);
    // A move of one tile width to a tile: 0.1 + 0.15 * log2(1 + 1) = 0.25 s.
    EXPECT_NEAR(typical.tapSeconds(false, 5, 20, 216.0f, 216.0f, 1080.0f), 0.25, 1e-6);
    // Three widths away: log2(4) = 2 bits.
    EXPECT_NEAR(typical.tapSeconds(false, 5, 20, 648.0f, 216.0f, 1080.0f), 0.4, 1e-6);
    // A chain's first tap adds Hick-Hyman over 5 kinds (0.2 + 0.15 * log2 6) and a search over half of 20
    // tiles at 25 ms each.
    EXPECT_NEAR(typical.tapSeconds(true, 5, 20, 216.0f, 216.0f, 1080.0f),
                0.25 + 0.2 + 0.15 * std::log2(6.0) + 0.25, 1e-6);

    // The novice is slower than the typical player, the expert faster, on the same tap.
    bot::PlayerModel novice(noiseless("novice"), 1), expert(noiseless("expert"), 1);
    const double t = typical.tapSeconds(true, 6, 24, 400.0f, 200.0f, 1080.0f);
    EXPECT_NEAR(novice.tapSeconds(true, 6, 24, 400.0f, 200.0f, 1080.0f), t * 1.5, 1e-6);
    EXPECT_NEAR(expert.tapSeconds(true, 6, 24, 400.0f, 200.0f, 1080.0f), t * 0.7, 1e-6);
}

TEST(PlayerModel, TheNoiseKeepsTheMeanAndSpreadsTheTimes) {
    bot::PlayerModel model(*bot::playerProfile("typical"), 7);
    double sum = 0.0, lo = 1e9, hi = 0.0;
    constexpr int kTaps = 20000;
    for (int i = 0; i < kTaps; ++i) {
        const double t = model.tapSeconds(false, 5, 20, 216.0f, 216.0f, 1080.0f);
        sum += t;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    EXPECT_NEAR(sum / kTaps, 0.25, 0.01);
    EXPECT_LT(lo, 0.15);
    EXPECT_GT(hi, 0.45);
}

TEST(PlayerModel, MissesGrowAsTargetsShrinkAndSpeedUpAndWithTheProfile) {
    const bot::PlayerModel typical(*bot::playerProfile("typical"), 1);
    // A 9.6 mm target standing still: the profile's base rate.
    const float mm96 = 1080.0f * 0.96f / 15.0f;
    EXPECT_NEAR(typical.missChance(mm96, 0.0f, 1080.0f), 0.03f, 1e-6);
    EXPECT_NEAR(typical.missChance(mm96 / 2.0f, 0.0f, 1080.0f), 0.06f, 1e-6);
    // Moving at 2 cm/s doubles it.
    EXPECT_NEAR(typical.missChance(mm96, 1080.0f * 2.0f / 15.0f, 1080.0f), 0.06f, 1e-6);
    // A game tile (3 cm) rising slowly: about one tap in a hundred.
    EXPECT_GT(typical.missChance(216.0f, 30.0f, 1080.0f), 0.005f);
    EXPECT_LT(typical.missChance(216.0f, 30.0f, 1080.0f), 0.03f);
    const bot::PlayerModel novice(*bot::playerProfile("novice"), 1), expert(*bot::playerProfile("expert"), 1);
    EXPECT_NEAR(novice.missChance(216.0f, 30.0f, 1080.0f), 2.0f * typical.missChance(216.0f, 30.0f, 1080.0f),
                1e-6);
    EXPECT_NEAR(expert.missChance(216.0f, 30.0f, 1080.0f), 0.5f * typical.missChance(216.0f, 30.0f, 1080.0f),
                1e-6);
    // Never worse than a coin toss, however small.
    EXPECT_FLOAT_EQ(novice.missChance(1.0f, 1000.0f, 1080.0f), 0.5f);
}

}  // namespace
