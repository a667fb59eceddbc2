#include "platform/window/frame_loop.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Each pass's own work and the background work after it, handed to the page (Module.qmFrameWork) so that a
// benchmark can read frame times without timing the browser's own drawing.
EM_JS(void, qm_note_pass, (double passMs, double jobsMs), {
    const log = (Module.qmFrameWork = Module.qmFrameWork || []);
    log.push([ passMs, jobsMs ]);
    if (log.length > 4000) log.splice(0, log.length - 4000);
});
#endif

namespace qm {
namespace {

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

#ifndef __EMSCRIPTEN__
void sleepUntil(int64_t ns) {
    const timespec at{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    // Interrupted by a signal: sleep on to the same time.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}
#endif

// A pass longer than this (a stall: the machine was busy, the window was dragged) counts as this long, so
// play never leaps ahead after it.
constexpr double kLongestPassSec = 0.25;
// Displays that report nonsense (0, or a mode of a few hertz) are taken as 60 Hz ones.
constexpr double kUsualRefreshHz = 60.0;

}  // namespace

FrameLoop::FrameLoop(Engine& engine, Renderer& renderer, SDL_Window* window, double stepSec)
    : engine_(engine), renderer_(renderer), window_(window), stepSec_(stepSec) {
    renderer_.blend = &blend_;
    sceneLoadedListener_ = engine_.addSceneLoadedListener([this](Scene&) { sceneLoadedInStep_ = true; });
    SDL_RendererInfo info{};
    // SDL's software renderer says it has vsync, but its present into a window never waits.
    if (renderer_.sdl() && SDL_GetRendererInfo(renderer_.sdl(), &info) == 0)
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    readRefreshRate();
    char line[120];
#ifdef __EMSCRIPTEN__
    std::snprintf(line, sizeof line, "frame loop: steps of %.0f ms, frames on the page's animation frames",
                  stepSec_ * 1000);
#else
    std::snprintf(line, sizeof line, "frame loop: steps of %.0f ms, frames at %.0f Hz, %s", stepSec_ * 1000,
                  refreshHz_, vsync_ ? "presenting waits for the display" : "paced by sleeping");
#endif
    debuglog::write(line);
}

FrameLoop::~FrameLoop() {
    engine_.removeSceneLoadedListener(sceneLoadedListener_);
    if (renderer_.blend == &blend_) renderer_.blend = nullptr;
    if (frameTimes_) std::fclose(frameTimes_);
}

void FrameLoop::logFrameTimesTo(const std::string& path) {
    if (frameTimes_) std::fclose(frameTimes_);
    frameTimes_ = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    if (!path.empty() && !frameTimes_) debuglog::write("frame loop: cannot write the frame times to " + path);
}

bool FrameLoop::stopping() const {
    return engine_.quitRequested() || (stopWhen && stopWhen());
}

void FrameLoop::readRefreshRate() {
    refreshReadNs_ = monotonicNs();
    SDL_DisplayMode mode{};
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20;
    refreshHz_ = known ? mode.refresh_rate : kUsualRefreshHz;
}

int64_t FrameLoop::periodNs() const {
    return static_cast<int64_t>(std::llround(1e9 / refreshHz_));
}

bool FrameLoop::prepareFrame(int64_t showAtNs) {
    if (stopping()) return false;
    if (lastShowNs_ >= 0) {
        const double dt = std::clamp(static_cast<double>(showAtNs - lastShowNs_) * 1e-9, 0.0, kLongestPassSec);
        due_ = std::min(due_ + dt, kMostStepsAtOnce * stepSec_);
    }
    lastShowNs_ = showAtNs;

    // A few nanoseconds short of a step (the sum of many small passes) still make a step.
    constexpr double kSlack = 1e-6;
    int steps = 0;
    for (; due_ + kSlack >= stepSec_ && steps < kMostStepsAtOnce; ++steps) {
        if (stopping()) return false;
        sceneLoadedInStep_ = false;
        engine_.runFrame(static_cast<float>(stepSec_));
        if (afterStep) afterStep();
        if (sceneLoadedInStep_) blend_.clear();
        blend_.captureStep(engine_);
        holdForNewScene_ = sceneLoadedInStep_;
        drawnSinceStep_ = false;
        due_ = std::max(0.0, due_ - stepSec_);
    }
    if (stopping()) return false;
    drawn_ = false;
    if (holdForNewScene_) return true;  // the display keeps the last picture meanwhile
    // No step since the last frame and nothing on its way between two: the picture is the last one (window
    // events, and the pictures and video frames that arrive, are taken in by the steps).
    if (steps == 0 && blend_.movingCount() == 0 && drawnSinceStep_) return true;
    drawnSinceStep_ = true;
    renderer_.blendAlpha = static_cast<float>(std::clamp(due_ / stepSec_, 0.0, 1.0));
    drawn_ = renderer_.drawFrame(engine_);
    // The drawing itself happens here, not when presenting (SDL batches the draw calls), so that what is
    // left at the deadline is only handing the picture over.
    if (drawn_ && renderer_.sdl()) SDL_RenderFlush(renderer_.sdl());
    return true;
}

void FrameLoop::presentFrame() {
    const bool presentedBefore = presented_;
    presented_ = false;
    if (holdForNewScene_) return;
    if (drawn_) renderer_.present();
    renderer_.logFrameCountsIfDue();
    presented_ = drawn_ && renderer_.presentAfterDrawing;
    const int64_t at = monotonicNs();
    if (frameTimes_)
        std::fprintf(frameTimes_, "%lld %s\n", static_cast<long long>(at), presented_ ? "new" : "same");
    if (!presented_) return;
    if (vsync_ && presentedBefore) checkPresentWaits(at - lastPresentNs_);
    lastPresentNs_ = at;
}

bool FrameLoop::iterate() {
    if (!prepareFrame(monotonicNs())) return false;
    presentFrame();
    return true;
}

void FrameLoop::checkPresentWaits(int64_t sinceLastPresentNs) {
    // Frames presented back to back much faster than the display refreshes: presenting does not wait (a
    // driver that offers vsync and ignores it). From then on the loop sleeps.
    constexpr int kFastPresentsToGiveUp = 8;
    fastPresents_ = static_cast<double>(sinceLastPresentNs) < 0.75 * 1e9 / refreshHz_ ? fastPresents_ + 1 : 0;
    if (fastPresents_ < kFastPresentsToGiveUp) return;
    vsync_ = false;
    debuglog::write("frame loop: presenting does not wait for the display; paced by sleeping");
}

int64_t FrameLoop::nextDeadline(int64_t previous, int64_t now, int64_t period) {
    const int64_t next = previous + period;
    return now - next > period ? now : next;
}

int64_t FrameLoop::leadTime(const int64_t* recentPassNs, int count, int64_t period) {
    constexpr int64_t kMs = 1'000'000;
    int64_t sorted[kPassesRemembered];
    count = std::clamp(count, 0, kPassesRemembered);
    std::copy(recentPassNs, recentPassNs + count, sorted);
    std::sort(sorted, sorted + count);
    // The ninth longest in ten, and a millisecond for the sleep's own lateness.
    const int64_t typical = count > 0 ? sorted[std::max(0, (count * 9 + 9) / 10 - 1)] : 0;
    return std::clamp(typical + kMs, kMs, std::max(kMs, period - kMs));
}

void FrameLoop::notePassTime(int64_t ns) {
    passNs_[passCount_ % kPassesRemembered] = ns;
    ++passCount_;
}

#ifdef __EMSCRIPTEN__
namespace {

// A frame at 60 Hz is 16.7 ms; the pass and the background jobs after it (the art, drawn in slices on the
// main thread: the browser build has no threads) share this much of it, the rest is the browser's.
constexpr double kFrameShareMs = 10.0;
constexpr double kLeastJobsMs = 2.0;

void onAnimationFrame(void* user) {
    FrameLoop& loop = *static_cast<FrameLoop*>(user);
    const int64_t start = monotonicNs();
    if (!loop.iterate()) {
        emscripten_cancel_main_loop();
        return;
    }
    const double passMs = static_cast<double>(monotonicNs() - start) * 1e-6;
    const int64_t jobsStart = monotonicNs();
    runBackgroundJobsFor(passMs < kFrameShareMs - kLeastJobsMs ? kFrameShareMs - passMs : kLeastJobsMs);
    qm_note_pass(passMs, static_cast<double>(monotonicNs() - jobsStart) * 1e-6);
}

}  // namespace

// The browser paces the passes: one per animation frame (a sleep would hold the page up, and the browser's
// clock_nanosleep ignores absolute times). This never returns: main's locals, this loop among them, stay
// alive for the page's calls.
void FrameLoop::run() {
    emscripten_set_main_loop_arg(&onAnimationFrame, this, 0, true);
}
#else
void FrameLoop::run() {
    while (true) {
        const int64_t now = monotonicNs();
        if (now - refreshReadNs_ > 1'000'000'000) readRefreshRate();  // the window may move to another display
        const int64_t period = periodNs();
        if (vsync_) {
            // Presenting waits for the refresh; a frame that shows the same picture is not presented, and
            // then the pass sleeps for a refresh instead.
            if (!prepareFrame(now)) break;
            presentFrame();
            showAtNs_ = presented_ ? monotonicNs() : nextDeadline(showAtNs_ < 0 ? now : showAtNs_, now, period);
            if (!presented_) sleepUntil(showAtNs_);
            continue;
        }
        showAtNs_ = showAtNs_ < 0 ? now : nextDeadline(showAtNs_, now, period);
        sleepUntil(showAtNs_ - leadTime(passNs_, std::min(passCount_, kPassesRemembered), period));
        const int64_t started = monotonicNs();
        if (!prepareFrame(showAtNs_)) break;
        notePassTime(monotonicNs() - started);
        sleepUntil(showAtNs_);
        presentFrame();
    }
    if (frameTimes_) std::fflush(frameTimes_);
}
#endif

}  // namespace qm
