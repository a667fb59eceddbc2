/*
 * Drives one cone of the cross bomb, from the direction read in its name to its removal at the
 * board's frame. disparado separates the two phases: until activaCrossBomb sets it, both trigger
 * hooks do nothing; afterwards contacts clear tiles or end the flight.
 */
#include "powerups/cono_dest_controller.h"

#include <string>

#include "core/bus/notification_center.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "play/a_destruir.h"

void ConoDestController::awake() {
    conoRigid = getComponent<qm::RigidBody>();
    // Registered as soon as the armed bomb is made rather than at the first frame: a bomb armed and set off
    // within one frame still fires its cones.
    Bus().AddObservers(this);
    asignaType();
}

void ConoDestController::asignaType() {
    const std::string& name = gameObject().name;
    typeOfCono = 0;
    // The checks are not exclusive: a name with both "Up" and "Left" sets 1, then 4, and 4 stays.
    // Case matters.
    if (name.find("Up") != std::string::npos) typeOfCono = 1;
    if (name.find("Right") != std::string::npos) typeOfCono = 2;
    if (name.find("Down") != std::string::npos) typeOfCono = 3;
    if (name.find("Left") != std::string::npos) typeOfCono = 4;
}

// Type 3 gives {0, -15}. A type outside 1 to 4 gives a zero vector, which activaCrossBomb takes as
// no push.
qm::Vec2 ConoDestController::impulseFor(int type) {
    switch (type) {
        case 1:
            return {0.0f, kImpulse};
        case 2:
            return {kImpulse, 0.0f};
        case 3:
            return {0.0f, -kImpulse};
        case 4:
            return {-kImpulse, 0.0f};
        default:
            return {};
    }
}

void ConoDestController::activaCrossBomb() {
    // Leaves the bomb where it stands, keeping its place in the world.
    qm::Transform& t = transform();
    const qm::Vec2 where = t.position();
    gameObject().setParent(nullptr);
    t.setPosition(where);
    // A repeated message must not add a second impulse.
    if (disparado) return;
    if (qm::RigidBody* body = conoRigid.get()) {
        const qm::Vec2 push = impulseFor(typeOfCono);
        if (push.x != 0.0f || push.y != 0.0f) body->addImpulse(push);
    }
    disparado = true;
    if (qm::GameObject* flame = gameObject().child(0)) flame->setActive(true);
    if (auto* lifetime = getComponent<ADestruir>()) lifetime->setEnabled(true);
}

void ConoDestController::onTriggerEnter(qm::Collider& other) {
    if (!disparado) return;
    qm::GameObject& o = other.gameObject();
    // The cone flies on after a hit, so one cone can clear several tiles on its way.
    if (o.tag == "Respawn") Bus().PostNotification(this, msg::OneTapOnePoint, qm::Handle<qm::GameObject>(&o));
    if (o.tag == "GameBoard") engine().destroy(&gameObject());
}

void ConoDestController::onTriggerStay(qm::Collider& other) {
    // Catches a cone already touching the frame when it was fired: its enter call came while
    // disparado was false and was ignored.
    if (disparado && other.gameObject().tag == "GameBoard") engine().destroy(&gameObject());
}
