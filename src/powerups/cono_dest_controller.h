#pragma once
// ConoDestController: one of the cross bomb's four cones. It waits as a child of the armed bomb; when the
// bomb goes off (msg::activaCrossBomb) it leaves the bomb where it stands and is pushed along its direction
// (an impulse on its own dynamic body), shows its flame and starts its lifetime. Flying, it clears every tile
// in play its trigger runs into (msg::OneTapOnePoint) and is removed once it touches a "GameBoard" trigger
// (the frame around the board) or its lifetime ends.
//
// Its direction comes from its object's name: "Up", "Right", "Down" or "Left" (a later word in that order
// wins); a name with none of them gives no push.
#include "core/bus/notification_names.h"
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Collider;
class RigidBody;
}  // namespace qm

class ConoDestController : public qm::Behaviour<ConoDestController> {
  public:
    // The impulse of a fired cone, kg·m/s along its direction.
    static constexpr float kImpulse = 15.0f;

    int typeOfCono = 0;  // 1 up, 2 right, 3 down, 4 left, 0 none
    qm::Handle<qm::RigidBody> conoRigid;
    bool disparado = false;

    static void declareHandlers(qm::HandlerTable::Builder<ConoDestController>& t) {
        t.on(msg::activaCrossBomb, &ConoDestController::activaCrossBomb);
    }

    // Looks up its body, registers for msg::activaCrossBomb and reads its direction.
    void awake() override;
    void onTriggerEnter(qm::Collider& other) override;
    void onTriggerStay(qm::Collider& other) override;

    // Sets typeOfCono from the object's name.
    void asignaType();
    // Fires the cone (once; a fired cone only leaves its parent again).
    void activaCrossBomb();

    // The push of a cone of this type.
    static qm::Vec2 impulseFor(int typeOfCono);
};
