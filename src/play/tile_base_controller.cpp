/*
 * Turns trigger contacts at a tile's base into the tile's motion state. Contacts set sobreTile and
 * tileDeAbajo, and each physics step copies sobreTile into the parent's moving and falling flags,
 * from which TileController chooses its body type. Contacts and steps are ignored while
 * tileInBoard is false; TileController clears it when a listed tile is disabled or the level ends.
 */
#include "play/tile_base_controller.h"

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "play/game_board.h"
#include "play/tile_controller.h"

void TileBaseController::awake() {
    parentTileController = gameObject().getComponentInParent<TileController>();
    parentRigidBody2D = gameObject().getComponentInParent<qm::RigidBody>();
    parentSpriteRenderer = gameObject().getComponentInParent<qm::SpriteRenderer>();
}

void TileBaseController::onEnable() {
    // A tile reused from the pool must not keep the support or the cracked sprite of its last use.
    tileDeAbajo.reset();
    if (iceTile) {
        if (qm::SpriteRenderer* sprite = parentSpriteRenderer.get()) sprite->sprite = normalIceSprite;
    }
}

void TileBaseController::onDisable() {
    tileDeAbajo.reset();
}

void TileBaseController::fixedUpdate() {
    if (!tileInBoard) return;
    if (TileController* tile = parentTileController.get()) {
        tile->moving = sobreTile;
        tile->falling = !sobreTile;
    }
    // The support was cleared (deactivated) under the tile: it falls from the next step on.
    if (tileDeAbajo.isSet()) {
        // A set handle that yields null means the support is gone; an unset one means no landing
        // is recorded, and sobreTile is left alone.
        const qm::GameObject* below = tileDeAbajo.get();
        if (!below || !below->activeInHierarchy()) sobreTile = false;
    }
}

void TileBaseController::onTriggerEnter(qm::Collider& other) {
    if (!tileInBoard) return;
    const std::string& tag = other.gameObject().tag;
    if (tag != "TopCheck" && tag != "BaseTablero") return;
    sobreTile = true;
    CheckIceTile();
    tileDeAbajo = qm::Handle<qm::GameObject>(&other.gameObject());
}

void TileBaseController::onTriggerExit(qm::Collider& other) {
    if (!tileInBoard) return;
    // Leaving the board base does not count as losing support, so the lowest tile keeps rising
    // after it clears the base.
    if (other.gameObject().tag != "TopCheck") return;
    sobreTile = false;
    // The fall starts from rest, not at the speed the column was rising.
    if (qm::RigidBody* body = parentRigidBody2D.get()) body->setVelocity({0.0f, 0.0f});
}

void TileBaseController::CheckIceTile() {
    if (!iceTile) return;
    TileController* tile = parentTileController.get();
    if (!tile || !GameBoard::isListed(tile->gameObject())) return;
    qm::SpriteRenderer* sprite = parentSpriteRenderer.get();
    if (!sprite) return;
    // The sprite shown is the only record of the crack. The first landing swaps in the broken one;
    // the second finds it, puts the whole one back and posts the clear.
    if (sprite->sprite == brokenIceSprite) {
        sprite->sprite = normalIceSprite;
        Bus().PostNotification(this, msg::OneTapOnePoint, qm::Handle<qm::GameObject>(&tile->gameObject()));
    } else {
        sprite->sprite = brokenIceSprite;
        if (const qm::GameObject* effect = efectoBrokenIce.get())
            engine().instantiate(effect, transform().position());
    }
}
