#pragma once
// The level designer's report over bot runs: one row per level with how often it was won, the median stars,
// the median time left on the countdown and the pace of taps, as a table that reads the same as plain text
// and as markdown (columns padded to one width, `|` between them).
//
// A lost run counts as 0 stars and 0 s left, so a median over the runs of a level shows what a typical run
// brings home. Taps per second are all the taps of the level's runs over all their seconds of play (from the
// countdown's start to the level's end). Each run is a first try on a fresh save; three stars within three
// tries is what the three-star rate per try gives for three independent tries, 1 - (1 - rate)^3. The mean
// tap is the mean time between two taps, over the runs; misses are the taps beside their target, per run.
#include <string>
#include <vector>

#include "bot/level_bot.h"

namespace bot {

struct LevelRow {
    int world = 0;
    int level = 0;
    int runs = 0;
    double winRate = 0.0;      // 0 to 1
    double medianStars = 0.0;  // may end in .5 with an even number of runs
    double medianTimeLeft = 0.0;
    double tapsPerSecond = 0.0;
    double threeStarRate = 0.0;  // 0 to 1, per try
    double meanTapSec = 0.0;
    double missTapsPerRun = 0.0;
    // Three stars within three tries, from the rate per try.
    double threeStarsInThree() const;
};

// The median of the values (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// One row from the runs of one level (all of the same world and level).
LevelRow summarise(const std::vector<BotResult>& runs);

// The table: a header, a separator and one row per level, each line ending in a newline; then a line per
// world with its summed median stars over levels 1 to 29 and over all its levels.
// `who` says who played, for the title line ("Bot at a tap every 0.30 s or more", "Player: typical").
std::string reportTable(const std::vector<LevelRow>& rows, const std::string& who);

}  // namespace bot
