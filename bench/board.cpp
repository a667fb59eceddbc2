// One frame of the board in play, headless: four columns with full pools (five kinds, 1000 tiles), about
// twenty tiles in the board, rows rising and tiles falling into the gaps that clears leave. Prints the
// physics world's step (Box2D, the trigger pass and the trigger handlers it calls) apart from the rest of the
// frame (the tiles' and the spawner's own work, starts, updates, routines), and heap allocations per frame
// after warm-up (the main thread's). No pictures are made (the art workers stay idle), and the measured
// frames go on until they add up to at least 2 s of wall time. Ends with the figures as key: value lines.
//
//   quillmoor-bench-board [FRAMES]      (at least 6000 measured frames of 1/60 s, after 30 s of warm-up)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "content/board/board_builder.h"
#include "content/board/tile_templates.h"
#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "play/game_board.h"
#include "play/spawn_controller.h"
#include "play/tile_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

class QuietAnalytics : public qm::Analytics {
  public:
    void event(std::string_view, const qm::AnalyticsParams&) override {}
};

// Runs the world's step in place of the world itself, timing it.
class TimedPhysics : public qm::EngineSystem {
  public:
    explicit TimedPhysics(qm::PhysicsWorld& world) : world_(world) {}
    void fixedStep(qm::Engine& e, float dt) override {
        const auto t0 = Clock::now();
        world_.fixedStep(e, dt);
        stepSec += std::chrono::duration<double>(Clock::now() - t0).count();
        ++steps;
    }
    void sceneUnloading(qm::Engine& e) override { world_.sceneUnloading(e); }
    void sceneLoaded(qm::Engine& e) override { world_.sceneLoaded(e); }
    double stepSec = 0;
    long steps = 0;

  private:
    qm::PhysicsWorld& world_;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    long measured = argc > 1 ? std::atol(argv[1]) : 6000;
    if (measured < 1) {
        std::fprintf(stderr, "usage: quillmoor-bench-board [FRAMES]\n");
        return 2;
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("quillmoor-bench-board-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    qm::setMediaWanted(false);  // headless: the tiles' pictures are never made
    {
        qm::FixedAppServices app(folder.string(), "en");
        QuietAnalytics analytics;
        qm::Engine engine({&analytics, &app});
        engine.random().seed(7);
        qm::PhysicsWorld physics(engine);
        TimedPhysics timed(physics);
        engine.removeSystem(&physics);
        engine.addSystem(&timed);

        const board::TileTemplates templates = board::makeTileTemplates(engine);
        auto& holder = engine.createObject("LevelController").addComponent<LevelController>();
        holder.levels.resize(1);
        Level& level = holder.levels[0];
        level.numColumns = 4;
        level.speedFactor = 0.1f;
        for (const char* kind : {"Red", "Yellow", "Green", "Blue", "Purple"})
            level.tilesPrefabs.emplace_back(templates.find(kind));
        holder.actualLevel = &level;
        engine.registerScene("Board", [](qm::Engine& e, qm::Scene&) {
            const board::BoardRefs refs = board::buildBoard(e, nullptr, 4);
            board::makeBoardCamera(e, refs);
        });
        engine.loadSceneNow("Board");
        qm::HeadlessDriver driver(engine);

        // Clears keep about twenty tiles on the board, so there are always gaps being filled.
        std::mt19937 rng(11);
        auto clearSome = [&] {
            auto& list = GameBoard::tilesInBoard;
            if (list.size() <= 20 || rng() % 20 != 0) return;
            if (qm::GameObject* t = list[rng() % list.size()].get())
                Bus().PostNotification(nullptr, msg::ResetTileInPool, qm::Handle<qm::GameObject>(t));
        };
        const auto setupStart = Clock::now();
        driver.frame();
        const double setupMs = std::chrono::duration<double, std::milli>(Clock::now() - setupStart).count();
        for (int i = 0; i < 30 * 60; ++i) {
            clearSome();
            driver.frame();
        }

        std::vector<double> frameUs, physicsUs, restUs;
        constexpr double kWallSec = 2.0;
        // Room for 2 s of frames at 5 us each: the vectors never grow while measuring.
        const size_t room = std::max<size_t>(static_cast<size_t>(measured), 400000);
        frameUs.reserve(room);
        physicsUs.reserve(room);
        restUs.reserve(room);
        long allocs = 0, worstAllocs = 0, framesAllocating = 0, inBoardSum = 0, fallingSum = 0, steps = 0;
        // A pooled copy's first activation in the level runs its first frame (the tile registers with the
        // bus), which grows the bus's and the engine's lists now and then; those frames are counted apart.
        std::vector<qm::GameObject*> copies;
        for (const auto& pool : engine.findObjectOfType<SpawnController>()->tilesPool)
            for (const auto& h : pool) copies.push_back(h.get());
        std::vector<char> used(copies.size(), 0);
        auto markUsed = [&] {
            int fresh = 0;
            for (size_t i = 0; i < copies.size(); ++i)
                if (!used[i] && copies[i]->activeSelf()) used[i] = 1, ++fresh;
            return fresh;
        };
        markUsed();
        long firstUseFrames = 0, firstUseAllocs = 0;
        double wallSec = 0;
        long f = 0;
        for (; (f < measured || wallSec < kWallSec) && frameUs.size() < room; ++f) {
            clearSome();
            const double stepBefore = timed.stepSec;
            const long stepsBefore = timed.steps;
            const long allocBefore = qmbench::allocations();
            const auto t0 = Clock::now();
            driver.frame();
            const double total = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            wallSec += total * 1e-6;
            const long a = qmbench::allocations() - allocBefore;
            const double phys = (timed.stepSec - stepBefore) * 1e6;
            frameUs.push_back(total);
            physicsUs.push_back(phys);
            restUs.push_back(total - phys);
            steps += timed.steps - stepsBefore;
            allocs += a;
            worstAllocs = std::max(worstAllocs, a);
            if (a > 0) ++framesAllocating;
            if (markUsed() > 0) {
                ++firstUseFrames;
                firstUseAllocs += a;
            }
            inBoardSum += static_cast<long>(GameBoard::tilesInBoard.size());
            for (const auto& h : GameBoard::tilesInBoard)
                if (const auto* c = h ? h->getComponent<TileController>() : nullptr; c && c->falling)
                    ++fallingSum;
        }
        measured = f;
        const double n = static_cast<double>(measured);
        auto mean = [n](const std::vector<double>& v) {
            double s = 0;
            for (double x : v) s += x;
            return s / n;
        };
        std::printf("board, 4 columns, 1000 pooled tiles: pools built and first row in %.1f ms\n", setupMs);
        std::printf(
            "%ld frames of 1/60 s (%ld physics steps): %.1f tiles in the board, %.2f falling, on average\n",
            measured, steps, static_cast<double>(inBoardSum) / n, static_cast<double>(fallingSum) / n);
        std::printf("frame      mean %7.1f us  p50 %7.1f  p99 %7.1f  max %7.1f\n", mean(frameUs),
                    percentile(frameUs, 0.5), percentile(frameUs, 0.99), percentile(frameUs, 1.0));
        std::printf("  physics  mean %7.1f us  p50 %7.1f  p99 %7.1f  max %7.1f\n", mean(physicsUs),
                    percentile(physicsUs, 0.5), percentile(physicsUs, 0.99), percentile(physicsUs, 1.0));
        std::printf("  rest     mean %7.1f us  p50 %7.1f  p99 %7.1f  max %7.1f\n", mean(restUs),
                    percentile(restUs, 0.5), percentile(restUs, 0.99), percentile(restUs, 1.0));
        std::printf("allocations: %.3f per frame (%ld in all, %ld frames allocating, worst %ld)\n",
                    static_cast<double>(allocs) / n, allocs, framesAllocating, worstAllocs);
        std::printf(
            "  of which %ld in the %ld frames that used a pooled copy for the first time; %ld in the "
            "others\n",
            firstUseAllocs, firstUseFrames, allocs - firstUseAllocs);
        std::printf("frames: %ld\n", measured);
        std::printf("frame_us_median: %.2f\n", percentile(frameUs, 0.5));
        std::printf("frame_us_p99: %.2f\n", percentile(frameUs, 0.99));
        std::printf("physics_us_median: %.2f\n", percentile(physicsUs, 0.5));
        std::printf("physics_us_mean: %.2f\n", mean(physicsUs));
        std::printf("rest_us_median: %.2f\n", percentile(restUs, 0.5));
        std::printf("allocs_per_frame: %.4f\n", static_cast<double>(allocs) / n);
        std::printf("allocs_outside_first_use: %ld\n", allocs - firstUseAllocs);
        engine.removeSystem(&timed);
        engine.addSystem(&physics);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
