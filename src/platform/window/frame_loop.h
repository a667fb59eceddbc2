#pragma once
// The window's frame loop: fixed steps for play, frames at the display's rate for the eye.
//
// Play moves in fixed steps (one engine frame of `stepSec` each, so a recorded level replays exactly: real
// time only decides how many steps are due). Drawing is apart from the steps: each pass of the loop runs the
// steps due by now, then draws one frame, with every moving object blended between the last two steps by how
// far real time has gone towards the next one (step_blend.h). The frame shows what the last frame showed when
// nothing moved, and then costs nothing (the renderer's skip of unchanged frames; a pass with no step and
// nothing between two steps is not even looked at).
//
// Pacing is apart from the pass, so that a host with a loop of its own (a browser's animation frames) can
// call iterate() from it and never sleep. A desktop program calls run(), which paces the passes to the
// display. With vsync (presenting waits for the display's refresh) each pass draws and presents. Without it
// the frames go out on a grid of the display mode's refresh period (60 Hz when SDL does not know it): each
// pass wakes a little before its frame is due (by as long as recent passes took, in one sleep to an absolute
// time), runs the steps and draws the frame for the moment it will be shown, sleeps to that moment and
// presents, so the frames keep an even beat whatever a step costs. A machine too slow to keep up drops the
// backlog beyond a few steps instead of running ahead in bigger steps.
//
// A scene loaded at the end of a step is not drawn until a step has run in it (its components have started),
// and nothing blends across the load.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/render/step_blend.h"

struct SDL_Window;

namespace qm {

class Engine;
class Renderer;

class FrameLoop {
  public:
    // `renderer` draws and presents the frames (it must not also be one of the engine's systems: the steps
    // do not draw). `window` (may be null) gives the display's refresh rate.
    FrameLoop(Engine& engine, Renderer& renderer, SDL_Window* window, double stepSec);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // After each step (the game points the art at the window's scale there).
    std::function<void()> afterStep;
    // Checked before each step and each frame: true stops the loop (the engine's quit request always does).
    std::function<bool()> stopWhen;
    // When set, a line for every frame is written to this file: the monotonic clock's nanoseconds at the end
    // of presenting it and "new", or, for a frame that would have shown what the display shows already (not
    // drawn, not presented), the time it was found so and "same" (for measuring what a player sees; see
    // scripts/play-perf.py).
    void logFrameTimesTo(const std::string& path);

    // One pass, for a host that paces the loop itself: the steps due by now (at most kMostStepsAtOnce), then
    // one frame drawn and presented. False once the loop is to stop (nothing more was drawn).
    bool iterate();
    // Passes paced to the display until the loop is to stop.
    void run();

    // The two halves of a pass: the steps due by `showAtNs` (the monotonic clock's time the frame will be
    // shown at) and the frame drawn for that moment; then presenting it. False when the loop is to stop.
    bool prepareFrame(int64_t showAtNs);
    void presentFrame();

    // The display's refresh rate the loop paces to (Hz), and whether presenting waits for it (vsync).
    double refreshHz() const { return refreshHz_; }
    bool presentWaitsForDisplay() const { return vsync_; }

    // The next deadline after `previous` on a grid of `period`, seen at `now` (all nanoseconds): one period
    // on, keeping the grid's phase when a pass ran late by less than a period; a new grid from `now` after a
    // longer stall, so the loop never runs several passes back to back to catch up.
    static int64_t nextDeadline(int64_t previous, int64_t now, int64_t period);
    // How long before its frame is due a pass wakes, from how long recent passes took (nanoseconds): most
    // of them with room to spare, never under 1 ms nor over the period less 1 ms.
    static int64_t leadTime(const int64_t* recentPassNs, int count, int64_t period);

    static constexpr int kMostStepsAtOnce = 4;

  private:
    bool stopping() const;
    void readRefreshRate();
    int64_t periodNs() const;
    void checkPresentWaits(int64_t sinceLastPresentNs);
    void notePassTime(int64_t ns);

    Engine& engine_;
    Renderer& renderer_;
    SDL_Window* window_;
    double stepSec_;
    StepBlend blend_;
    int sceneLoadedListener_ = 0;
    bool sceneLoadedInStep_ = false;
    bool holdForNewScene_ = true;  // the first scene too waits for its first step
    double due_ = 0.0;             // real seconds not yet made into steps
    int64_t lastShowNs_ = -1;      // the time the last frame was drawn for
    int64_t showAtNs_ = -1;        // run(): the deadline of the frame being made
    int64_t refreshReadNs_ = -1;
    double refreshHz_ = 60.0;
    bool vsync_ = false;
    bool drawn_ = false;      // the frame being made was drawn (not the same picture as the last one)
    bool drawnSinceStep_ = false;  // a frame has been drawn (or skipped as unchanged) since the last step
    bool presented_ = false;  // by the last pass
    int64_t lastPresentNs_ = -1;
    int fastPresents_ = 0;
    static constexpr int kPassesRemembered = 32;
    int64_t passNs_[kPassesRemembered] = {};
    int passCount_ = 0;
    std::FILE* frameTimes_ = nullptr;
};

}  // namespace qm
