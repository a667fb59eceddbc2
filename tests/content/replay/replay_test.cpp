// Recorded levels play again exactly: in fresh engines and in one that has played other levels; a changed
// input changes the hash from the next checkpoint on; bad files and recordings are refused with the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bot/level_bot.h"
#include "content/replay/level_recorder.h"
#include "content/replay/recording.h"
#include "content/replay/replay_player.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"

namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test runs going on at the same time out of each other's
// files. The folder is created on each call; the file or subfolder named is left to the caller.
fs::path scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("quillmoor-replay-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// The level bot plays a level and records it.
replay::Recording recordLevel(int world, int level, uint64_t seed) {
    // The recording is taken from the file the bot wrote, so each use also covers writing and
    // reading. Checks here are EXPECT because a function that returns a value cannot use ASSERT.
    bot::BotOptions o;
    o.seed = seed;
    // The bot has to step by the replay's own tick, so that its frames and the recorded ticks are
    // the same steps.
    o.frameSec = replay::kTickSec;
    // The seed is not part of the name: recording the same level with another seed writes to the
    // same path. That does no harm here, as the recording is read back before the function
    // returns.
    o.recordPath = scratch("rec-" + std::to_string(world) + "-" + std::to_string(level) + ".json").string();
    const bot::BotResult result = bot::playLevel(world, level, o);
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.recorded);
    replay::Recording r;
    std::string error;
    EXPECT_TRUE(replay::readFile(o.recordPath, r, error)) << error;
    return r;
}

// Played once, at the first call, and shared by the tests after it, as playing a level is slow. It
// is const, so a test that wants to alter it takes a copy.
const replay::Recording& level3() {
    static const replay::Recording r = recordLevel(1, 3, 5);
    return r;
}

TEST(Replay, FreshEnginesAndAWarmOneGiveTheRecordedHashes) {
    const replay::Recording& r = level3();
    ASSERT_GT(r.ticks, 600);
    ASSERT_FALSE(r.events.empty());
    ASSERT_TRUE(r.endHash.has_value());
    // One checkpoint falls at the end of each full interval. If the interval were 60, 650 ticks
    // would give 650 / 60 = 10, and the 50 ticks left over are covered by the end hash alone.
    ASSERT_EQ(r.checkpoints.size(), static_cast<size_t>(r.ticks / replay::kCheckpointTicks));

    const replay::ReplayOutcome first = replay::playRecordingFresh(r);
    ASSERT_TRUE(first.error.empty()) << first.error;
    // Checked along with the -1 below, which would say nothing about a replay whose hashes were
    // not compared.
    EXPECT_TRUE(first.compared);
    EXPECT_EQ(first.firstDifferingTick, -1);
    EXPECT_EQ(first.checkpoints, r.checkpoints);
    EXPECT_EQ(first.endHash, *r.endHash);
    EXPECT_EQ(first.ticksPlayed, r.ticks);
    EXPECT_EQ(replay::playRecordingFresh(r).checkpoints, first.checkpoints);

    // One engine: two other levels first (one of them this very level), then this one.
    const replay::Recording other = recordLevel(1, 20, 2);
    // The services are declared before the engine that is given their addresses, so they are
    // destroyed after it.
    qm::FixedAppServices app(replay::kNoDataFolder, "en");
    qm::LogAnalytics analytics;
    qm::Engine engine({&analytics, &app});
    qm::PhysicsWorld physics(engine);
    // The order matters: first a different level, then the recorded one, then the same one again
    // straight after itself. State left in the engine by either kind of predecessor would show up
    // as a differing tick.
    for (const replay::Recording* played : {&other, &r, &r}) {
        const replay::ReplayOutcome o = replay::playRecording(engine, *played);
        ASSERT_TRUE(o.error.empty()) << o.error;
        EXPECT_EQ(o.firstDifferingTick, -1) << played->world << "-" << played->level;
    }
}

TEST(Replay, AChangedTapChangesTheHashFromTheNextCheckpoint) {
    replay::Recording r = level3();
    // Take out a tap (its press and release) from the middle of the level.
    size_t down = r.events.size() / 2;
    while (down < r.events.size() && r.events[down].kind != replay::InputRecord::Kind::Down) ++down;
    // The search may have run off the end, and the erase below takes two events, so the press and
    // one event after it must exist.
    ASSERT_LT(down + 1, r.events.size());
    const int tick = r.events[down].tick;
    r.events.erase(r.events.begin() + static_cast<long>(down),
                   r.events.begin() + static_cast<long>(down) + 2);

    const replay::ReplayOutcome o = replay::playRecordingFresh(r);
    ASSERT_TRUE(o.error.empty()) << o.error;
    // Rounds up to the checkpoint strictly after the tap. With an interval of 60, tick 130 gives
    // (2 + 1) * 60 = 180, and so does tick 120: a tap on a checkpoint's own tick is expected to
    // show at the following one.
    const int next = (tick / replay::kCheckpointTicks + 1) * replay::kCheckpointTicks;
    EXPECT_EQ(o.firstDifferingTick, next) << "tap taken out at tick " << tick;
    for (const replay::Checkpoint& c : o.checkpoints)
        if (c.tick < next) {
            // The first checkpoint lies one interval in and has index 0, hence the minus 1. Those
            // before the missing tap must match the recording exactly.
            EXPECT_EQ(c, r.checkpoints[static_cast<size_t>(c.tick / replay::kCheckpointTicks - 1)]);
        }
}

TEST(Replay, TextRoundTrip) {
    const replay::Recording& r = level3();
    replay::Recording back;
    std::string error;
    ASSERT_TRUE(replay::fromText(replay::toText(r), back, error)) << error;
    EXPECT_EQ(back, r);
    EXPECT_LT(replay::toText(r).size(), 16u * 1024u) << "a recording is a few kilobytes";
}

// Each bad file: the reason it is refused.
TEST(Replay, BadFilesAreRefusedWithTheReason) {
    const std::string good = replay::toText(level3());
    // Replaces the first occurrence and leaves the check value as it was. If the text is not
    // found, the test is marked as failed and the good text is returned.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    // The level's first tap, moved or given a tick far beyond the recording.
    replay::Recording outOfOrder = level3();
    std::swap(outOfOrder.events.front(), outOfOrder.events.back());
    replay::Recording beyond = level3();
    beyond.events.back().tick = beyond.ticks + 100000;
    // The check value is tested before the contents, so the cases about contents are signed again
    // to get as far as their own reason. The damaged case is not: putting a 1 before the number of
    // ticks keeps the JSON valid and leaves the check value alone to catch it. The mistyped case
    // gives "ticks" a text and moves the old number to a key "t".
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"damaged", edited("\"ticks\":", "\"ticks\":1"), "damaged (its check value"},
        {"not json", "\x01\x02garbage", "damaged (not JSON)"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
        {"empty", "", "cut short"},
        {"another format", replay::resign(edited("quillmoor-replay", "quillmoor-save")), "not a replay file"},
        {"another version", replay::resign(edited("\"version\":1", "\"version\":2")),
         "replay version 2, this game reads version 1"},
        {"out of order", replay::resign(replay::toText(outOfOrder)), "out of order"},
        {"beyond its end", replay::resign(replay::toText(beyond)), "beyond the recording's"},
        {"a field missing", replay::resign(edited("\"seed\":", "\"sed\":")), "field 'seed' missing"},
        {"a mistyped field", replay::resign(edited("\"ticks\":", "\"ticks\":\"x\",\"t\":")),
         "field 'ticks' is not a whole number"},
    };
    for (const Case& c : cases) {
        replay::Recording r;
        std::string error;
        EXPECT_FALSE(replay::fromText(c.text, r, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Replay, RecordingsTheCatalogueCannotPlayAreRefusedBeforeAnyFrame) {
    replay::Recording missing = level3();
    missing.world = 99;
    replay::Recording endless = level3();
    // Still fits a 32-bit int, so it is refused for its length and not for overflowing.
    endless.ticks = 2000000000;
    for (const auto& [r, reason] : {std::pair{&missing, "the catalogue has no level 99-3"},
                                    std::pair{&endless, "far beyond level 1-3"}}) {
        const replay::ReplayOutcome o = replay::playRecordingFresh(*r);
        EXPECT_NE(o.error.find(reason), std::string::npos) << o.error;
        // No tick played shows that the refusal came before the level ran, not part of the way
        // through.
        EXPECT_EQ(o.ticksPlayed, 0);
    }
}

TEST(Replay, TheFolderKeepsTheNewestTwenty) {
    const fs::path folder = scratch("kept");
    // Starts from an empty folder, since the exact names and their number are checked at the end.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "notes.txt") << "not ours";
    replay::Recording r = level3();
    std::string error;
    for (int i = 0; i < 23; ++i) {
        // The levels go round 1, 2, 3, so the file names differ in more than their running number.
        r.level = 1 + i % 3;
        ASSERT_TRUE(replay::keepInFolder(folder.string(), r, replay::kRecordingsKept, error)) << error;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Of the 23 recordings the last 20 stay, numbers 4 to 23, and the foreign text file makes 21.
    // Number 4 was written at i = 3, level 1 + 3 % 3 = 1; number 23 at i = 22, level 1 + 22 % 3 =
    // 2. The zero-padded numbers make the sorted names follow the order of writing.
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names.front(), "level-000004-1-1.json");
    EXPECT_EQ(names[19], "level-000023-1-2.json");
    EXPECT_EQ(names.back(), "notes.txt");
    fs::remove_all(folder);
}

}  // namespace
