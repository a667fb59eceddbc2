#pragma once
// Input as the engine sees it: pointer events in interface canvas units (1920 × 1080, origin bottom-left,
// y up), the back key, key chords (shortcuts) and the focus moves of the keyboard and gamepads. Both the
// window and the headless driver produce these.
#include "platform/math/vec2.h"
#include "platform/object/handle.h"

namespace qm {

class GameObject;

enum class PointerPhase { Down, Drag, Up };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    Vec2 position{};               // canvas units
    int pointerId = 0;             // 0: mouse; fingers from 1
    GameObject* target = nullptr;  // the object the event is delivered to (the one pressed, for drag and up)
    GameObject* over = nullptr;    // the object under the pointer now (for up: where it was released)
};

// A key pressed while Ctrl or Alt is held (Shift may be held too): a shortcut, never typing. `key` is a
// lower-case ASCII letter or a digit.
struct KeyChord {
    char key = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    bool operator==(const KeyChord&) const = default;
};

// What the keyboard's and the gamepads' buttons ask of the focus (platform/ui/focus_ring.h).
enum class NavCommand {
    Up,
    Down,
    Left,
    Right,
    Activate,         // Enter, Space, A: a tap on the focused thing
    PowerUp,          // 1 to 5: the power-up bar's button `slot` (0 to 4)
    NextPowerUp,      // right shoulder: the focus on the bar's next button
    PreviousPowerUp,  // left shoulder
};

struct InputEvent {
    enum class Kind { Pointer, BackKey, Quit, Chord, Navigate } kind = Kind::Pointer;
    PointerEvent pointer;
    KeyChord chord;  // Kind::Chord
    NavCommand nav = NavCommand::Activate;  // Kind::Navigate
    int slot = 0;                           // NavCommand::PowerUp
    // A pointer event made by the focus for a key's tap: the pointer itself was not used.
    bool fromFocus = false;
    // When set, the pointer event goes straight to this object instead of being hit-tested (tests, bot).
    Handle<GameObject> directTarget;
};

// Takes the focus moves (one per engine, the focus ring) and hears of every pointer event a pointer made.
class FocusNavigator {
  public:
    virtual ~FocusNavigator() = default;
    virtual void navigate(NavCommand command, int slot) = 0;
    virtual void pointerUsed() = 0;
};

// Finds what a pointer at a canvas point hits. The interface layer answers before the world.
class PointerHitTester {
  public:
    virtual ~PointerHitTester() = default;
    // Larger goes first (interface widgets above world colliders).
    virtual int hitPriority() const = 0;
    virtual GameObject* hitTest(Vec2 canvasPoint) = 0;
};

}  // namespace qm
