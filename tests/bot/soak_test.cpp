#include "bot/soak.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/save/save_file.h"
#include "platform/storage/file_system.h"
#include "support/engine_fixture.h"

namespace {

TEST(Soak, LeastSquaresSlope) {
    struct Case {
        std::vector<std::pair<double, double>> points;
        double slope;
    } cases[] = {
        {{}, 0.0},
        {{{50, 100}}, 0.0},
        {{{50, 100}, {60, 100}, {70, 100}}, 0.0},
        {{{50, 1000}, {60, 1010}, {70, 1020}}, 1.0},
        {{{50, 1000}, {60, 1030}, {70, 1000}, {80, 1030}},
         0.6},  // noise around a flat line still slopes a bit
        {{{60, 2000}, {70, 1990}, {80, 1980}}, -1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(bot::leastSquaresSlope(c.points), c.slope, 1e-9);
}

// A short soak on a fresh folder: its status, every line, the key: value lines and the saved record.
struct SoakRun {
    int status = -1;
    std::vector<std::string> lines;
    std::map<std::string, std::string> values;
    SavedRecord saved;
};

SoakRun soak(const bot::SoakOptions& options) {
    qmtest::TempFolder folder;
    SoakRun run;
    std::string error;
    run.status = bot::playSoak(
        folder.str(), options, [&](const std::string& line) { run.lines.push_back(line); }, error);
    EXPECT_NE(run.status, 2) << error;
    for (const std::string& line : run.lines) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos && line[0] != '{')
            run.values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    qm::storage::PosixFileSystem fs;
    run.saved = SaveFile(fs, folder.str()).load().record;
    return run;
}

int value(const SoakRun& run, const std::string& key) {
    const auto it = run.values.find(key);
    return it == run.values.end() ? -1 : std::stoi(it->second);
}

// Every level ends with a trip to the menu for a video (half of them closed early) and a spin: the turns
// are taken through the screens, each paid what it should (the soak's own checks, which count as failures),
// and the end lines count them. The same seed plays the same run again, videos and all.
TEST(Soak, VideoAndSpinTurnsAreTakenPaidAndCountedAndASeedGivesTheSameRun) {
    bot::SoakOptions options;
    options.levels = 10;
    options.seed = 5;
    options.turns = {.menuChance = 0,
                     .reloadChance = 0,
                     .powerUpChance = 0,
                     .videoChance = 1,
                     .skipChance = 0.5,
                     .spinChance = 1};
    const SoakRun first = soak(options);
    for (const std::string& line : first.lines)
        EXPECT_EQ(line.find("\"invariant\""), std::string::npos) << line;
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(value(first, "levels"), 10);
    EXPECT_EQ(value(first, "invariant_failures"), 0);
    const int videos = value(first, "videos"), skipped = value(first, "videos_skipped");
    EXPECT_GT(videos, 0);
    EXPECT_GT(skipped, 0);
    // The wheel and the ticket offer come out with the menu guide, a few levels in: a video and a spin after
    // each level from then on (but the last).
    EXPECT_GT(videos + skipped, 3);
    EXPECT_LT(videos + skipped, 9);
    EXPECT_GT(value(first, "spins"), 0);
    EXPECT_LT(value(first, "spins"), 9);

    const SoakRun again = soak(options);
    std::vector<std::string> a, b;
    for (const std::string& l : first.lines)
        if (l.rfind("rss_", 0) != 0) a.push_back(l);
    for (const std::string& l : again.lines)
        if (l.rfind("rss_", 0) != 0) b.push_back(l);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.saved.spinTickets, again.saved.spinTickets);
    EXPECT_EQ(first.saved.adCoins, again.saved.adCoins);
    EXPECT_EQ(first.saved.bombasDeColor, again.saved.bombasDeColor);
    EXPECT_EQ(first.saved.toquesMagicos, again.saved.toquesMagicos);
    EXPECT_EQ(first.saved.levels, again.saved.levels);
}

}  // namespace
