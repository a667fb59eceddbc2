#pragma once
// Drives an engine without a window: frames of a chosen length and input as a player would give it.
// Tests, the bot, the screenshot tool and the benchmarks use it; it is the same engine the window runs.
#include "platform/engine/engine.h"

namespace qm {

class HeadlessDriver {
  public:
    explicit HeadlessDriver(Engine& engine) : engine_(engine) {}

    static constexpr float kFrameSec = 1.0f / 60.0f;

    void frame(float dtSec = kFrameSec) { engine_.runFrame(dtSec); }
    void frames(int count, float dtSec = kFrameSec) {
        for (int i = 0; i < count; ++i) engine_.runFrame(dtSec);
    }
    // Runs frames until `seconds` of real time have passed.
    void runFor(float seconds, float dtSec = kFrameSec);

    // A tap (down, then up in the next frame) delivered to this object as if the pointer were over it.
    void tapObject(GameObject& target, Vec2 canvasPoint = {});
    // A tap at a canvas point (1920 × 1080 units, origin bottom-left); what it hits is up to the hit testers.
    void tapAt(Vec2 canvasPoint);
    // Press at `from`, move in `steps` frames to `to`, release there.
    void drag(Vec2 from, Vec2 to, int steps = 10);
    void pointerDown(Vec2 canvasPoint, int pointerId = 0);
    void pointerDrag(Vec2 canvasPoint, int pointerId = 0);
    void pointerUp(Vec2 canvasPoint, int pointerId = 0);
    // The device's back key (Escape on the desktop), seen in the next frame.
    void pressBack();
    // A key chord (a shortcut such as Ctrl+Shift+D), seen in the next frame.
    void pressChord(const KeyChord& chord);

    Engine& engine() { return engine_; }

  private:
    void queuePointer(PointerPhase phase, Vec2 p, int pointerId, GameObject* direct);
    Engine& engine_;
};

}  // namespace qm
