#pragma once
// A small pool of worker threads for work that must not hold up frames (drawing art, synthesising music). The
// workers run at a lower priority than the main thread and are fewer than the cores, so the frame loop keeps
// a core of its own while they work.
//
// Leaving: a program that may still have jobs running stops them before main returns (a BackgroundJobsScope
// in main does it). The pool also drains itself at exit, but that drain runs after the statics made since the
// pool started are gone (a table a job first touched, say), so it only covers what was there before.
#include <functional>
#include <future>

namespace qm {

// Runs `job` on a worker; the future gives its result.
template <class R>
std::future<R> runInBackground(std::function<R()> job);

void enqueueBackgroundJob(std::function<void()> job);

// Whether pictures and sounds are made at all. A headless run that neither draws nor plays (the bot, the
// benchmarks, the tests) switches this off before building scenes: sprites and clips then keep their names
// and sizes but never get pixels or samples, and no worker time is spent on them.
void setMediaWanted(bool wanted);
bool mediaWanted();
// Drops the jobs that have not started and waits for the running ones (before quitting).
void stopBackgroundJobs();

// Where there are no worker threads (the browser), jobs run on the main thread: this runs queued jobs for
// about `milliseconds` (at least one when any waits) and says whether more wait. Elsewhere it does nothing.
bool runBackgroundJobsFor(double milliseconds);
// True where jobs run in slices on the main thread (nothing may then wait on a job's future).
bool backgroundJobsRunOnTheMainThread();

// Stops the background jobs when it goes: held by a program's main, so that no job still runs while the
// program's statics are torn down.
class BackgroundJobsScope {
  public:
    BackgroundJobsScope() = default;
    ~BackgroundJobsScope() { stopBackgroundJobs(); }
    BackgroundJobsScope(const BackgroundJobsScope&) = delete;
    BackgroundJobsScope& operator=(const BackgroundJobsScope&) = delete;
};

template <class R>
std::future<R> runInBackground(std::function<R()> job) {
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
    std::future<R> f = task->get_future();
    enqueueBackgroundJob([task] { (*task)(); });
    return f;
}

}  // namespace qm
