// The bot playing whole levels headless: simulated seconds per wall-clock second, and heap allocations per
// frame during play once the level is set up (pools built, first row on the board). Each level is played
// again, in-process and with the same seed, until its timed play adds up to at least 2 s of wall time; the
// table gives medians over those runs, and the key: value lines at the end the figures to compare.
// Allocations are those of the main thread, where the frame runs.
//
//   quillmoor-bench-level [--powerups] [W-L ...]      (default: 1-1 1-14 1-23 1-30, seed 1)
//
// --powerups: the bot plays with the power-up bar too, each level starting with 99 of every power-up, so
// that bombs and touches go off whenever the board calls for them; the last column counts them.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bot/level_bot.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/level_start.h"
#include "platform/anim/particle_burst.h"
#include "platform/audio/async_clip.h"
#include "platform/engine/engine.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/async_sprite.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "play/game_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

class QuietAnalytics : public qm::Analytics {
  public:
    void event(std::string_view, const qm::AnalyticsParams&) override {}
};

struct Measure {
    double simSec = 0, wallSec = 0;
    // Frames of play, up to the one in which the level is decided; the ending (saving, the result panels)
    // is counted apart.
    long frames = 0, allocs = 0, worstFrameAllocs = 0, framesAllocating = 0;
    long endingFrames = 0, endingAllocs = 0;
    bool won = false;
    int stars = 0;
    int powerUpsUsed = 0;
};

// Stocks for a --powerups run: more than any level spends.
constexpr int kBenchStock = 99;

Measure run(int world, int level, bool powerUps) {
    Measure m;
    const auto folder =
        std::filesystem::temp_directory_path() / ("quillmoor-bench-level-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string stockError;
    if (powerUps && !bot::writeStartStock(folder.string(), kBenchStock, stockError)) {
        std::fprintf(stderr, "quillmoor-bench-level: %s\n", stockError.c_str());
        return m;
    }
    {
        qm::FixedAppServices app(folder.string(), "en");
        QuietAnalytics analytics;
        qm::Engine engine({&analytics, &app});
        engine.random().seed(1);
        qm::ParticleBurst::seedEffects(1);
        qm::PhysicsWorld physics(engine);
        std::string error;
        if (!gamescene::openLevel(engine, world, level, error)) {
            std::fprintf(stderr, "quillmoor-bench-level: %s\n", error.c_str());
            return m;
        }
        bot::BotOptions options;
        options.powerUps = powerUps;
        bot::LevelBot bot(engine, options);
        // Set-up: pools, the first rows rising into the board, and a few seconds of play so that every list
        // (effects, particles, the trigger pass) has grown to its size.
        GameController* gc = gamescene::findParts(engine).controller.get();
        while (bot.step() && !(gc && gc->isGameStarted)) {
        }
        for (int i = 0; i < 300 && bot.step(); ++i) {
        }
        qm::waitForAllSprites();
        qm::waitForAllClips();

        const double sim0 = engine.time().time;
        const auto t0 = Clock::now();
        qmbench::tracing(true);
        while (true) {
            const long a0 = qmbench::allocations();
            const bool more = bot.step();
            const long used = qmbench::allocations() - a0;
            if (GameController::isGameFinished) {
                qmbench::tracing(false);
                ++m.endingFrames;
                m.endingAllocs += used;
            } else {
                ++m.frames;
                m.allocs += used;
                m.worstFrameAllocs = std::max(m.worstFrameAllocs, used);
                m.framesAllocating += used > 0;
            }
            if (!more) break;
        }
        qmbench::tracing(false);
        m.wallSec = std::chrono::duration<double>(Clock::now() - t0).count();
        m.simSec = engine.time().time - sim0;
        m.won = bot.result().won;
        m.stars = bot.result().stars;
        for (int n : bot.result().powerUpsUsed) m.powerUpsUsed += n;
    }
    std::filesystem::remove_all(folder);
    return m;
}

}  // namespace

template <class T, class F>
double median(const std::vector<T>& runs, F value) {
    std::vector<double> v;
    for (const T& r : runs) v.push_back(value(r));
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

constexpr double kWallPerLevelSec = 2.0;

int main(int argc, char** argv) {
    qm::debuglog::startCapture(false);
    qm::setMediaWanted(false);  // headless: no pictures or sounds are made
    std::vector<std::pair<int, int>> levels;
    bool powerUps = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--powerups") {
            powerUps = true;
            continue;
        }
        int w = 0, l = 0;
        if (std::sscanf(argv[i], "%d-%d", &w, &l) == 2) levels.emplace_back(w, l);
    }
    if (levels.empty()) levels = {{1, 1}, {1, 14}, {1, 23}, {1, 30}};
    std::printf("%-6s %5s %8s %8s %10s %8s %12s %8s %12s %14s%s\n", "level", "runs", "sim s", "wall s",
                "sim/wall", "frames", "allocs/frame", "worst", "frames alloc", "ending allocs",
                powerUps ? "   power-ups" : "");
    struct Row {
        std::string name;
        double simPerWall;
        long worstFrameAllocs;
        double allocsPerFrame;
    };
    std::vector<Row> rows;
    for (auto [w, l] : levels) {
        std::vector<Measure> runs;
        double wall = 0;
        while (wall < kWallPerLevelSec) {
            runs.push_back(run(w, l, powerUps));
            if (runs.back().frames == 0) return 1;
            wall += runs.back().wallSec;
        }
        long worst = 0;
        bool allWon = true;
        for (const Measure& m : runs) {
            worst = std::max(worst, m.worstFrameAllocs);
            allWon = allWon && m.won;
        }
        const double simPerWall = median(runs, [](const Measure& m) { return m.simSec / m.wallSec; });
        const double allocsPerFrame =
            median(runs, [](const Measure& m) { return static_cast<double>(m.allocs) / m.frames; });
        std::printf("%d-%-4d %5zu %8.1f %8.3f %10.0f %8.0f %12.3f %8ld %12.0f %14.0f", w, l, runs.size(),
                    median(runs, [](const Measure& m) { return m.simSec; }),
                    median(runs, [](const Measure& m) { return m.wallSec; }), simPerWall,
                    median(runs, [](const Measure& m) { return static_cast<double>(m.frames); }),
                    allocsPerFrame, worst,
                    median(runs, [](const Measure& m) { return static_cast<double>(m.framesAllocating); }),
                    median(runs, [](const Measure& m) { return static_cast<double>(m.endingAllocs); }));
        if (powerUps)
            std::printf(" %11.0f", median(runs, [](const Measure& m) { return static_cast<double>(m.powerUpsUsed); }));
        std::printf("%s\n", allWon ? "" : "  (lost)");
        rows.push_back({std::to_string(w) + "_" + std::to_string(l), simPerWall, worst, allocsPerFrame});
    }
    double minSimPerWall = rows.front().simPerWall;
    long maxAllocs = 0;
    for (const Row& r : rows) {
        std::printf("sim_per_wall_%s: %.0f\n", r.name.c_str(), r.simPerWall);
        std::printf("allocs_per_frame_%s: %.3f\n", r.name.c_str(), r.allocsPerFrame);
        minSimPerWall = std::min(minSimPerWall, r.simPerWall);
        maxAllocs = std::max(maxAllocs, r.worstFrameAllocs);
    }
    // The slowest level's median, and the most any one frame of play of any run allocated.
    std::printf("min_sim_per_wall: %.0f\n", minSimPerWall);
    std::printf("max_allocs_per_frame: %ld\n", maxAllocs);
    return 0;
}
