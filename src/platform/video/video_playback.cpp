/*
 * Plays a clip across two threads: a worker fetches, opens and decodes it, and the main thread
 * takes finished frames in `update` once the clock reaches them. Player and worker meet in a
 * Session, whose queue carries frames and end-of-pass marks under its mutex. Prepare or Play
 * starts a worker; Stop or a failure cancels the Session and lets go of it, while a process-wide
 * list keeps the thread until it can be joined. Each start makes a new Session, so a cancelled
 * worker can't disturb its successor.
 */
#include "platform/video/video_playback.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/video/video_cache.h"
#include "platform/video/video_limits.h"

namespace qm::video {

// Held through shared_ptr by the player, the worker and the worker list, so the player can drop it
// while the worker is still in a long read.
struct VideoPlayback::Session {
    struct Item {
        std::shared_ptr<const Image> image;
        double timeSec = 0;
        bool end = false;      // the end of one pass through the clip
        bool rewound = false;  // (end) the worker went straight back to the first frame: it was looping
    };
    enum class Phase : std::uint8_t { Working, Ready, Failed };

    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> looping{false};
    // Set by the worker as its last act, so a join after seeing it true hardly waits.
    std::atomic<bool> done{false};
    // Under m:
    Phase phase = Phase::Working;
    std::string reason;
    VideoInfo info;
    // Holds at most kDecodedFramesAhead items; an end mark takes a slot just as a frame does.
    std::deque<Item> queue;
    // Set by the main thread and cleared by the worker, which looks at it only when it stopped at
    // the end of a pass.
    bool rewindWanted = false;

    void cancel() {
        {
            // The flag is atomic, yet it is set under the lock: otherwise the worker could test
            // it, miss the notify and then sleep for good.
            std::lock_guard<std::mutex> l(m);
            cancelled = true;
        }
        cv.notify_all();
    }
};

namespace {

using Session = VideoPlayback::Session;

// Every worker thread, so that ended ones are joined and quitting can tell the rest to end. The part the
// workers touch (to say they ended) is shared with them, so a worker left running at exit never touches
// something already torn down.
struct WorkerSignal {
    std::mutex m;
    std::condition_variable cv;
};

class Workers {
  public:
    // Runs at exit, when the static list is destroyed. A thread still joinable in its destructor
    // would terminate the program, so each one is joined or detached first.
    ~Workers() { stopAll(std::chrono::milliseconds(1000)); }

    std::shared_ptr<WorkerSignal> signal() const { return signal_; }

    void add(std::thread thread, std::shared_ptr<Session> session) {
        std::lock_guard<std::mutex> l(m_);
        list_.push_back({std::move(thread), std::move(session)});
    }

    // Joins the workers that ended (each has only its return left to do).
    void reap() {
        std::lock_guard<std::mutex> l(m_);
        for (std::size_t i = 0; i < list_.size();) {
            if (list_[i].session->done.load()) {
                // The join has to come before the slot is overwritten, since assigning to a
                // joinable std::thread terminates the program. The last entry then fills the gap
                // and `i` stays put: with A, B, C and A ended, C moves to slot 0 and is looked at
                // next.
                list_[i].thread.join();
                list_[i] = std::move(list_.back());
                list_.pop_back();
            } else {
                ++i;
            }
        }
    }

    int running() {
        // Called before taking m_, because reap locks it too and the mutex is not recursive.
        reap();
        std::lock_guard<std::mutex> l(m_);
        return static_cast<int>(list_.size());
    }

    int stopAll(std::chrono::milliseconds limit) {
        std::vector<Worker> all;
        {
            std::lock_guard<std::mutex> l(m_);
            // Taking the whole list out lets the wait below run without m_, and leaves nothing for
            // a second call to join again.
            all.swap(list_);
        }
        // All are cancelled before any wait, so they wind down side by side and share one deadline
        // instead of using up the limit one after another.
        for (Worker& w : all) w.session->cancel();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        {
            std::unique_lock<std::mutex> l(signal_->m);
            signal_->cv.wait_until(l, deadline, [&] {
                return std::all_of(all.begin(), all.end(),
                                   [](const Worker& w) { return w.session->done.load(); });
            });
        }
        int left = 0;
        for (Worker& w : all) {
            // Asked again after the wait, so that after a timeout the workers that did end are
            // still joined and only the others are detached.
            if (w.session->done.load()) {
                w.thread.join();
            } else {
                w.thread.detach();  // it holds what it uses and ends by itself once its read returns
                ++left;
            }
        }
        return left;
    }

  private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<Session> session;
    };
    std::mutex m_;
    std::vector<Worker> list_;
    std::shared_ptr<WorkerSignal> signal_ = std::make_shared<WorkerSignal>();
};

Workers& workers() {
    static Workers w;
    return w;
}

// Takes everything by value: the thread owns its copies, and the player may change its address or
// be destroyed meanwhile.
void work(std::shared_ptr<Session> s, std::shared_ptr<WorkerSignal> signal, std::string address, bool remote,
          VideoFetcher fetch, std::string cacheFolder) {
    // Locks the session's mutex itself, so call it only with that mutex free.
    auto failWith = [&](const std::string& reason) {
        std::lock_guard<std::mutex> l(s->m);
        s->phase = Session::Phase::Failed;
        s->reason = reason;
    };
    // A lambda of its own so that each early return still reaches the code below it that marks the
    // worker as done.
    auto run = [&] {
        std::string path = address;
        if (remote) {
            const CachedVideo cached = cacheVideo(address, cacheFolder, fetch, s->cancelled);
            if (!cached.ok) return failWith(cached.reason);
            path = cached.path;
        }
        std::string reason;
        std::unique_ptr<VideoDecoder> decoder = VideoDecoder::open(path, reason, &s->cancelled);
        if (!decoder) {
            // A download that is no clip of ours is not kept: the next prepare fetches the address afresh.
            if (remote && !s->cancelled) {
                // A cancelled open says nothing about the file, so it is kept then. The error_code
                // form doesn't throw when the removal fails; an exception leaving the thread would
                // end the program.
                std::error_code ec;
                std::filesystem::remove(path, ec);
            }
            return failWith(reason);
        }
        bool first = true;
        for (;;) {
            {
                std::unique_lock<std::mutex> l(s->m);
                s->cv.wait(l, [&] { return s->cancelled.load() || s->queue.size() < kDecodedFramesAhead; });
                if (s->cancelled) return;
            }
            DecodedFrame frame;
            // Decoding runs without the lock, so `update` never waits for a frame being decoded.
            const VideoDecoder::Step step = decoder->next(frame, reason);
            // Checked before the result is used, so a stop in the middle of a decode isn't
            // recorded as a failure.
            if (s->cancelled) return;
            if (step == VideoDecoder::Step::Failed) return failWith(reason);
            if (step == VideoDecoder::Step::End) {
                // Without this, a looping clip with no frames would rewind forever and never
                // become Ready.
                if (first) return failWith("no frames");
                // Read once, so the mark in the queue and the branch below agree even if the main
                // thread changes looping in between.
                const bool loop = s->looping.load();
                {
                    std::lock_guard<std::mutex> l(s->m);
                    s->queue.push_back({nullptr, 0, true, loop});
                }
                if (!loop) {
                    // Wait to be told to play again (or to end).
                    std::unique_lock<std::mutex> l(s->m);
                    s->cv.wait(l, [&] { return s->cancelled.load() || s->rewindWanted; });
                    if (s->cancelled) return;
                    s->rewindWanted = false;
                }
                if (!decoder->rewind(reason)) return failWith(reason);
                continue;
            }
            std::lock_guard<std::mutex> l(s->m);
            s->queue.push_back({std::move(frame.image), frame.timeSec, false, false});
            // Ready is set under the same lock that queued the first frame, so an `update` that
            // sees Ready finds that frame waiting.
            if (first) {
                s->phase = Session::Phase::Ready;
                s->info = decoder->info();
                first = false;
            }
        }
    };
    run();
    {
        // Changing `done` under the signal's mutex keeps stopAll from missing the notify between
        // its test and its sleep.
        std::lock_guard<std::mutex> l(signal->m);
        s->done = true;
    }
    signal->cv.notify_all();
}

// Refuses spaces, control characters and bytes from 0x80 up: these fail the first test where char
// is signed and the second where it isn't.
bool printableAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

}  // namespace

VideoAddress classifyVideoAddress(const std::string& address, bool localFilesAllowed) {
    VideoAddress a;
    if (address.empty()) {
        a.reason = "no address";
        return a;
    }
    if (address.size() > kMaxVideoAddressBytes) {
        a.reason = "address too long";
        return a;
    }
    if (address.rfind("https://", 0) == 0) {
        if (!printableAscii(address) || address.size() == 8) {
            a.reason = "address not allowed";
            return a;
        }
        a.kind = VideoAddress::Kind::Remote;
        return a;
    }
    // Anything else with a scheme in front ("http:", "file:", "data:"...) is no address of ours.
    const std::size_t colon = address.find(':');
    const std::size_t slash = address.find('/');
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
        a.reason = "address not allowed";
        return a;
    }
    if (!localFilesAllowed) {
        a.reason = "local files not allowed";
        return a;
    }
    a.kind = VideoAddress::Kind::LocalFile;
    return a;
}

VideoPlayback::VideoPlayback() = default;

VideoPlayback::~VideoPlayback() {
    dropSession();
}

void VideoPlayback::setUrl(const std::string& address) {
    // Setting the same address again leaves a running clip undisturbed.
    if (address == url_) return;
    Stop();
    url_ = address;
}

void VideoPlayback::setLooping(bool looping) {
    looping_ = looping;
    // The worker reads this when it next decodes to an end, which may be ahead of what is shown;
    // the mark's `rewound` tells `update` which way it went.
    if (session_) session_->looping = looping;
}

// Cancels without waiting. The worker just cancelled has often not ended when reap runs, and is
// then joined by a later call.
void VideoPlayback::dropSession() {
    if (session_) {
        session_->cancel();
        session_.reset();
    }
    workers().reap();
}

void VideoPlayback::fail(const std::string& reason, bool whilePlaying) {
    dropSession();
    state_ = State::Failed;
    reason_ = reason;
    frame_.reset();
    playWhenPrepared_ = false;
    debuglog::write(std::string(whilePlaying ? "video: stopped playing (" : "video: not prepared (") +
                    reason + ")");
}

bool videoFilesPlay() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

void VideoPlayback::startWorker() {
    dropSession();
    delivered_ = skipped_ = 0;
    loops_ = 0;
    serial_ = 0;
    frame_.reset();
    frameTime_ = lastFrameTime_ = passLength_ = 0;
    nextPassQueued_ = false;
    info_ = {};
    reason_.clear();

    const VideoAddress address = classifyVideoAddress(url_, localFilesAllowed_);
    if (address.kind == VideoAddress::Kind::Refused) return fail(address.reason, false);
#ifdef __EMSCRIPTEN__
    // No decoder (and no thread to run one) in the browser build: whoever shows the video shows its still.
    return fail("the browser build plays no video files", false);
#endif
    const bool remote = address.kind == VideoAddress::Kind::Remote;
    VideoFetcher fetch = fetcher_ ? fetcher_ : defaultVideoFetcher();
    std::string folder = cacheFolder_.empty() ? defaultVideoCacheFolder() : cacheFolder_;

    session_ = std::make_shared<Session>();
    // Set before the thread starts, so a very short clip can't reach its end with the wrong
    // setting.
    session_->looping = looping_;
    std::thread thread(work, session_, workers().signal(), url_, remote, std::move(fetch), std::move(folder));
    workers().add(std::move(thread), session_);
    state_ = State::Preparing;
}

void VideoPlayback::Prepare() {
    if (state_ == State::Idle || state_ == State::Failed) startWorker();
}

void VideoPlayback::Play() {
    switch (state_) {
        case State::Idle:
        case State::Failed:
            Prepare();
            // Prepare can fail at once, as with a refused address; the wish to play is kept only
            // if a worker really started.
            playWhenPrepared_ = state_ == State::Preparing;
            break;
        case State::Preparing:
            playWhenPrepared_ = true;
            break;
        case State::Prepared:
            state_ = State::Playing;
            clockPending_ = true;
            break;
        case State::Finished:
            // If the worker stopped at the end it must be told to rewind. If it was looping, the
            // next pass is already being queued, and a request now would stay set and be taken at
            // a later end.
            if (!nextPassQueued_) {
                {
                    std::lock_guard<std::mutex> l(session_->m);
                    session_->rewindWanted = true;
                }
                session_->cv.notify_all();
            }
            nextPassQueued_ = false;
            lastFrameTime_ = 0;
            state_ = State::Playing;
            clockPending_ = true;
            break;
        case State::Playing:
            break;
    }
}

void VideoPlayback::Stop() {
    dropSession();
    state_ = State::Idle;
    reason_.clear();
    frame_.reset();
    playWhenPrepared_ = false;
    clockPending_ = false;
    nextPassQueued_ = false;
}

void VideoPlayback::update(double nowSec) {
    if (!session_) return;
    Session& s = *session_;
    std::unique_lock<std::mutex> l(s.m);
    if (s.phase == Session::Phase::Failed) {
        // Copied and unlocked first: fail cancels the session, which locks this same mutex, and
        // may release the session holding the string.
        const std::string reason = s.reason;
        l.unlock();
        return fail(reason, state_ == State::Playing);
    }
    if (state_ == State::Preparing && s.phase == Session::Phase::Ready) {
        info_ = s.info;
        state_ = State::Prepared;
        if (playWhenPrepared_) {
            playWhenPrepared_ = false;
            state_ = State::Playing;
            clockPending_ = true;
        }
    }
    if (state_ != State::Playing) return;
    if (clockPending_) {
        clockStart_ = nowSec;
        clockPending_ = false;
    }
    const double step = info_.frameRate > 0 ? 1.0 / info_.frameRate : 1.0 / 30;
    double position = nowSec - clockStart_;
    bool took = false;
    int due = 0;
    std::shared_ptr<const Image> shown;
    double shownTime = 0;
    while (!s.queue.empty()) {
        Session::Item& item = s.queue.front();
        if (item.end) {
            // The last frame is given one frame's time too: at 25 frames a second with the last at
            // 1.96, the pass lasts 2.0 seconds.
            passLength_ = lastFrameTime_ + step;
            if (position < passLength_) break;
            const bool rewound = item.rewound;
            s.queue.pop_front();
            took = true;
            if (!looping_) {
                state_ = State::Finished;
                nextPassQueued_ = rewound;
                break;
            }
            // The worker is waiting at the end. Since `took` is set, the notify after the loop
            // wakes it for this request as well.
            if (!rewound) s.rewindWanted = true;
            ++loops_;
            // Moving the start by the pass length, not to now, keeps the overshoot: at 2.05 in a
            // 2.0 second pass, the new one begins at 0.05.
            clockStart_ += passLength_;
            position -= passLength_;
            lastFrameTime_ = 0;
            // Far behind (the game stalled): start the new pass now rather than rushing through it.
            if (position > passLength_) {
                clockStart_ = nowSec;
                position = 0;
            }
            continue;
        }
        if (item.timeSec > position) break;
        // Each due frame replaces the one before it, so only the latest is shown: three due at
        // once count as 3 delivered, 2 skipped and one new serial.
        shown = std::move(item.image);
        shownTime = item.timeSec;
        lastFrameTime_ = item.timeSec;
        s.queue.pop_front();
        took = true;
        ++due;
    }
    l.unlock();
    if (took) s.cv.notify_all();
    if (due > 0) {
        delivered_ += due;
        skipped_ += due - 1;
        frame_ = std::move(shown);
        frameTime_ = shownTime;
        ++serial_;
    }
}

int stopVideoWorkers(std::chrono::milliseconds limit) {
    return workers().stopAll(limit);
}

int runningVideoWorkers() {
    return workers().running();
}

bool playToEnd(VideoPlayback& playback, double limitSec) {
    const auto start = std::chrono::steady_clock::now();
    double clock = 0;
    // Looping stays off afterwards, and on running out of time the playback is left as it is, its
    // worker included.
    playback.setLooping(false);
    playback.Play();
    for (;;) {
        playback.update(clock);
        switch (playback.state()) {
            case VideoPlayback::State::Finished:
                return true;
            case VideoPlayback::State::Failed:
            case VideoPlayback::State::Idle:
                return false;
            case VideoPlayback::State::Playing:
                clock += 1.0;  // every frame is due at once: they are taken as fast as they come
                break;
            default:
                break;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() > limitSec) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace qm::video
