#pragma once
// The campaign's taps made with the keyboard or a gamepad instead of the pointer (quillmoor-bot --input keys
// or pad): a tap the campaign would make at a point becomes a walk of the focus ring (platform/ui/
// focus_ring.h) to what a pointer there would hit, one key a frame, and that thing's tap key. The keys are
// SDL events handed to the game's own keyboard and gamepad handling (platform/window/sdl_input.h), so they
// go the way a player's keys go. Nothing else of the campaign changes: it sees what it would see and
// decides what it would decide.
//
// The walk: the row above or below (Up, Down) until the target's row, then along the row (Left, Right). If
// that has not got there after kPatientKeys keys (the screen moving under it), Right alone, which passes
// everything in reading order. A target that goes away (a tile cleared before the ring reached it) ends the
// walk without a tap, as a tap that came too late.
#include <memory>

#include "platform/math/vec2.h"
#include "platform/object/handle.h"
#include "platform/window/sdl_input.h"

namespace qm {
class Engine;
class GameObject;
}  // namespace qm

namespace bot {

enum class InputDevice { Pointer, Keys, Pad };
// "pointer", "keys", "pad"; false for anything else.
bool inputDeviceFromName(const char* name, InputDevice& out);

class KeyPlayer {
  public:
    KeyPlayer(qm::Engine& engine, InputDevice device);
    ~KeyPlayer();
    KeyPlayer(const KeyPlayer&) = delete;
    KeyPlayer& operator=(const KeyPlayer&) = delete;

    // The key player of this engine (null: taps are the pointer's).
    static KeyPlayer* of(qm::Engine& engine);

    // Takes over a tap at `canvasPoint`.
    void tapAt(qm::Vec2 canvasPoint);
    bool busy() const { return target_.isSet(); }
    // One key for the walk in progress (call before a frame while busy()).
    void beforeFrame();

    long keysPressed() const { return keys_; }
    long tapsMade() const { return taps_; }
    long walksGivenUp() const { return givenUp_; }

    static constexpr int kPatientKeys = 40;
    static constexpr int kMostKeys = 400;

  private:
    enum class Key { Up, Down, Left, Right, Tap };
    void press(Key key);

    qm::Engine& engine_;
    InputDevice device_;
    qm::Gamepads pads_{false};  // the game's gamepad handling, fed with made events
    qm::Handle<qm::GameObject> target_;
    int walkKeys_ = 0;
    long keys_ = 0, taps_ = 0, givenUp_ = 0;
};

// A press and a release of the campaign's taps: the pointer's, or the key player's when there is one (which
// then makes the whole tap at the press).
void pressAt(qm::Engine& engine, qm::Vec2 canvasPoint);
void releaseAt(qm::Engine& engine, qm::Vec2 canvasPoint);

}  // namespace bot
