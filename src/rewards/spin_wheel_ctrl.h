#pragma once
// SpinWheelCtrl: the prize wheel's drag handles and its spin. It sits on the object that carries the handles,
// box trigger areas which take the player's press, drag and release: while held the wheel body
// (`cuerpoRuleta`) turns with the pointer; on release one spin ticket is spent and the wheel spins on in the
// way the pointer was turning it, slows to rest, and one second later the marker (PrizeWheelCtrl) is told
// to settle the prize (msg::spinStopped). A stop on no prize (msg::spinFail) spins the wheel again for free.
//
// What keeps one spin per ticket, whatever the input:
//  - the handles take a press only while they are enabled: with tickets left and the wheel at rest;
//  - only the pointer that pressed a handle drags and releases it, and a release counts only after at least
//    one frame of holding (a bare tap turns nothing and spends nothing);
//  - the release disables the handles and spends the ticket before anything else, so a second release in
//    the same frame finds nothing held;
//  - the handles come back one second after the prize was settled, never while the wheel still turns (a
//    free re-spin keeps them off until it has stopped too).
// A pointer that leaves the window while held is still followed (its positions may lie outside the canvas),
// and a press that arrives while holding (the release was lost) takes the wheel over from where it is.
#include <vector>

#include "core/bus/notification_names.h"
#include "platform/engine/input_event.h"
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/physics/collider.h"
#include "platform/routine/routine.h"

namespace qm {
class GameObject;
class RectTransform;
}  // namespace qm

class SpinWheelCtrl : public qm::Behaviour<SpinWheelCtrl> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<SpinWheelCtrl>& t) {
        t.on(msg::spinFail, &SpinWheelCtrl::spinFail);
        t.on(msg::ticketConseguido, &SpinWheelCtrl::ticketConseguido);
    }

    // Degrees per step at which the next spin starts; drawn at random in [kMinSpeed, kMaxSpeed] in every
    // frame the wheel is held, so no player can aim the wheel; 0 until the first drag.
    float spinSpeed = 0.0f;
    qm::Handle<qm::RectTransform> wheelTransform;  // found on cuerpoRuleta
    qm::Handle<qm::GameObject> cuerpoRuleta;       // set in the scene: the wheel body that turns
    bool dragged = false;
    int spinTickets = 0;
    std::vector<qm::Handle<qm::BoxCollider>> tiradoresRuleta;  // the box triggers on this object

    static constexpr float kMinSpeed = 15.0f;
    static constexpr float kMaxSpeed = 20.0f;

    // The angle, in degrees, of the vector from b to a.
    static float AngleBetweenTwoPoints(qm::Vec2 a, qm::Vec2 b);

    // The number of turning steps a spin started at `speed` makes, and the step `k` of it (degrees, before
    // the direction): the speed falls evenly from `speed` to rest over the steps, as under constant
    // friction, so the wheel comes to a smooth stop.
    static int spinSteps(float speed);
    static float spinStep(float speed, int k);

    // --- notifications
    // The marker found no prize: spin again, forward, at the same speed, for free.
    void spinFail();
    // A ticket was added to the saved state.
    void ticketConseguido();

    // True from a release until the prize of the last spin is settled (the wheel turns or waits to be
    // read): the panel may not be closed then.
    bool busy() const { return spinning_ || stopPending_; }
    bool holding() const { return holding_; }
    // True while the wheel turns by itself.
    bool spinning() const { return spinning_; }
    bool handlesEnabled() const;
    // Turning steps made since the panel was shown (tests and the bot's report).
    int turningSteps() const { return steps_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onPointerDown(const qm::PointerEvent& e) override;
    void onPointerDrag(const qm::PointerEvent& e) override;
    void onPointerUp(const qm::PointerEvent& e) override;

  private:
    void findParts();
    void setHandles(bool enabled);
    bool handleAt(qm::Vec2 canvasPoint) const;
    void follow();
    void release();
    void startSpin(bool forward);
    qm::Routine spinTheWheel(bool forward);
    qm::Routine spinEnded(bool forward);
    float wheelAngle() const;
    void turnWheel(float degrees);

    bool holding_ = false;
    int pointerId_ = 0;
    qm::Vec2 pointer_{};
    bool grabbed_ = false;  // the grab angle is taken at the first held frame
    float grabAngle_ = 0.0f;
    float grabRotation_ = 0.0f;
    float lastTurn_ = 0.0f;  // degrees the pointer turned the wheel in the last held frame it moved
    bool spinning_ = false;
    bool stopPending_ = false;
    int steps_ = 0;
};
