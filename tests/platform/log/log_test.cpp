#include "platform/log/log.h"

#include <gtest/gtest.h>

TEST(DebugLog, CapturesLinesInOrder) {
    qm::debuglog::startCapture();
    qm::debuglog::write("one");
    qm::debuglog::write("two");
    qm::debuglog::write("one");
    EXPECT_EQ(qm::debuglog::capturedCount("one"), 2);
    auto lines = qm::debuglog::stopCapture();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "two");
}
