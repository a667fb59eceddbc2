/*
 * Feeds a free-standing tile's moving and falling flags from its base contacts, copying sobreTile
 * into them on each physics step.
 */
#include "play/tile_base_ctrl.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "play/tile_ctrl.h"

void TileBaseCtrl::awake() {
    parentTileCtrl = gameObject().getComponentInParent<TileCtrl>();
    parentRigid = gameObject().getComponentInParent<qm::RigidBody>();
}

void TileBaseCtrl::fixedUpdate() {
    if (TileCtrl* tile = parentTileCtrl.get()) {
        tile->moving = sobreTile;
        tile->falling = !sobreTile;
    }
}

void TileBaseCtrl::onTriggerStay(qm::Collider& other) {
    const std::string& tag = other.gameObject().tag;
    // Set for as long as contact lasts, so if one top sensor leaves while another support remains,
    // the next call restores the rise.
    if (tag == "TopCheck" || tag == "BaseTablero") sobreTile = true;
}

void TileBaseCtrl::onTriggerExit(qm::Collider& other) {
    if (other.gameObject().tag != "TopCheck") return;
    sobreTile = false;
    if (qm::RigidBody* body = parentRigid.get()) body->setVelocity({0.0f, 0.0f});
}
