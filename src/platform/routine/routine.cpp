/*
 * Holds the suspending side of routines. An awaiter records in the routine's promise what it waits
 * for, and the Scheduler later reads that record to decide when to resume the frame.
 */
#include "platform/routine/routine.h"

#include <exception>

#include "platform/log/log.h"
#include "platform/routine/scheduler.h"

namespace qm {

void Routine::promise_type::unhandled_exception() {
    // Nothing throws through a frame: the routine ends here and the game goes on.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        debuglog::write(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        debuglog::write("routine ended by an unknown exception");
    }
}

bool Routine::InnerAwaiter::await_suspend(Handle outer) {
    auto& p = outer.promise();
    // Set before the first resume, because the inner routine's own waits read the clock through
    // this pointer.
    inner.promise().scheduler = p.scheduler;
    inner.resume();
    if (inner.done()) {
        inner.destroy();
        inner = {};
        // Returning false cancels the suspension, so the outer routine continues without waiting
        // for a tick.
        return false;
    }
    p.wait = WaitKind::Inner;
    // Ownership of the inner frame moves to the outer promise, whose destructor frees it if the
    // outer routine is destroyed first.
    p.inner = std::exchange(inner, {});
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    const SchedulerClock clock = p.scheduler ? p.scheduler->clock() : SchedulerClock{};
    p.wait = kind;
    p.setFrame = clock.frame;
    p.condition = std::move(condition);
    // The deadline is absolute: waiting 2 seconds from game time 5 gives until = 7.
    if (kind == WaitKind::GameSeconds) p.until = clock.gameTime + seconds;
    if (kind == WaitKind::RealSeconds) p.until = clock.realTime + seconds;
}

WaitAwaiter nextFrame() {
    return WaitAwaiter{WaitKind::Frame, 0.0, {}};
}
WaitAwaiter waitSeconds(float seconds) {
    return WaitAwaiter{WaitKind::GameSeconds, seconds, {}};
}
WaitAwaiter waitRealSeconds(float seconds) {
    return WaitAwaiter{WaitKind::RealSeconds, seconds, {}};
}
WaitAwaiter waitUntil(std::function<bool()> condition) {
    return WaitAwaiter{WaitKind::Condition, 0.0, std::move(condition)};
}

}  // namespace qm
