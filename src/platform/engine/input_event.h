#pragma once
// Input as the engine sees it: pointer events in interface canvas units (1920 × 1080, origin bottom-left,
// y up), the back key and key chords (shortcuts). Both the window and the headless driver produce these.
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

struct InputEvent {
    enum class Kind { Pointer, BackKey, Quit, Chord } kind = Kind::Pointer;
    PointerEvent pointer;
    KeyChord chord;  // Kind::Chord
    // When set, the pointer event goes straight to this object instead of being hit-tested (tests, bot).
    Handle<GameObject> directTarget;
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
