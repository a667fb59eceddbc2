#pragma once
// A table of functions from shared libraries opened the first time it is asked for, instead of linking them:
// one load per run (or per test override of the library names), under a lock so that concurrent first asks
// share it, and the reason when it failed, logged once. Tables handed out stay valid for the rest of the run:
// a worker may still hold one while the program exits, so nothing here is ever freed.
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.h"

namespace qm {

template <class Api, class Names>
class LoadedOnce {
  public:
    struct Loaded {
        Api api;
        std::string reason;  // empty when loaded
    };
    using Loader = Loaded (*)(const Names&);

    // `logPrefix` starts the log line of a failed load ("video: ").
    LoadedOnce(Names packaged, Loader load, std::string logPrefix)
        : packaged_(std::move(packaged)), load_(load), logPrefix_(std::move(logPrefix)) {}

    // The table, or null with `reason` set.
    const Api* get(std::string& reason) {
        const Loaded* loaded = current_.load(std::memory_order_acquire);
        if (!loaded) {
            std::lock_guard lock(mutex_);
            loaded = current_.load(std::memory_order_relaxed);
            if (!loaded) {
                const Loaded* fresh = new Loaded(load_(namesLocked()));
                all_.push_back(fresh);
                current_.store(fresh, std::memory_order_release);
                loaded = fresh;
                if (!fresh->reason.empty()) debuglog::write(logPrefix_ + fresh->reason);
            }
        }
        if (!loaded->reason.empty()) {
            reason = loaded->reason;
            return nullptr;
        }
        return &loaded->api;
    }

    // The table if a load has already succeeded, else null; never loads.
    const Api* ifLoaded() const {
        const Loaded* loaded = current_.load(std::memory_order_acquire);
        return loaded && loaded->reason.empty() ? &loaded->api : nullptr;
    }

    // The names the next load opens.
    Names names() {
        std::lock_guard lock(mutex_);
        return namesLocked();
    }

    // Tests: the next ask loads these names instead (empty: the packaged ones again).
    void useForTesting(Names names) {
        std::lock_guard lock(mutex_);
        testNames_ = std::move(names);
        current_.store(nullptr, std::memory_order_release);
    }

  private:
    const Names& namesLocked() const { return testNames_.empty() ? packaged_ : testNames_; }

    const Names packaged_;
    const Loader load_;
    const std::string logPrefix_;
    std::mutex mutex_;
    Names testNames_;
    std::atomic<const Loaded*> current_{nullptr};
    std::vector<const Loaded*> all_;  // every table handed out
};

}  // namespace qm
