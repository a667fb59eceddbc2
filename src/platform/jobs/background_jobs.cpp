#include "platform/jobs/background_jobs.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

#ifdef __EMSCRIPTEN__
// The browser build has no threads: jobs wait in a queue and run on the main thread between frames, as many
// as fit the time the frame leaves (runBackgroundJobsFor), so that art drawing never stalls a frame for long.
namespace {
std::deque<std::function<void()>>& queued() {
    static std::deque<std::function<void()>> jobs;
    return jobs;
}
}  // namespace

void enqueueBackgroundJob(std::function<void()> job) {
    queued().push_back(std::move(job));
}

void stopBackgroundJobs() {
    queued().clear();
}

bool runBackgroundJobsFor(double milliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
    // At least one job per call, so that a long job cannot starve behind a busy frame.
    do {
        if (queued().empty()) return false;
        std::function<void()> job = std::move(queued().front());
        queued().pop_front();
        job();
    } while (Clock::now() < end);
    return !queued().empty();
}

bool backgroundJobsRunOnTheMainThread() {
    return true;
}

#else
namespace {

// The cores this process may run on (its affinity: taskset, a container's CPU set), not all the machine has.
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

class Pool {
  public:
    Pool() {
        // One worker per core beside the main thread's, at most 8.
        const unsigned cores = std::max(2u, usableCores());
        const unsigned n = std::clamp(cores - 1, 1u, 8u);
        for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { run(); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            jobs_.clear();  // at exit nothing waits for what has not started
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }
    // Drops what has not started and waits for what has.
    void drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_.clear();
        idle_.wait(lock, [this] { return running_ == 0; });
    }
    void push(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

  private:
    void run() {
        // Below the main thread: frames first, pictures when there is time.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                ++running_;
            }
            job();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --running_;
            }
            idle_.notify_all();
        }
    }

  public:
    static void drainAtExit();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    int running_ = 0;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

std::atomic<bool> g_poolMade{false};

Pool& pool() {
    static Pool p;
    g_poolMade.store(true, std::memory_order_relaxed);
    // Registered once, just after the pool is made: exit handlers run in the reverse order, so the drain runs
    // before the pool is torn down (and before everything made earlier, such as the callers' job lists).
    static const bool drainRegistered = std::atexit(Pool::drainAtExit) == 0;
    (void)drainRegistered;
    return p;
}

void Pool::drainAtExit() {
    pool().drain();
}

}  // namespace

void enqueueBackgroundJob(std::function<void()> job) {
    pool().push(std::move(job));
}

void stopBackgroundJobs() {
    // Nothing to stop, and no workers worth starting, before the first job.
    if (g_poolMade.load(std::memory_order_relaxed)) pool().drain();
}

bool runBackgroundJobsFor(double) {
    return false;
}

bool backgroundJobsRunOnTheMainThread() {
    return false;
}
#endif

namespace {
std::atomic<bool> g_mediaWanted{true};
}  // namespace

void setMediaWanted(bool wanted) {
    g_mediaWanted = wanted;
}
bool mediaWanted() {
    return g_mediaWanted;
}

}  // namespace qm
