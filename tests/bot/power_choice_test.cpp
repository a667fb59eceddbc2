// The level bot with the power-up bar: it spends only what the bar shows, through taps on the screen, reports
// what it spent, and with nothing in stock plays exactly as it does without the bar.
#include "bot/power_choice.h"

#include <gtest/gtest.h>

#include "bot/level_bot.h"
#include "powerups/power_ups_fixture.h"

namespace poweruptest {
namespace {

using namespace powerups;

class BotPowerUps : public PowerUpsTest {};

TEST_F(BotPowerUps, SpendsOnlyWhatTheBarShowsAndReportsEachUnitTheStocksLost) {
    // World 3 level 6, with an ice goal that taps alone never clear: every power-up is on the bar.
    reachLevel(3, 6);
    Level& l = level(3, 6);
    const std::array<int, 4> start{2, 2, 2, 2};
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) stockOf(n) = start[index(n)];
    open(l);
    bot::BotOptions options;
    options.powerUps = true;
    bot::LevelBot player(*engine, options);
    bool offerSeen = false;
    int inUseAtOnce = 0;
    while (player.step()) {
        offerSeen = offerSeen || pu.offerPanel->activeSelf();
        int inUse = 0;
        for (const PowerUpSlot& slot : pc().slots) inUse += slot.inUse;
        inUseAtOnce = std::max(inUseAtOnce, inUse);
    }
    const bot::BotResult r = player.result();
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.won);
    EXPECT_FALSE(offerSeen) << "an empty slot is never pressed";
    EXPECT_LE(inUseAtOnce, 1);
    int used = 0;
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) {
        EXPECT_GE(stockOf(n), 0);
        EXPECT_EQ(r.powerUpsUsed[index(n)], start[index(n)] - stockOf(n)) << "power-up " << n;
        used += r.powerUpsUsed[index(n)];
    }
    EXPECT_GE(r.powerUpsUsed[index(kColorBomb)], 1) << "a colour bomb on the ice";
    EXPECT_GE(used, 2);
    EXPECT_NE(r.json().find(",\"powerUps\":{\"colorBomb\":" + std::to_string(r.powerUpsUsed[0]) +
                            ",\"crossBomb\":"),
              std::string::npos)
        << r.json();
}

TEST(BotPowerUpsLine, WithEmptyStocksTheBarChangesNothingAndWithoutItTheLineHasNoPowerUps) {
    bot::BotOptions plain;
    plain.seed = 3;
    bot::BotOptions withBar = plain;
    withBar.powerUps = true;
    // World 1 level 5: the bar is shown, every stock of a first play is 0.
    const bot::BotResult a = bot::playLevel(1, 5, plain);
    const bot::BotResult b = bot::playLevel(1, 5, withBar);
    ASSERT_TRUE(a.error.empty() && b.error.empty()) << a.error << b.error;
    EXPECT_EQ(a.json().find("powerUps"), std::string::npos);
    EXPECT_EQ(b.json(),
              a.json().substr(0, a.json().size() - 1) +
                  ",\"powerUps\":{\"colorBomb\":0,\"crossBomb\":0,\"magicTouch\":0,\"freezeTouch\":0}}");
    EXPECT_EQ(b.taps, a.taps);
    EXPECT_EQ(b.frames, a.frames);

    // A starting stock written to the save reaches the bar, and is spent.
    withBar.startStock = 3;
    const bot::BotResult c = bot::playLevel(1, 5, withBar);
    ASSERT_TRUE(c.error.empty()) << c.error;
    EXPECT_TRUE(c.won);
    EXPECT_GE(c.powerUpsUsed[0] + c.powerUpsUsed[1] + c.powerUpsUsed[2], 1) << c.json();
    EXPECT_EQ(c.powerUpsUsed[3], 0) << "the freeze touch is locked in world 1";
}

}  // namespace
}  // namespace poweruptest
