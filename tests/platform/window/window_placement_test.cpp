// The window fits inside the display's usable area, smaller but of the same shape when it must be.
#include "platform/window/window_placement.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    int wantW, wantH;
    SDL_Rect usable;
    qm::WindowFrame frame;
    SDL_Rect expected;
};

TEST(WindowPlacement, TheWindowAndItsFrameFitTheUsableAreaCentred) {
    const Case cases[] = {
        {"fits as it is", 1280, 720, {0, 0, 1920, 1080}, {}, {320, 180, 1280, 720}},
        {"640 x 480 screen", 1280, 720, {0, 0, 640, 480}, {}, {0, 60, 640, 360}},
        {"a panel along the top", 1280, 720, {0, 32, 1920, 1048}, {}, {320, 196, 1280, 720}},
        {"a second display to the right", 1280, 720, {1920, 0, 1366, 768}, {}, {1963, 24, 1280, 720}},
        {"a frame on a small screen", 1280, 720, {0, 0, 800, 600}, {30, 2, 2, 2}, {2, 90, 796, 447}},
        {"a tall narrow area", 1280, 720, {0, 0, 480, 800}, {}, {0, 265, 480, 270}},
        {"smaller than the window's minimum", 1280, 720, {10, 10, 100, 50}, {}, {10, 10, 160, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SDL_Rect r = qm::placeWindow(c.wantW, c.wantH, c.usable, c.frame);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
        // Whenever the area can hold the minimum, nothing of the window or its frame is outside it.
        if (c.usable.w >= 160 && c.usable.h >= 90) {
            EXPECT_GE(r.x - c.frame.left, c.usable.x);
            EXPECT_GE(r.y - c.frame.top, c.usable.y);
            EXPECT_LE(r.x + r.w + c.frame.right, c.usable.x + c.usable.w);
            EXPECT_LE(r.y + r.h + c.frame.bottom, c.usable.y + c.usable.h);
        }
    }
}

}  // namespace
