#pragma once
// The keyboard's and the gamepads' part of the game's input, from SDL's events to the engine's: the window
// hands them its events, and the tools that play without a window (the bot with --input keys or pad) hand
// them events they make, so both go the same way.
//
// Keys: the arrows move the focus (platform/ui/focus_ring.h), Enter, the keypad's Enter and Space tap what
// it is on, 1 to 5 (the row's or the keypad's, with no Ctrl or Alt) tap the power-up bar's slots. Escape is
// the back key (the window's).
//
// Gamepads, through SDL's game controller API and its mapping database (SDL's own, the
// SDL_GAMECONTROLLERCONFIG variable, and a gamecontrollerdb.txt beside the game's data or in the player's
// data folder), plugged in and out while the game runs: the D-pad and the left stick move the focus, A taps,
// B and Back are the back key, the shoulder buttons move along the power-up bar. A pad unplugged is told
// through onUnplugged (the game pauses a level in play, as for a focus loss).
#include <SDL.h>

#include <functional>
#include <map>
#include <string>

namespace qm {

class Engine;

// True when the key was one of the focus keys (and went to the engine as a focus move).
bool handleNavigationKey(Engine& engine, const SDL_KeyboardEvent& key);

class Gamepads {
  public:
    // `start`: start SDL's game controller subsystem (and so hear of pads plugged in); without it, only
    // events handed to handleEvent count (tools that make their own).
    explicit Gamepads(bool start);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Adds the mappings of a file in SDL's gamecontrollerdb format; the number added, 0 when there is no
    // such file, -1 when it could not be read (logged).
    static int addMappingsFrom(const std::string& path);

    // Handles a controller event; false for any other event.
    bool handleEvent(Engine& engine, const SDL_Event& event);
    int connected() const { return static_cast<int>(open_.size()); }

    std::function<void()> onUnplugged;

    // How far the left stick must lean to move the focus once, and how far back it must come before the next.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 8000;

  private:
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    // The stick's lean per axis (-1, 0, 1), to move once per lean.
    std::map<std::pair<SDL_JoystickID, int>, int> lean_;
};

}  // namespace qm
