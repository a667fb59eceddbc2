#include "play/tile_controller.h"

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "play/game_board.h"
#include "play/game_controller.h"
#include "play/spawn_controller.h"
#include "play/tile_base_controller.h"

void TileController::awake() {
    myRigidbody2D = getComponent<qm::RigidBody>();
    mySpriteRenderer = getComponent<qm::SpriteRenderer>();
}

void TileController::start() {
    // Pooled tiles register the first time they are activated, and stay registered while they rest in the
    // pool (an inactive tile receives nothing).
    Bus().AddObservers(this);
}

void TileController::fixedUpdate() {
    qm::RigidBody* body = myRigidbody2D.get();
    if (!body) return;
    if (moving) {
        if (!body->isKinematic()) body->setKinematic(true);
        body->setVelocity({0.0f, riseSpeed()});
    }
    if (tileInBoard && falling && body->isKinematic()) body->setBodyType(qm::BodyType::Dynamic);
}

void TileController::onPointerDown(const qm::PointerEvent& /*event*/) {
    // A tile marked by tap matching cannot be tapped again until it is unmarked.
    if (selected) return;
    if (GameController::isGameFinished) return;
    if (engine().timeScale() != 1.0f) return;
    tappedTile = true;
    Bus().PostNotification(this, msg::TappedTile, qm::Handle<qm::GameObject>(&gameObject()));
}

void TileController::onDisable() {
    if (!GameBoard::isListed(gameObject())) return;
    tileInBoard = false;
    if (TileBaseController* base = baseController()) base->tileInBoard = false;
    GameBoard::unlist(gameObject());
}

void TileController::nivelTerminado() {
    moving = false;
    falling = false;
    if (qm::RigidBody* body = myRigidbody2D.get()) body->setVelocity({0.0f, 0.0f});
    tileInBoard = false;
    // The base sensor's flag mirrors this one: left set, the base would make the tile rise again at its next
    // step, and the tiles on the board would not stand still for their burst.
    if (TileBaseController* base = baseController()) base->tileInBoard = false;
    const float delaySec = engine().random().range(kBurstDelayMinSec, kBurstDelayMaxSec);
    invoke(delaySec, [this] { DestruyeTile(); });
}

void TileController::DestruyeTile() {
    Bus().PostNotification(this, msg::TappedTile, qm::Handle<qm::GameObject>(&gameObject()));
}

float TileController::riseSpeed() {
    if (!spawnerLooked_) {
        spawnerLooked_ = true;
        if (qm::GameObject* parent = gameObject().parent())
            if (SpawnController* s = parent->getComponent<SpawnController>()) spawner_ = qm::Handle<SpawnController>(s);
    }
    const SpawnController* s = spawner_.get();
    return s && s->quickRising() && s->quickRiseSpeed > speedFactor ? s->quickRiseSpeed : speedFactor;
}

TileBaseController* TileController::baseController() const {
    return gameObject().getComponentInChildren<TileBaseController>(true);
}

tapchain::TileKind TileController::goalKind() const {
    if (kind != tapchain::TileKind::Ice) return kind;
    const TileBaseController* base = baseController();
    const qm::SpriteRenderer* sprite = mySpriteRenderer.get();
    if (base && sprite && base->iceTile && sprite->sprite == base->brokenIceSprite)
        return tapchain::TileKind::None;
    return kind;
}
