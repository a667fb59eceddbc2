// The keyboard's and gamepads' input: the focus keys and what they ask, a virtual gamepad plugged in, its
// D-pad and A heard as focus moves and B as the back key, the stick moving once per lean, and the pad
// unplugged told once.
#include "platform/window/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "support/engine_fixture.h"

namespace {

using qm::NavCommand;

struct Heard : qm::FocusNavigator {
    std::vector<std::pair<NavCommand, int>> moves;
    void navigate(NavCommand c, int slot) override { moves.emplace_back(c, slot); }
    void pointerUsed() override {}
};

class SdlInputTest : public qmtest::EngineTest {
  protected:
    SdlInputTest() { engine->setFocusNavigator(&heard); }
    ~SdlInputTest() override { engine->setFocusNavigator(nullptr); }
    // What the engine was handed, once a frame has delivered it.
    std::vector<std::pair<NavCommand, int>> delivered() {
        driver->frame();
        auto moves = heard.moves;
        heard.moves.clear();
        return moves;
    }
    Heard heard;
};

SDL_KeyboardEvent keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_KeyboardEvent k{};
    k.type = SDL_KEYDOWN;
    k.repeat = repeat;
    k.keysym.sym = sym;
    k.keysym.mod = mod;
    return k;
}

TEST_F(SdlInputTest, FocusKeys) {
    struct Case {
        SDL_KeyboardEvent key;
        bool taken;
        std::vector<std::pair<NavCommand, int>> moves;
    };
    const Case cases[] = {
        {keyDown(SDLK_UP), true, {{NavCommand::Up, 0}}},
        {keyDown(SDLK_RIGHT, KMOD_NONE, 1), true, {{NavCommand::Right, 0}}},  // held: moves on
        {keyDown(SDLK_RETURN), true, {{NavCommand::Activate, 0}}},
        {keyDown(SDLK_SPACE, KMOD_NONE, 1), true, {}},  // held: one tap only
        {keyDown(SDLK_3), true, {{NavCommand::PowerUp, 2}}},
        {keyDown(SDLK_KP_5), true, {{NavCommand::PowerUp, 4}}},
        {keyDown(SDLK_6), false, {}},
        {keyDown(SDLK_1, KMOD_LCTRL), false, {}},  // a shortcut, not a power-up
        {keyDown(SDLK_a), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key.keysym.sym));
        EXPECT_EQ(qm::handleNavigationKey(*engine, c.key), c.taken);
        EXPECT_EQ(delivered(), c.moves);
    }
}

TEST_F(SdlInputTest, AGamepadPluggedInPlaysAndUnpluggedIsToldOnce) {
    qm::Gamepads pads(true);
    int unplugged = 0;
    pads.onUnplugged = [&unplugged] { ++unplugged; };
    const auto pump = [&] {
        SDL_Event e;
        SDL_JoystickUpdate();
        while (SDL_PollEvent(&e)) pads.handleEvent(*engine, e);
    };
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(pads.connected(), 1);

    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    for (int button :
         {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}) {
        SDL_JoystickSetVirtualButton(stick, button, SDL_PRESSED);
        pump();
        SDL_JoystickSetVirtualButton(stick, button, SDL_RELEASED);
        pump();
    }
    EXPECT_EQ(delivered(),
              (std::vector<std::pair<NavCommand, int>>{
                  {NavCommand::Right, 0}, {NavCommand::Activate, 0}, {NavCommand::NextPowerUp, 0}}));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    pump();
    driver->frame();
    EXPECT_TRUE(engine->backPressedThisFrame());

    // The stick: one move per lean, however long it leans.
    for (Sint16 v : {Sint16{-30000}, Sint16{-32000}, Sint16{-20000}, Sint16{0}, Sint16{-30000}}) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, v);
        pump();
    }
    EXPECT_EQ(delivered(),
              (std::vector<std::pair<NavCommand, int>>{{NavCommand::Up, 0}, {NavCommand::Up, 0}}));

    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    pump();
    EXPECT_EQ(pads.connected(), 0);
    EXPECT_EQ(unplugged, 1);
}

}  // namespace
