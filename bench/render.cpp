// Drawing benchmark: a busy game-like frame at 1280 × 720 (a full board of 16 tiles, the time bar, 8 goal
// pictures with counters, 4 power-up buttons, the level indicator, particle effects) drawn with SDL's
// software renderer, and the time from process start to the first presented frame under the dummy video
// driver.
//
//   quillmoor-bench-render            all measurements
//   quillmoor-bench-render --first-frame   (internal) one start-up, reporting to the parent through stdout
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/scenes/scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/jobs/background_jobs.h"
#include "platform/render/async_sprite.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/services/app_services.h"
#include "platform/window/window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Summary {
    double mean = 0, p50 = 0, p95 = 0, max = 0;
};

Summary summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    for (double x : v) s.mean += x;
    s.mean /= static_cast<double>(v.size());
    s.p50 = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    s.max = v.back();
    return s;
}

// Draws the busy scene `frames` times into `renderer` after a warm-up; returns the draw times.
std::vector<double> drawFrames(qm::Engine& engine, qm::Renderer& renderer, int frames, long& labelRenders,
                               std::vector<double>* wholeFrames) {
    qm::HeadlessDriver driver(engine);
    engine.addSystem(&renderer);
    driver.frames(10);  // sized textures and labels made
    std::vector<double> draw;
    labelRenders = 0;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        driver.frame();
        if (wholeFrames) wholeFrames->push_back(ms(Clock::now() - t0));
        draw.push_back(renderer.lastFrame().drawMs);
        labelRenders += renderer.lastFrame().labelRenders;
    }
    engine.removeSystem(&renderer);
    return draw;
}

int firstFrameChild() {
    const auto t0 = Clock::now();
    qm::FixedAppServices app("/tmp", "en");
    qm::Engine engine({nullptr, &app});
    qm::Window window(qm::WindowOptions{"bench", 1280, 720, false, false, std::nullopt});
    if (!window.ok()) return 1;
    qm::Renderer renderer(window.renderer());
    renderer.presentAfterDrawing = true;
    engine.addSystem(&window);
    engine.addSystem(&renderer);
    scenes::registerScenes(engine);
    engine.loadSceneNow("BusyScene");
    engine.runFrame(1.0f / 60);
    std::printf("presented %.3f\n", ms(Clock::now() - t0));
    std::fflush(stdout);
    // Frames go on until every picture drawn in the background is on screen.
    int frames = 1;
    while (qm::pendingSprites() > 0) {
        SDL_Delay(1);
        engine.runFrame(1.0f / 60);
        ++frames;
    }
    engine.runFrame(1.0f / 60);
    std::printf("complete %.3f %d\n", ms(Clock::now() - t0), frames + 1);
    std::fflush(stdout);
    engine.removeSystem(&renderer);
    engine.removeSystem(&window);
    std::_Exit(0);  // the measurement is over: skip tearing down
}

// Starts this program again in first-frame mode and times its two reports from just before the start.
bool timeStartUp(double& firstMs, double& completeMs, double& childFirstMs) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char self[] = "/proc/self/exe";
    char flag[] = "--first-frame";
    char* argv[] = {self, flag, nullptr};
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    FILE* in = fdopen(fds[0], "r");
    char line[128];
    bool gotFirst = false, gotComplete = false;
    while (in && std::fgets(line, sizeof line, in)) {
        if (std::strncmp(line, "presented", 9) == 0) {
            firstMs = ms(Clock::now() - t0);
            childFirstMs = std::atof(line + 10);
            gotFirst = true;
        } else if (std::strncmp(line, "complete", 8) == 0) {
            completeMs = ms(Clock::now() - t0);
            gotComplete = true;
        }
    }
    if (in) std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    return gotFirst && gotComplete;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) return firstFrameChild();
    qm::BackgroundJobsScope backgroundJobs;  // the busy scene's music may still be in the making at the end

    const int frames = 300;
    std::vector<std::pair<std::string, double>> figures;  // printed as key: value lines at the end
    std::printf("busy scene at 1280x720, %d frames after a warm-up (ms)\n", frames);
    {
        qm::FixedAppServices app("/tmp", "en");
        qm::Engine engine({nullptr, &app});
        scenes::registerScenes(engine);
        engine.loadSceneNow("BusyScene");
        qm::waitForAllSprites();

        qm::OffscreenTarget target(1280, 720);
        qm::Renderer offscreen(target.renderer());
        long labels = 0;
        std::vector<double> whole;
        const Summary s = summarise(drawFrames(engine, offscreen, frames, labels, &whole));
        const Summary w = summarise(whole);
        const qm::RenderStats& st = offscreen.lastFrame();
        std::printf("  software renderer into a surface: draw mean %.2f  p50 %.2f  p95 %.2f  max %.2f\n",
                    s.mean, s.p50, s.p95, s.max);
        std::printf("  whole frame (engine + draw):       mean %.2f  p50 %.2f  p95 %.2f  max %.2f\n", w.mean,
                    w.p50, w.p95, w.max);
        std::printf(
            "  per frame: %d sprites, %d images, %d labels, %d particles; labels re-rendered in the "
            "measured frames: %ld\n",
            st.sprites, st.images, st.labels, st.particles, labels);
        figures.emplace_back("surface_draw_ms_median", s.p50);
        figures.emplace_back("surface_frame_ms_median", w.p50);

        qm::Window window(qm::WindowOptions{"bench", 1280, 720, false, false, std::nullopt});
        if (window.ok()) {
            qm::Renderer windowed(window.renderer());
            windowed.presentAfterDrawing = true;
            // The window's renderer batches draw calls until it presents, so the whole frame is what counts.
            std::vector<double> presented;
            drawFrames(engine, windowed, frames, labels, &presented);
            const Summary d = summarise(presented);
            std::printf(
                "  dummy-driver window (%s), frame with present: mean %.2f  p50 %.2f  p95 %.2f  max %.2f\n",
                window.rendererName().c_str(), d.mean, d.p50, d.p95, d.max);
            figures.emplace_back("window_frame_ms_median", d.p50);
        }
    }

    // The main menu left alone after its fade: what its idle motion costs a frame.
    double menuP50 = 0, menuMean = 0;
    {
        qm::FixedAppServices app("/tmp", "en");
        qm::Engine engine({nullptr, &app});
        scenes::registerScenes(engine);
        engine.loadSceneNow("MainScene");
        qm::OffscreenTarget target(1280, 720);
        qm::Renderer offscreen(target.renderer());
        qm::HeadlessDriver driver(engine);
        engine.addSystem(&offscreen);
        for (int i = 0; i < 5; ++i) {
            driver.frame();
            qm::waitForAllSprites();
        }
        driver.frames(150);  // past the fade
        engine.removeSystem(&offscreen);
        long labels = 0;
        std::vector<double> whole;
        drawFrames(engine, offscreen, frames, labels, &whole);
        const Summary m = summarise(whole);
        menuP50 = m.p50;
        menuMean = m.mean;
        std::printf(
            "main menu idle at 1280x720, %d frames: whole frame mean %.2f  p50 %.2f  p95 %.2f  max %.2f\n",
            frames, m.mean, m.p50, m.p95, m.max);
    }

    std::printf("start-up under the dummy video driver, 5 runs (ms from spawning the process)\n");
    std::vector<double> firsts, completes;
    for (int i = 0; i < 5; ++i) {
        double first = 0, complete = 0, inside = 0;
        if (!timeStartUp(first, complete, inside)) {
            std::printf("  run %d failed\n", i + 1);
            continue;
        }
        firsts.push_back(first);
        completes.push_back(complete);
        std::printf("  run %d: first frame presented %.1f (%.1f of it inside main), all art on screen %.1f\n",
                    i + 1, first, inside, complete);
    }
    const Summary f = summarise(firsts), c = summarise(completes);
    std::printf("  first presented frame: median %.1f  max %.1f;  all art on screen: median %.1f\n", f.p50,
                f.max, c.p50);
    figures.emplace_back("first_frame_ms_median", f.p50);
    figures.emplace_back("all_art_ms_median", c.p50);
    figures.emplace_back("menu_idle_frame_ms_p50", menuP50);
    figures.emplace_back("menu_idle_frame_ms_mean", menuMean);
    for (const auto& [key, value] : figures) std::printf("%s: %.2f\n", key.c_str(), value);
    return 0;
}
