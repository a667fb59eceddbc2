/*
 * Turns scripted taps, drags and keys into queued InputEvents, which the engine delivers when a
 * frame next runs. tapObject, tapAt and drag run their own frames, so press and release land in
 * separate ones; the single pointer and key calls only queue, leaving the caller to run a frame.
 */
#include "platform/engine/headless_driver.h"

namespace qm {

void HeadlessDriver::runFor(float seconds, float dtSec) {
    // The small slack keeps rounding in the summed clock from adding a frame. Whole frames may
    // overshoot: 0.05 s at 0.02 runs three. dtSec must be positive for the loop to end.
    const double end = engine_.time().unscaledTime + seconds - 1e-6;
    while (engine_.time().unscaledTime < end) engine_.runFrame(dtSec);
}

void HeadlessDriver::queuePointer(PointerPhase phase, Vec2 p, int pointerId, GameObject* direct) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.pointer.phase = phase;
    e.pointer.position = p;
    e.pointer.pointerId = pointerId;
    e.directTarget = Handle<GameObject>(direct);
    engine_.queueInput(e);
}

void HeadlessDriver::tapObject(GameObject& target, Vec2 canvasPoint) {
    // The press frame may destroy the target, so it is looked up again through a handle; if gone,
    // the release is still sent, hit-tested instead.
    Handle<GameObject> h(&target);
    queuePointer(PointerPhase::Down, canvasPoint, 0, &target);
    frame();
    if (GameObject* t = h.get()) {
        queuePointer(PointerPhase::Up, canvasPoint, 0, t);
    } else {
        queuePointer(PointerPhase::Up, canvasPoint, 0, nullptr);
    }
    frame();
}

void HeadlessDriver::tapAt(Vec2 canvasPoint) {
    pointerDown(canvasPoint);
    frame();
    pointerUp(canvasPoint);
    frame();
}

void HeadlessDriver::drag(Vec2 from, Vec2 to, int steps) {
    pointerDown(from);
    frame();
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps t is 0.25, 0.5, 0.75, 1, so the last drag reaches `to` before the release.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        pointerDrag(from + (to - from) * t);
        frame();
    }
    pointerUp(to);
    frame();
}

void HeadlessDriver::pointerDown(Vec2 p, int id) {
    queuePointer(PointerPhase::Down, p, id, nullptr);
}
void HeadlessDriver::pointerDrag(Vec2 p, int id) {
    queuePointer(PointerPhase::Drag, p, id, nullptr);
}
void HeadlessDriver::pointerUp(Vec2 p, int id) {
    queuePointer(PointerPhase::Up, p, id, nullptr);
}

void HeadlessDriver::pressBack() {
    InputEvent e;
    e.kind = InputEvent::Kind::BackKey;
    engine_.queueInput(e);
}

void HeadlessDriver::pressChord(const KeyChord& chord) {
    InputEvent e;
    e.kind = InputEvent::Kind::Chord;
    e.chord = chord;
    engine_.queueInput(e);
}

}  // namespace qm
