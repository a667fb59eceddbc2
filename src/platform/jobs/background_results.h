#pragma once
// Values made on a worker for objects handed out at once: a sprite whose picture is drawn in the background,
// a clip whose samples are synthesised there. The object exists straight away (with its name and size, say);
// `attachReady`, called on the main thread (once a frame), gives each object its finished value through the
// `attach` function. Everything here is main-thread only; the workers only fill their futures.
//
// Keep one of these as a function-local static and touch it before the first `start`: it is then made before
// the worker pool and torn down after the pool's drain at exit.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "platform/jobs/background_jobs.h"

namespace qm {

template <class Target, class Result>
class BackgroundResults {
  public:
    // Gives `target` its finished `result` (main thread).
    using Attach = void (*)(Target& target, Result&& result);

    explicit BackgroundResults(Attach attach) : attach_(attach) {}
    BackgroundResults(const BackgroundResults&) = delete;
    BackgroundResults& operator=(const BackgroundResults&) = delete;

    // Runs `make` on a worker (it must be thread-safe); its value goes to `target` at a later attachReady.
    void start(std::shared_ptr<Target> target, std::function<Result()> make) {
        pending_.push_back({std::move(target), runInBackground<Result>(std::move(make))});
    }

    // Attaches the values finished so far. Returns how many.
    int attachReady() {
        int n = 0;
        for (size_t i = 0; i < pending_.size();) {
            if (pending_[i].result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                attach_(*pending_[i].target, pending_[i].result.get());
                pending_[i] = std::move(pending_.back());
                pending_.pop_back();
                ++n;
            } else {
                ++i;
            }
        }
        return n;
    }

    // Waits for every value still being made and attaches it (tools, tests).
    void waitForAll() {
        for (Pending& p : pending_) p.result.wait();
        attachReady();
    }

    size_t pending() const { return pending_.size(); }

  private:
    struct Pending {
        std::shared_ptr<Target> target;
        std::future<Result> result;
    };
    Attach attach_;
    std::vector<Pending> pending_;
};

}  // namespace qm
