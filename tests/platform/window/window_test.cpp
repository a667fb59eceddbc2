// The window's input under the dummy video driver: mouse and touch reach the engine as one pointer each, in
// canvas units through the letterbox at any window size, and a resized window is drawn letterboxed; Escape is
// the back key; a letter with Ctrl or Alt is a key chord; the close button quits.
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/renderer.h"
#include "platform/render/viewport.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using qm::Vec2;

namespace {

// The three phases share one list, so a test can check the order in which downs, drags and ups
// arrived as well as their contents. Each entry holds its own copy of the event.
struct Recorder : qm::Behaviour<Recorder> {
    std::vector<std::pair<qm::PointerPhase, qm::PointerEvent>> events;
    void onPointerDown(const qm::PointerEvent& e) override { events.emplace_back(e.phase, e); }
    void onPointerDrag(const qm::PointerEvent& e) override { events.emplace_back(e.phase, e); }
    void onPointerUp(const qm::PointerEvent& e) override { events.emplace_back(e.phase, e); }
};

class WindowTest : public qmtest::EngineTest {
  protected:
    // The canvas object fills its parent, so one recorder hears the pointer wherever a test puts
    // it. The pointer kept in `recorder` belongs to the scene's component and is good only while
    // this scene stays loaded.
    WindowTest() {
        loadScene("Input", [this](qm::Engine& e, qm::Scene&) {
            qm::GameObject& c = e.createObject("Canvas");
            c.addComponent<qm::RectTransform>().stretchToParent();
            c.addComponent<qm::UiCanvas>();
            c.addComponent<qm::UiImage>();
            recorder = &c.addComponent<Recorder>();
        });
    }
    // Goes straight to the window, past SDL's own queue. What the engine makes of it is read after
    // the next `driver->frame()`.
    void send(const SDL_Event& ev) { window.handleEvent(*engine, ev); }
    // SDL_Event is a union and motion and button events lay out their fields differently, so only
    // the member that matches the type may be filled.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    // Touch positions are fractions of the window, 0 to 1, where mouse positions are pixels: x
    // 0.25 in a 1280 wide window is pixel 320.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    qm::Window window{qm::WindowOptions{"test", 1280, 720, false, false, std::nullopt}};
    Recorder* recorder = nullptr;
};

TEST_F(WindowTest, PointerMapsThroughTheLetterboxAtAnyWindowSize) {
    ASSERT_TRUE(window.ok());
    struct Case {
        int w, h;
        Vec2 point;   // window point
        Vec2 canvas;  // where it lands
    };
    // The canvas is 1920 x 1080 with y upwards, while window points have y downwards, so the
    // window's bottom left (0, 720) is canvas (0, 0). At 1600 x 720 the picture is 1280 wide with
    // a bar of 160 on each side, so x 160 is canvas 0. At 800 x 1200 it is 450 high under a bar of
    // 375, so y 375 is the canvas's top, 1080.
    const Case cases[] = {
        {1280, 720, {640, 360}, {960, 540}},   {1280, 720, {0, 720}, {0, 0}},
        {1600, 720, {160, 0}, {0, 1080}},       // bars left and right
        {800, 1200, {400, 375}, {960, 1080}},   // tall: bars above and below
        {200, 113, {100, 56.5f}, {960, 540}},   // very small
        {5120, 2880, {5120, 2880}, {1920, 0}},  // very large
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // No event is handled between the resize and the question, so the mapping may not wait for
        // a resize event to be delivered.
        SDL_SetWindowSize(window.sdlWindow(), c.w, c.h);
        const Vec2 got = window.windowToCanvas(c.point.x, c.point.y);
        EXPECT_NEAR(got.x, c.canvas.x, 2.0f);
        EXPECT_NEAR(got.y, c.canvas.y, 2.0f);
    }
}

TEST_F(WindowTest, MouseAndTouchGiveOnePointerEachAndTouchMadeMouseIsDropped) {
    ASSERT_TRUE(window.ok());
    // Fixes the scale for the numbers below: 1920 / 1280 is 1.5 canvas units a pixel, so 640
    // becomes 960, 660 becomes 990 and the finger's 320 becomes 480.
    SDL_SetWindowSize(window.sdlWindow(), 1280, 720);
    send(mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
    send(mouse(SDL_MOUSEMOTION, 650, 360));
    send(mouse(SDL_MOUSEBUTTONUP, 660, 360));
    // What SDL makes out of a touch arrives as both finger and mouse events: only the finger counts.
    send(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    // Sent between the finger's down and up, so that a copy wrongly let through would show in the
    // count and the order.
    send(mouse(SDL_MOUSEBUTTONDOWN, 320, 360, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
    send(mouse(SDL_MOUSEBUTTONUP, 320, 360, SDL_TOUCH_MOUSEID));
    // Motion without a pressed button is no drag.
    send(mouse(SDL_MOUSEMOTION, 10, 10));
    driver->frame();
    // Eight events went in and five come out: the two touch-made ones and the idle motion are
    // dropped. It must be an ASSERT, since the lines below index up to 4.
    ASSERT_EQ(recorder->events.size(), 5u);
    EXPECT_EQ(recorder->events[0].first, qm::PointerPhase::Down);
    EXPECT_EQ(recorder->events[0].second.pointerId, 0);
    EXPECT_NEAR(recorder->events[0].second.position.x, 960, 1.0f);
    EXPECT_EQ(recorder->events[1].first, qm::PointerPhase::Drag);
    EXPECT_EQ(recorder->events[2].first, qm::PointerPhase::Up);
    EXPECT_NEAR(recorder->events[2].second.position.x, 990, 1.0f);
    EXPECT_EQ(recorder->events[3].first, qm::PointerPhase::Down);
    // The finger's SDL id was 77; the engine sees a small number of its own, distinct from the
    // mouse's 0.
    EXPECT_EQ(recorder->events[3].second.pointerId, 1);
    EXPECT_NEAR(recorder->events[3].second.position.x, 480, 1.0f);
    EXPECT_NEAR(recorder->events[3].second.position.y, 540, 1.0f);
    EXPECT_EQ(recorder->events[4].first, qm::PointerPhase::Up);
}

TEST_F(WindowTest, EscapeIsTheBackKeyAndClosingQuits) {
    ASSERT_TRUE(window.ok());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    send(key);
    key.key.repeat = 1;  // a held key is one press
    send(key);
    driver->frame();
    EXPECT_TRUE(engine->backPressedThisFrame());
    // The press lasts for one frame: with no new key, the next frame must clear it.
    driver->frame();
    EXPECT_FALSE(engine->backPressedThisFrame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    driver->frame();
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(WindowTest, FocusLossAndTheBackgroundAreReported) {
    std::vector<bool> reports;
    send(SDL_Event{SDL_WINDOWEVENT});  // before anyone listens: nothing to tell
    window.onFocusChanged = [&reports](bool hasFocus) { reports.push_back(hasFocus); };
    auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    send(windowEvent(SDL_WINDOWEVENT_RESIZED));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event app{};
    app.type = SDL_APP_WILLENTERBACKGROUND;
    send(app);
    app.type = SDL_APP_DIDENTERFOREGROUND;
    send(app);
    // Five events give four reports, the resize giving none. Going to the background counts as
    // losing the focus and coming back as gaining it. No frame is run, so the callback must be
    // called while the event is handled.
    EXPECT_EQ(reports, (std::vector<bool>{false, true, false, true}));
}

TEST_F(WindowTest, ALetterOrDigitWithCtrlOrAltIsAChordAndTypingIsNot) {
    ASSERT_TRUE(window.ok());
    auto key = [this](SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        send(e);
    };
    // The key is given in lower case even with Shift, as SDL's key code for the letter is. The
    // event below mixes left Ctrl with right Shift, so either side's modifier has to count.
    const qm::KeyChord debug{.key = 'd', .ctrl = true, .shift = true};
    key(SDLK_d, KMOD_LCTRL | KMOD_RSHIFT);
    driver->frame();
    EXPECT_TRUE(engine->chordPressedThisFrame(debug));
    EXPECT_FALSE(engine->chordPressedThisFrame({.key = 'd', .ctrl = true}));  // the modifiers must match
    driver->frame();
    EXPECT_FALSE(engine->chordPressedThisFrame(debug)) << "one frame only";

    // Typing (plain or shifted), a held chord's repeats and keys that are neither letters nor digits.
    key(SDLK_d, KMOD_NONE);
    key(SDLK_d, KMOD_LSHIFT);
    key(SDLK_d, KMOD_LCTRL | KMOD_LSHIFT, 1);
    key(SDLK_F5, KMOD_LCTRL);
    // All four presses fall in this one frame, so a chord made by any of them would still be
    // visible to the checks below.
    driver->frame();
    EXPECT_FALSE(engine->chordPressedThisFrame(debug));
    EXPECT_FALSE(engine->chordPressedThisFrame({.key = 'd', .shift = true}));

    key(SDLK_5, KMOD_LALT);
    driver->frame();
    EXPECT_TRUE(engine->chordPressedThisFrame({.key = '5', .alt = true}));
}

TEST_F(WindowTest, AResizedWindowIsDrawnLetterboxed) {
    ASSERT_TRUE(window.ok());
    qm::Renderer renderer(window.renderer());
    for (const auto& [w, h] : {std::pair{1600, 720}, std::pair{800, 1200}, std::pair{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        SDL_SetWindowSize(window.sdlWindow(), w, h);
        window.beginFrame(*engine);  // the resize events
        renderer.drawFrame(*engine);
        // The viewport is compared after drawing with the letterbox worked out afresh: 1600 x 720
        // gives a picture 1280 wide, 800 x 1200 one 450 high.
        const qm::Letterbox got = renderer.viewport(), want = qm::letterbox(w, h);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.w, want.w);
        EXPECT_EQ(got.h, want.h);
    }
}

TEST_F(WindowTest, EachKindOfWindowEventIsDrawnOnceAndAHiddenWindowIsNotDrawn) {
    ASSERT_TRUE(window.ok());
    qm::Renderer renderer(window.renderer());
    // With unchanged frames skipped, a still scene is drawn only on request. The request travels
    // from the window's event through `onRedrawNeeded` to `redrawNextFrame`, and `outputShown` can
    // hold the drawing back.
    renderer.skipUnchangedFrames = true;
    window.onRedrawNeeded = [&renderer] { renderer.redrawNextFrame(); };
    renderer.outputShown = [this] { return window.isShowing(); };
    // Frames drawn out of `count`, each taking the window's events first, as the game's frames do.
    auto framesDrawn = [&](int count) {
        int drawn = 0;
        for (int i = 0; i < count; ++i) {
            window.beginFrame(*engine);
            driver->frame();
            drawn += renderer.drawFrame(*engine);
        }
        return drawn;
    };
    const Uint32 id = SDL_GetWindowID(window.sdlWindow());
    // Unlike `send`, this uses SDL's queue, so the event waits there until `beginFrame` takes it.
    // SDL copies the event, so the local one may go.
    auto push = [id](Uint32 type, Uint8 what = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.windowID = id;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    // The number of first draws is left open, but the next three frames must draw nothing. Without
    // that quiet start, the counts of one below would prove nothing.
    EXPECT_GE(framesDrawn(3), 1);  // the window's first picture
    EXPECT_EQ(framesDrawn(3), 0);

    struct Storm {
        const char* what;
        std::function<void()> send;
    };
    const Storm storms[] = {
        {"a burst of resizes",
         [&] {
             // The burst ends at the width it began with, so comparing sizes before and after
             // would miss it; a redraw is still due.
             for (int w : {1000, 1100, 1200, 900, 1280}) SDL_SetWindowSize(window.sdlWindow(), w, 720);
         }},
        {"exposes",
         [&] {
             for (int i = 0; i < 5; ++i) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
         }},
        {"the focus lost and back",
         [&] {
             push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
             push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
         }},
        {"the window moved", [&] { push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED); }},
        {"the renderer's targets lost", [&] { push(SDL_RENDER_TARGETS_RESET); }},
    };
    for (const Storm& storm : storms) {
        SCOPED_TRACE(storm.what);
        storm.send();
        // The first of the four frames takes the whole burst and draws once, and the other three
        // stay idle, which leaves the next storm a quiet start.
        EXPECT_EQ(framesDrawn(4), 1);
    }

    // Hidden (or minimised), nothing is drawn however much is asked; shown again, it is drawn once.
    SDL_HideWindow(window.sdlWindow());
    EXPECT_FALSE(window.isShowing());
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
    // Both the expose and the new size ask for a redraw while hidden. The request has to be kept,
    // not dropped, for the single draw after showing.
    SDL_SetWindowSize(window.sdlWindow(), 1000, 720);
    EXPECT_EQ(framesDrawn(4), 0);
    SDL_ShowWindow(window.sdlWindow());
    EXPECT_TRUE(window.isShowing());
    EXPECT_EQ(framesDrawn(4), 1);
    EXPECT_EQ(renderer.viewport().w, qm::letterbox(1000, 720).w)
        << "drawn at the size it was given while hidden";
}

}  // namespace
