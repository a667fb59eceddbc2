// Values made on workers reach their objects only on the main thread's attach, finished ones first, and
// waiting for all of them leaves nothing pending.
#include "platform/jobs/background_results.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

struct Box {
    int value = 0;
};

void fill(Box& box, int&& value) {
    box.value = value;
}

TEST(BackgroundResults, FinishedValuesAttachWhenAskedAndWaitingAttachesTheRest) {
    qm::BackgroundResults<Box, int> results(&fill);
    auto quick = std::make_shared<Box>();
    auto slow = std::make_shared<Box>();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The quick one first, so that even a single worker gets to it before the slow one holds it.
    results.start(quick, [] { return 7; });
    results.start(slow, [released] {
        released.wait();
        return 9;
    });
    EXPECT_EQ(results.pending(), 2u);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int attached = 0;
    while (attached == 0 && std::chrono::steady_clock::now() < deadline) {
        attached = results.attachReady();
        if (attached == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(quick->value, 7);
    EXPECT_EQ(slow->value, 0) << "not attached before it is finished";
    EXPECT_EQ(results.pending(), 1u);
    EXPECT_EQ(results.attachReady(), 0);

    release.set_value();
    results.waitForAll();
    EXPECT_EQ(slow->value, 9);
    EXPECT_EQ(results.pending(), 0u);
    EXPECT_EQ(results.attachReady(), 0);
}

}  // namespace
