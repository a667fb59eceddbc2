#pragma once
// Routines: timed sequences written as C++20 coroutines.
//
//   qm::Routine Blink(SpriteRenderer* s) {            // parameters by value: never references or views
//       for (int i = 0; i < 3; ++i) {
//           co_await qm::waitSeconds(0.2f);             // game time: stops while the time scale is 0
//           co_await qm::waitRealSeconds(0.1f);         // real time: runs on while paused
//           co_await qm::nextFrame();
//       }
//   }
//   startRoutine(Blink(sprite));                        // runs at once up to the first wait
//
// A wait set during frame F is never over before frame F + 1. A routine can await another routine; it goes on
// in the same frame the inner one ends. Rules that keep g++ 12 safe: no capturing lambda and no non-trivial
// temporary inside a co_await expression (bind to a named local first), no capturing lambdas as coroutines,
// no reference parameters.
#include <coroutine>
#include <functional>
#include <utility>

namespace qm {

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Condition, Inner };

class Scheduler;

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;  // game or real time at which the wait ends
        long setFrame = 0;   // frame in which the wait was set
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> inner;  // awaited routine, owned by this frame
        Scheduler* scheduler = nullptr;             // the one running this routine (its waits read its clock)

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (inner) inner.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // co_await of another routine: the inner one runs at once to its first wait, on the outer one's
    // scheduler; the outer one goes on at once when the inner one ends without waiting.
    struct InnerAwaiter {
        Handle inner;
        bool await_ready() const noexcept { return !inner; }
        bool await_suspend(Handle outer);
        void await_resume() {}
    };
    InnerAwaiter operator co_await() && { return InnerAwaiter{release()}; }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Until the next frame's routine phase.
WaitAwaiter nextFrame();
// Seconds of game time (scaled by the time scale).
WaitAwaiter waitSeconds(float seconds);
// Seconds of real time (unaffected by the time scale).
WaitAwaiter waitRealSeconds(float seconds);
// Until the condition is true, tested once per frame from the next frame on.
WaitAwaiter waitUntil(std::function<bool()> condition);

}  // namespace qm
