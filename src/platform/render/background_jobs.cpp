#include "platform/render/background_jobs.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {
namespace {

class Pool {
  public:
    Pool() {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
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
            // Whatever the job first touched (a table of the art book, say) is torn down at exit before
            // handlers registered earlier run; one registered now runs before that teardown and waits for the
            // workers.
            std::atexit(drainAtExit);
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

Pool& pool() {
    static Pool p;
    return p;
}

void Pool::drainAtExit() {
    pool().drain();
}

}  // namespace

void enqueueBackgroundJob(std::function<void()> job) {
    pool().push(std::move(job));
    // Likewise for what the caller built before handing the job over (it may use it).
    std::atexit(Pool::drainAtExit);
}

void stopBackgroundJobs() {
    pool().drain();
}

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
