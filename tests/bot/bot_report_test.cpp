/*
 * Checks the bot's report from the bottom up: the median helper, the summary of one level's runs,
 * then the printed table with its sums per world. Inputs are small enough to work out by hand, and
 * several are picked so that a plausible wrong formula gives another number.
 */
#include "bot/bot_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

bot::BotResult run(int level, bool won, int stars, float timeLeft, int taps, double playSeconds) {
    bot::BotResult r;
    r.world = 2;
    r.level = level;
    r.won = won;
    r.stars = stars;
    r.timeLeft = timeLeft;
    r.taps = taps;
    r.playSeconds = playSeconds;
    return r;
}

TEST(BotReport, MedianTakesTheMiddleOrTheMeanOfTheTwoMiddleOnes) {
    EXPECT_EQ(bot::median({}), 0.0);
    // Unsorted on purpose: the element in the middle position is 1, the median is 2.
    EXPECT_EQ(bot::median({3.0, 1.0, 2.0}), 2.0);
    EXPECT_EQ(bot::median({3.0, 0.0, 2.0, 3.0}), 2.5);
}

// A lost run brings home nothing: it counts as 0 stars and 0 s left, whatever the bot saw when it ended.
TEST(BotReport, ARowCountsLossesAsNothingAndTapsOverAllSecondsOfPlay) {
    // The second run is lost yet carries 2 stars and 5 s. Counting those would give medians of 2
    // stars and 12.5 s instead of 1 and 10.
    const bot::LevelRow row =
        bot::summarise({run(7, true, 3, 40.0f, 30, 20.0), run(7, false, 2, 5.0f, 10, 30.0),
                        run(7, true, 2, 20.0f, 35, 30.0), run(7, false, 0, 0.0f, 25, 20.0)});
    EXPECT_EQ(row.world, 2);
    EXPECT_EQ(row.level, 7);
    EXPECT_EQ(row.runs, 4);
    EXPECT_DOUBLE_EQ(row.winRate, 0.5);
    EXPECT_DOUBLE_EQ(row.medianStars, 1.0);      // 0 0 2 3
    EXPECT_DOUBLE_EQ(row.medianTimeLeft, 10.0);  // 0 0 20 40
    // Averaging the four runs' own rates would give 1.0625, so this tells pooled totals from a
    // mean of rates.
    EXPECT_DOUBLE_EQ(row.tapsPerSecond, 1.0);    // 100 taps over 100 s
}

TEST(BotReport, TableLinesUpAndSumsTheMedianStarsOfEachWorld) {
    std::vector<bot::LevelRow> rows;
    for (int n = 1; n <= 30; ++n) {
        bot::LevelRow r;
        r.world = 2;
        r.level = n;
        r.runs = 20;
        r.winRate = n == 30 ? 0.55 : 1.0;
        r.medianStars = n % 2 ? 3.0 : 2.5;  // 15 odd levels at 3, 15 even ones at 2.5
        r.medianTimeLeft = 123.45;
        r.tapsPerSecond = 2.5;
        rows.push_back(r);
    }
    const std::string table = bot::reportTable(rows, "Bot at a tap every 0.30 s or more");
    std::istringstream in(table);
    std::string line;
    std::vector<std::string> tableLines;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '|') tableLines.push_back(line);
    // Fatal, because the width check below indexes the first table line.
    ASSERT_EQ(tableLines.size(), 32u);  // header, separator, 30 levels
    for (const std::string& l : tableLines) EXPECT_EQ(l.size(), tableLines[0].size()) << l;
    // Level 30 is the one row with a win rate below 100%. The loop sets nothing for the two 0%
    // columns, and 123.45 s prints rounded to one decimal.
    EXPECT_NE(table.find("| 2-30  |   20 |    55% |      0% |                 0% |          2.5 |           123.5s |   2.50 |"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("0.30 s"), std::string::npos);
    // 15 × 3 + 15 × 2.5 = 82.5 over all 30; level 30 (at 2.5) left out: 80.0.
    EXPECT_NE(table.find("World 2: median stars summed over levels 1-29: 80.0; over its 30 levels: 82.5"),
              std::string::npos)
        << table;
}

}  // namespace
