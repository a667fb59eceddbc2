#pragma once
// The scheduler runs routines and delayed calls. Both belong to an owner (a component's id, or none for
// engine-level work). The engine stops an owner's routines when its object is deactivated or removed and
// drops its delayed calls when it is removed.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/object/object_registry.h"
#include "platform/routine/routine.h"

namespace qm {

struct SchedulerClock {
    double gameTime = 0.0;
    double realTime = 0.0;
    long frame = 0;
};

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    const SchedulerClock& clock() const { return clock_; }
    void setClock(const SchedulerClock& c) { clock_ = c; }

    // Runs the routine to its first wait, then keeps it. Returns 0 when it ended without waiting.
    uint64_t start(ObjectId owner, Routine routine);
    void stop(uint64_t id);
    void stopOwnedBy(ObjectId owner);
    bool isRunning(uint64_t id) const;
    size_t routineCount() const;

    // Calls `fn` once the game clock passes now + delaySec (never in the frame it was asked).
    void callLater(ObjectId owner, double delaySec, std::function<void()> fn);
    void cancelCallsOwnedBy(ObjectId owner);

    // Resumes every routine whose wait is over and makes the due calls. `ownerAlive` tells whether an owner
    // still exists (so routines of freed owners end).
    void tick(const std::function<bool(ObjectId)>& ownerAlive);

    // Ends everything (scene teardown, engine shutdown).
    void clear();

  private:
    struct Slot {
        uint64_t id = 0;
        ObjectId owner;
        Routine::Handle handle;
        bool stopped = false;
    };
    struct Call {
        ObjectId owner;
        double due = 0.0;
        long setFrame = 0;
        std::function<void()> fn;
        bool cancelled = false;
    };

    bool isDue(Routine::promise_type& p) const;
    // Resumes the innermost awaited routine when due; returns true when the whole chain finished.
    bool advance(Routine::Handle h);
    void resume(Routine::Handle h);

    SchedulerClock clock_;
    std::vector<Slot> slots_;
    std::vector<Call> calls_;
    std::vector<Call> dueCalls_;
    uint64_t nextId_ = 1;
    uint64_t running_ = 0;
    uint64_t stoppedDuringStart_ = 0;  // a routine stopped while running to its first wait
    ObjectId startingOwner_;
    bool ticking_ = false;
};

}  // namespace qm
