/*
 * Moves a tile by switching its body between kinematic, driven upward at speedFactor, and dynamic,
 * left to gravity, as the moving and falling flags direct.
 */
#include "play/tile_ctrl.h"

#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"

void TileCtrl::awake() {
    tileRigid = getComponent<qm::RigidBody>();
}

void TileCtrl::fixedUpdate() {
    qm::RigidBody* body = tileRigid.get();
    if (!body) return;
    if (moving) {
        if (!body->isKinematic()) body->setKinematic(true);
        body->setVelocity({0.0f, speedFactor});
    }
    if (falling && body->isKinematic()) body->setBodyType(qm::BodyType::Dynamic);
}

void TileCtrl::onPointerDown(const qm::PointerEvent& /*event*/) {
    engine().destroy(&gameObject());
}
