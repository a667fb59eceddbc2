/*
 * Turns the results of many bot runs into figures a level designer can compare. The runs of one
 * level go through summarise, which adds them up in one pass and then divides the sums into rates,
 * means and medians. The finished rows go to reportTable, which prints them and at the same time
 * gathers a sum per world for the closing lines. Nothing is kept between calls.
 */
#include "bot/bot_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/level/level_terms.h"

namespace bot {

// Takes its own copy, so the sort leaves the caller's order alone. Sorted values 1, 2, 3, 3 give
// (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A rate of 0.5 per try gives 1 - 0.5^3 = 0.875.
double LevelRow::threeStarsInThree() const {
    return 1.0 - std::pow(1.0 - threeStarRate, 3.0);
}

// The world and level are taken from the first run, so runs of mixed levels would all be booked
// under that one. No runs give a default row with runs 0, which also keeps the divisions below
// from dividing by zero.
LevelRow summarise(const std::vector<BotResult>& runs) {
    LevelRow row;
    if (runs.empty()) return row;
    row.world = runs.front().world;
    row.level = runs.front().level;
    row.runs = static_cast<int>(runs.size());
    std::vector<double> stars, timeLeft;
    int wins = 0, threeStars = 0, misses = 0, tapRuns = 0;
    double tapSec = 0.0;
    long taps = 0;
    double playSeconds = 0.0;
    for (const BotResult& r : runs) {
        wins += r.won;
        threeStars += r.won && r.stars == 3;
        misses += r.missTaps;
        // A run of n taps has n - 1 gaps, and its mean is weighted by them. Runs of 3 taps at 0.5
        // s and 11 taps at 0.3 s give (1.0 + 3.0) / 12 = 0.333 s, not the plain 0.4 s.
        if (r.taps > 1) {
            tapSec += r.meanTapSec * (r.taps - 1);
            tapRuns += r.taps - 1;
        }
        stars.push_back(r.won ? r.stars : 0);
        timeLeft.push_back(r.won ? r.timeLeft : 0.0);
        taps += r.taps;
        playSeconds += r.playSeconds;
    }
    row.winRate = static_cast<double>(wins) / row.runs;
    row.medianStars = median(stars);
    row.medianTimeLeft = median(timeLeft);
    row.tapsPerSecond = playSeconds > 0.0 ? taps / playSeconds : 0.0;
    row.threeStarRate = static_cast<double>(threeStars) / row.runs;
    row.meanTapSec = tapRuns > 0 ? tapSec / tapRuns : 0.0;
    row.missTapsPerRun = static_cast<double>(misses) / row.runs;
    return row;
}

std::string reportTable(const std::vector<LevelRow>& rows, const std::string& who) {
    // Every cell is padded to its column's header width, so the text lines up in a terminal as well.
    static const char* const kHeader =
        "| level | runs | won    | 3 stars | 3 stars in 3 tries | median stars | median time left | taps/s |"
        " meanTapSec | missTaps |\n"
        "|-------|-----:|-------:|--------:|-------------------:|-------------:|-----------------:|-------:|"
        "-----------:|---------:|\n";
    std::string out;
    char line[256];
    out += who + "\n\n";
    out += kHeader;
    struct WorldSum {
        double first29 = 0.0, all = 0.0;
        int levels = 0;
        double lowestWin = 1.0;  // levels 1-29
        int threeInThree = 0;    // levels at 80 % or more
        double tapSec = 0.0;
        int tapRows = 0;
    };
    // Ordered by world number, so the closing lines come in that order whatever the order of the
    // rows.
    std::map<int, WorldSum> worlds;
    for (const LevelRow& r : rows) {
        char level[16];
        std::snprintf(level, sizeof level, "%d-%d", r.world, r.level);
        std::snprintf(line, sizeof line,
                      "| %-5s | %4d | %5.0f%% | %6.0f%% | %17.0f%% | %12.1f | %15.1fs | %6.2f | %9.3fs | %8.2f |\n",
                      level, r.runs, r.winRate * 100.0, r.threeStarRate * 100.0, r.threeStarsInThree() * 100.0,
                      r.medianStars, r.medianTimeLeft, r.tapsPerSecond, r.meanTapSec, r.missTapsPerRun);
        out += line;
        WorldSum& w = worlds[r.world];
        w.all += r.medianStars;
        // The last level of a world stays out of these two figures but counts in the others.
        if (r.level < kLevelsPerWorld) {
            w.first29 += r.medianStars;
            w.lowestWin = std::min(w.lowestWin, r.winRate);
        }
        w.threeInThree += r.threeStarsInThree() >= 0.8;
        // A row without any measured gap has a mean of 0 and would pull the world's mean down.
        if (r.meanTapSec > 0.0) {
            w.tapSec += r.meanTapSec;
            ++w.tapRows;
        }
        ++w.levels;
    }
    out += "\n";
    for (const auto& [world, w] : worlds) {
        std::snprintf(line, sizeof line,
                      "World %d: median stars summed over levels 1-29: %.1f; over its %d levels: %.1f\n"
                      "World %d: lowest first-try win rate of levels 1-29: %.0f%%; three stars within three "
                      "tries on 80%% or more: %d of %d levels; mean tap %.3f s\n",
                      world, w.first29, w.levels, w.all, world, w.lowestWin * 100.0, w.threeInThree, w.levels,
                      w.tapRows ? w.tapSec / w.tapRows : 0.0);
        out += line;
    }
    return out;
}

}  // namespace bot
