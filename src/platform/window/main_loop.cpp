#include "platform/window/main_loop.h"

#include "platform/jobs/background_jobs.h"
#include "platform/window/window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <chrono>

// Each pass's own work and the background work after it, handed to the page (window.qmFrameWork) so that a
// benchmark can read frame times without timing the browser's own drawing.
EM_JS(void, qm_note_pass, (double passMs, double jobsMs), {
    const log = (Module.qmFrameWork = Module.qmFrameWork || []);
    log.push([ passMs, jobsMs ]);
    if (log.length > 4000) log.splice(0, log.length - 4000);
});
#endif

namespace qm {

#ifdef __EMSCRIPTEN__
namespace {

// A frame at 60 Hz is 16.7 ms; the pass and the jobs after it share this much of it, the rest is the
// browser's (compositing, input).
constexpr double kFrameShareMs = 10.0;
constexpr double kLeastJobsMs = 2.0;

struct Loop {
    LoopPass pass;
    FrameClock clock;
};

void onAnimationFrame(void* user) {
    Loop& loop = *static_cast<Loop*>(user);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    if (!loop.pass(loop.clock.tick())) {
        emscripten_cancel_main_loop();
        return;
    }
    const double passMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const auto jobsStart = Clock::now();
    runBackgroundJobsFor(passMs < kFrameShareMs - kLeastJobsMs ? kFrameShareMs - passMs : kLeastJobsMs);
    const double jobsMs = std::chrono::duration<double, std::milli>(Clock::now() - jobsStart).count();
    qm_note_pass(passMs, jobsMs);
}

}  // namespace

void runMainLoop(LoopPass pass, int) {
    static Loop kept;  // lives as long as the page
    kept.pass = std::move(pass);
    // 0: the browser's own animation frames; true: main does not return, so what it made stays.
    emscripten_set_main_loop_arg(&onAnimationFrame, &kept, 0, true);
}
#else
void runMainLoop(LoopPass pass, int passesPerSecond) {
    FrameClock clock;
    while (pass(clock.tick())) clock.waitForNextFrame(passesPerSecond);
}
#endif

}  // namespace qm
