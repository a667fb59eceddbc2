// Measures one headless frame of an engine holding 1,500 objects (100 active with an every-frame hook) and a
// post of one notification to 50 observers. Prints time per frame, per post, and heap allocations per frame
// in steady state.
#include "platform/engine/engine.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "alloc_counter.h"
#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "platform/engine/headless_driver.h"
#include "platform/log/log.h"

namespace {

class Ticker : public qm::Behaviour<Ticker> {
  public:
    float accumulated = 0.0f;
    void update() override { accumulated += engine().time().deltaTime; }
};

class Observer : public qm::Behaviour<Observer> {
  public:
    int hits = 0;
    // Ties the notification name to the method. AddObserver in main passes just the observer and
    // the name, so a name subscribed there needs its entry here.
    static void declareHandlers(qm::HandlerTable::Builder<Observer>& t) {
        t.on(msg::TappedTile, &Observer::TappedTile);
    }
    void TappedTile(const Notification&) { ++hits; }
};

using Clock = std::chrono::steady_clock;

// Mean microseconds per item since t0: 40 ms over 20000 frames gives 2.0. The count must not be
// zero.
double usSince(Clock::time_point t0, long count) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / static_cast<double>(count);
}

}  // namespace

int main() {
    qm::Engine engine;
    qm::HeadlessDriver driver(engine);

    for (int i = 0; i < 1500; ++i) {
        qm::GameObject& o = engine.createObject("object");
        o.addComponent<Ticker>();
        // Objects 0 to 99 stay active; the other 1400 keep their Ticker but are switched off, so
        // the engine still holds them during the timed frames.
        if (i >= 100) o.setActive(false);
    }
    std::vector<Observer*> observers;
    for (int i = 0; i < 50; ++i) {
        auto& obs = engine.createObject("observer").addComponent<Observer>();
        Bus().AddObserver(&obs, msg::TappedTile);
    }
    driver.frames(120);  // warm-up: starts, list growth

    constexpr long kFrames = 20000;
    const long allocBefore = qmbench::allocations();
    auto t0 = Clock::now();
    // Calls the engine directly with a fixed step, so simulated time advances by the same amount
    // however fast the machine is.
    for (long i = 0; i < kFrames; ++i) engine.runFrame(1.0f / 60.0f);
    const double usPerFrame = usSince(t0, kFrames);
    // The difference leaves out set-up and warm-up allocations. Five in 20000 frames would be
    // 0.00025, which prints as 0.000.
    const double allocsPerFrame = static_cast<double>(qmbench::allocations() - allocBefore) / kFrames;

    qm::GameObject& tile = engine.createObject("Red");
    const qm::Handle<qm::GameObject> data(&tile);
    NotificationCenter& bus = Bus();
    constexpr long kPosts = 20000;
    // Built once, before counting starts, so making its name string adds nothing to the cost per
    // post.
    Notification n(nullptr, std::string(msg::TappedTile), data);
    // Untimed posts first, so that one-off costs of early posts stay out of the figures.
    for (int i = 0; i < 100; ++i) bus.PostNotification(n);
    const long postAllocBefore = qmbench::allocations();
    t0 = Clock::now();
    for (long i = 0; i < kPosts; ++i) bus.PostNotification(n);
    const double usPerPost = usSince(t0, kPosts);
    const double allocsPerPost = static_cast<double>(qmbench::allocations() - postAllocBefore) / kPosts;

    // The 1500 is literal text, as is the 50 below: change them together with the loops that
    // create the objects.
    std::printf("objects: 1500\nactive_with_update: %zu\n", engine.updateListSize());
    std::printf("frame_us: %.3f\nallocs_per_frame: %.3f\n", usPerFrame, allocsPerFrame);
    std::printf("post_to_50_us: %.3f\nallocs_per_post: %.3f\n", usPerPost, allocsPerPost);
    return 0;
}
