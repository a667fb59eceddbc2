#include "play/spawn_controller.h"

#include "core/bus/notification_center.h"
#include "core/level/level_controller.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "play/game_board.h"
#include "play/tile_base_controller.h"
#include "play/tile_controller.h"

namespace {

// Width of the copy's rendered bounds in world units, converted to the spawner's local units.
float localWidthOf(const qm::GameObject& copy) {
    const auto* sprite = copy.getComponent<qm::SpriteRenderer>();
    return sprite ? sprite->bounds().w * static_cast<float>(SpawnController::SCALE_FACTOR) : 0.0f;
}

// Height of the spawn line above the spawn height, by column count; 0 when the count has no setting.
float spawnLineHeight(int numColumns, float w) {
    switch (numColumns) {
        case 3:
            return w / 2.14f;
        case 4:
            return w / 2.18f;
        case 5:
            return w / 2.3f;
        default:
            return 0.0f;
    }
}

}  // namespace

void SpawnController::awake() {
    myCollider2D = getComponent<qm::EdgeCollider>();
}

void SpawnController::start() {
    Bus().AddObservers(this);
    const LevelController* levels = LevelController::levelController.get();
    if (const Level* level = levels ? levels->actualLevel : nullptr) {
        numColumns = level->numColumns;
        tilesPrefabs = level->tilesPrefabs;
        speedFactor = level->speedFactor;
    }
    StartPoolObjects();
    quickRising_ = quickRiseSpeed > 0.0f;
    SpawnRow();
    if (!row_.empty()) firstRowTile_ = qm::Handle<qm::GameObject>(row_.front());
}

void SpawnController::StartPoolObjects() {
    if (numColumns < 1) return;
    float w = 0.0f;
    size_t poolSize = 0;
    for (const auto& prefab : tilesPrefabs)
        if (prefab) poolSize += NUM_SAME_PREFAB_SAME_COLUMN;
    for (int c = 0; c < numColumns; ++c) {
        std::vector<qm::Handle<qm::GameObject>> pool;
        pool.reserve(poolSize);
        for (const auto& prefab : tilesPrefabs) {
            const qm::GameObject* original = prefab.get();
            if (!original) continue;
            for (int i = 0; i < NUM_SAME_PREFAB_SAME_COLUMN; ++i) {
                qm::GameObject* copy = engine().instantiate(original, &gameObject());
                if (!copy) continue;
                w = localWidthOf(*copy);
                copy->transform().localPosition = {w * static_cast<float>(c) + w * 0.5f + OFFSET_POSITION,
                                                   0.0f};
                if (auto* tile = copy->getComponent<TileController>()) tile->speedFactor += speedFactor;
                copy->setActive(false);
                pool.emplace_back(copy);
            }
        }
        tilesPool.push_back(std::move(pool));
    }
    free_.reserve(poolSize);
    row_.reserve(static_cast<size_t>(numColumns));
    // Each copy's tile registers with the bus at its first frame in play: room for all of them now.
    const TileController* anyTile = nullptr;
    for (const auto& pool : tilesPool)
        for (const auto& h : pool)
            if (const qm::GameObject* copy = h.get(); copy && !anyTile)
                anyTile = copy->getComponent<TileController>();
    if (anyTile) Bus().ReserveObservers(*anyTile, poolSize * tilesPool.size());
    if (qm::EdgeCollider* line = myCollider2D.get()) {
        if (const float height = spawnLineHeight(numColumns, w); height != 0.0f)
            line->setOffset({0.0f, height});
    }
}

bool SpawnController::notSpawned(const qm::GameObject& tile) {
    return tile.tag == "Untagged";
}

void SpawnController::SpawnRow() {
    if (tilesPool.empty()) return;
    row_.clear();
    for (const auto& pool : tilesPool) {
        free_.clear();
        for (const auto& h : pool)
            if (qm::GameObject* tile = h.get(); tile && notSpawned(*tile)) free_.push_back(tile);
        if (free_.empty()) {
            // No partial row: wait until every column can give a copy.
            rowPending_ = true;
            return;
        }
        row_.push_back(
            free_[static_cast<size_t>(engine().random().range(0, static_cast<int>(free_.size())))]);
    }
    rowPending_ = false;
    for (qm::GameObject* tile : row_) {
        tile->tag = "Respawn";
        tile->setActive(true);
    }
}

void SpawnController::fixedUpdate() {
    // Before the tiles' own steps (the spawner's components are older than its copies), so every tile of
    // the step sees the same speed.
    if (quickRising_) {
        const qm::GameObject* tile = firstRowTile_.get();
        if (!tile || !tile->activeInHierarchy() || tile->transform().localPosition.y >= quickRiseUntilLocalY)
            quickRising_ = false;
    }
    if (rowPending_ && !nivelFinalizado) SpawnRow();
}

void SpawnController::onTriggerExit(qm::Collider& other) {
    qm::GameObject& leaving = other.gameObject();
    // A collider that was switched off (its tile cleared or put away) has neither risen past the line nor
    // left at the top: only movement counts here.
    if (!leaving.activeInHierarchy()) return;
    if (leaving.tag == "BaseCheck") {
        const qm::GameObject* tile = leaving.parent();
        const float y = tile ? tile->transform().localPosition.y : 0.0f;
        if (y < GameBoard::kTopLimitLocalY && y > 0.0f && !nivelFinalizado) {
            // Every base sensor of the newest row leaves the line in the same step: that is one row due.
            const double step = engine().time().fixedTime;
            if (step != lastRowStep_) {
                lastRowStep_ = step;
                SpawnRow();
            }
            return;
        }
    }
    if (leaving.transform().localPosition.y > GameBoard::kTopLimitLocalY && !nivelFinalizado)
        ResetTileInPool(leaving);
}

void SpawnController::ResetTileInPool(qm::GameObject& tile) {
    TileController* controller = tile.getComponent<TileController>();
    // Only tiles have a place in a pool; anything else leaving the top keeps going.
    if (!controller) return;
    tile.setActive(false);
    tile.transform().localPosition = {tile.transform().localPosition.x, 0.0f};
    if (qm::RigidBody* body = tile.getComponent<qm::RigidBody>()) body->setKinematic(true);
    controller->moving = true;
    controller->falling = false;
    controller->tappedTile = false;
    TileBaseController* base = controller->baseController();
    if (base) base->sobreTile = true;
    controller->tileInBoard = false;
    if (base) base->tileInBoard = false;
    tile.tag = "Untagged";
}

void SpawnController::ResetTileInPool(const Notification& notification) {
    if (qm::GameObject* tile = notification.object()) ResetTileInPool(*tile);
}

void SpawnController::nivelTerminado() {
    nivelFinalizado = true;
}
