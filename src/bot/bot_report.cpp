#include "bot/bot_report.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/level/level_terms.h"

namespace bot {

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

LevelRow summarise(const std::vector<BotResult>& runs) {
    LevelRow row;
    if (runs.empty()) return row;
    row.world = runs.front().world;
    row.level = runs.front().level;
    row.runs = static_cast<int>(runs.size());
    std::vector<double> stars, timeLeft;
    int wins = 0;
    long taps = 0;
    double playSeconds = 0.0;
    for (const BotResult& r : runs) {
        wins += r.won;
        stars.push_back(r.won ? r.stars : 0);
        timeLeft.push_back(r.won ? r.timeLeft : 0.0);
        taps += r.taps;
        playSeconds += r.playSeconds;
    }
    row.winRate = static_cast<double>(wins) / row.runs;
    row.medianStars = median(stars);
    row.medianTimeLeft = median(timeLeft);
    row.tapsPerSecond = playSeconds > 0.0 ? taps / playSeconds : 0.0;
    return row;
}

std::string reportTable(const std::vector<LevelRow>& rows, float tapIntervalSec) {
    // Every cell is padded to its column's header width, so the text lines up in a terminal as well.
    static const char* const kHeader =
        "| level | runs | won    | median stars | median time left | taps/s |\n"
        "|-------|-----:|-------:|-------------:|-----------------:|-------:|\n";
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "Bot at a tap every %.2f s or more\n\n", tapIntervalSec);
    out += line;
    out += kHeader;
    struct WorldSum {
        double first29 = 0.0, all = 0.0;
        int levels = 0;
    };
    std::map<int, WorldSum> worlds;
    for (const LevelRow& r : rows) {
        char level[16];
        std::snprintf(level, sizeof level, "%d-%d", r.world, r.level);
        std::snprintf(line, sizeof line, "| %-5s | %4d | %5.0f%% | %12.1f | %15.1fs | %6.2f |\n", level,
                      r.runs, r.winRate * 100.0, r.medianStars, r.medianTimeLeft, r.tapsPerSecond);
        out += line;
        WorldSum& w = worlds[r.world];
        w.all += r.medianStars;
        if (r.level < kLevelsPerWorld) w.first29 += r.medianStars;
        ++w.levels;
    }
    out += "\n";
    for (const auto& [world, w] : worlds) {
        std::snprintf(line, sizeof line,
                      "World %d: median stars summed over levels 1-29: %.1f; over its %d levels: %.1f\n",
                      world, w.first29, w.levels, w.all);
        out += line;
    }
    return out;
}

}  // namespace bot
