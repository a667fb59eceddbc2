/*
 * Keeps suspended routines in slots and resumes them from tick(), which then makes the delayed
 * calls that are due. A routine runs inside start() up to its first wait and gets a slot only if
 * it is still unfinished and not stopped. running_ holds the id being executed, so that a stop
 * request from inside a routine is only noted and its frame is freed after control returns. Waits
 * are judged against the clock last given to setClock(), which therefore has to be updated before
 * tick().
 */
#include "platform/routine/scheduler.h"

#include <algorithm>

namespace qm {

Scheduler::Scheduler() {
    slots_.reserve(64);
    calls_.reserve(64);
    dueCalls_.reserve(64);
}

Scheduler::~Scheduler() {
    clear();
}

uint64_t Scheduler::start(ObjectId owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    h.promise().scheduler = this;
    const uint64_t id = nextId_++;
    // Runs synchronously to the first wait, as if it were a plain call.
    const uint64_t outer = running_;
    // A running routine may start another one, so the outer id and owner are saved and put back
    // after the nested run.
    const ObjectId outerOwner = startingOwner_;
    running_ = id;
    startingOwner_ = owner;
    h.resume();
    running_ = outer;
    startingOwner_ = outerOwner;
    // During the first run there is no slot to mark, so a stop request reaches this point only
    // through stoppedDuringStart_.
    const bool stoppedWhileStarting = stoppedDuringStart_ == id;
    stoppedDuringStart_ = 0;
    if (h.done() || stoppedWhileStarting) {
        h.destroy();
        return 0;
    }
    slots_.push_back(Slot{id, owner, h, false});
    return id;
}

void Scheduler::stop(uint64_t id) {
    // Id 0 means no routine, matching what start() returns for one that has already ended.
    if (id != 0 && id == running_) stoppedDuringStart_ = id;  // cleared again when the slot exists
    for (auto& s : slots_) {
        if (s.id == id && !s.stopped) {
            // The slot itself stays until tick() erases it, so indices held by a running tick
            // remain valid.
            s.stopped = true;
            // A routine that stops itself is freed after it suspends, never while it runs.
            if (running_ != id && s.handle) {
                s.handle.destroy();
                s.handle = {};
            }
        }
    }
}

void Scheduler::stopOwnedBy(ObjectId owner) {
    for (auto& s : slots_)
        if (s.owner == owner && !s.stopped) stop(s.id);
    // Covers a routine still in its first run, which the loop above cannot find.
    if (running_ != 0 && startingOwner_ == owner) stoppedDuringStart_ = running_;
}

bool Scheduler::isRunning(uint64_t id) const {
    for (const auto& s : slots_)
        if (s.id == id) return !s.stopped;
    return false;
}

size_t Scheduler::routineCount() const {
    size_t n = 0;
    for (const auto& s : slots_) n += !s.stopped;
    return n;
}

void Scheduler::callLater(ObjectId owner, double delaySec, std::function<void()> fn) {
    // The due time is in game time, so the delay stands still whenever that clock does.
    calls_.push_back(Call{owner, clock_.gameTime + delaySec, clock_.frame, std::move(fn), false});
}

void Scheduler::cancelCallsOwnedBy(ObjectId owner) {
    for (auto& c : calls_)
        if (c.owner == owner) c.cancelled = true;
}

bool Scheduler::isDue(Routine::promise_type& p) const {
    // A wait set in frame 10 is refused while the frame is 10 and first tested in frame 11, even
    // when its time is already up.
    if (p.setFrame >= clock_.frame && p.wait != WaitKind::Inner) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::GameSeconds:
            return clock_.gameTime >= p.until;
        case WaitKind::RealSeconds:
            return clock_.realTime >= p.until;
        case WaitKind::Condition:
            // An empty condition counts as met, so such a wait ends on the next frame instead of
            // hanging.
            return !p.condition || p.condition();
        case WaitKind::Inner:
            return false;
    }
    return false;
}

// Recurses down the chain of awaited routines and resumes only the innermost one that is due. When
// it finishes, its frame is destroyed and the caller is resumed straight away, so several levels
// can end in a single tick.
bool Scheduler::advance(Routine::Handle h) {
    auto& p = h.promise();
    if (p.wait == WaitKind::Inner) {
        if (!p.inner) {
            p.wait = WaitKind::None;
        } else {
            if (!advance(p.inner)) return false;
            p.inner.destroy();
            p.inner = {};
            // The outer routine goes on in the same frame the inner one ended.
        }
        h.resume();
        return h.done();
    }
    if (!isDue(p)) return false;
    // Releases whatever the condition captured before the routine continues, and leaves the field
    // free for its next wait.
    p.condition = nullptr;
    h.resume();
    return h.done();
}

void Scheduler::tick(const std::function<bool(ObjectId)>& ownerAlive) {
    ticking_ = true;
    // Routines started during this tick have already run to their first wait; they are not visited now.
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
        if (slots_[i].stopped) continue;
        // An owner that is not valid marks engine-level work, which is never checked for being
        // alive.
        if (slots_[i].owner.valid() && ownerAlive && !ownerAlive(slots_[i].owner)) {
            stop(slots_[i].id);
            continue;
        }
        running_ = slots_[i].id;
        startingOwner_ = {};
        // The handle is copied out because a routine that starts another can make slots_
        // reallocate.
        Routine::Handle h = slots_[i].handle;
        const bool finished = advance(h);
        running_ = 0;
        // slots_ may have grown while the routine ran; index again.
        Slot& s = slots_[i];
        if (finished || s.stopped) {
            if (s.handle) s.handle.destroy();
            s.handle = {};
            s.stopped = true;
        }
    }
    std::erase_if(slots_, [](const Slot& s) { return s.stopped; });

    // Delayed calls: move the due ones out first, since a call may schedule more.
    for (auto& c : calls_) {
        if (c.cancelled) continue;
        // With a delay of 0 the time test passes at once, but the frame test still holds the call
        // back to a later frame.
        if (c.setFrame < clock_.frame && clock_.gameTime >= c.due) {
            dueCalls_.push_back(std::move(c));
            // Marks the moved-from entry so that the erase below drops it.
            c.cancelled = true;
        }
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    for (size_t i = 0; i < dueCalls_.size(); ++i) {
        Call& c = dueCalls_[i];
        // Tested right before each call, so an owner removed by an earlier call in this batch is
        // skipped.
        if (c.owner.valid() && ownerAlive && !ownerAlive(c.owner)) continue;
        if (c.cancelled) continue;
        auto fn = std::move(c.fn);
        fn();
    }
    dueCalls_.clear();
    ticking_ = false;
}

// Destroying an outer frame also frees the routine it awaits, through the promise's destructor.
// nextId_ is not reset, so ids from before cannot match routines started later.
void Scheduler::clear() {
    for (auto& s : slots_)
        if (s.handle) s.handle.destroy();
    slots_.clear();
    calls_.clear();
    dueCalls_.clear();
}

}  // namespace qm
