/*
 * Follows trigger contacts to keep the shared list tilesInBoard in step with the field. A
 * "Respawn" tile entering below the top limit goes through admit(), which also flags it; one
 * leaving above the limit is taken off, unless it is falling. The exit also reports translucent
 * tiles, the look GameController gives a selected tile.
 */
#include "play/game_board.h"

#include <algorithm>

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "platform/physics/collider.h"
#include "platform/render/sprite_renderer.h"
#include "play/tile_base_controller.h"
#include "play/tile_controller.h"

namespace {
// Room for every tile a board can hold, so that joining the list never allocates during play.
constexpr size_t kListCapacity = 256;
}  // namespace

void GameBoard::onEnable() {
    tilesInBoard.clear();
    // clear() keeps the storage, so a later board normally reserves without allocating.
    tilesInBoard.reserve(kListCapacity);
}

bool GameBoard::isListed(const qm::GameObject& tile) {
    const qm::Handle<qm::GameObject> h(&tile);
    return std::find(tilesInBoard.begin(), tilesInBoard.end(), h) != tilesInBoard.end();
}

// Leaves the tileInBoard flags alone; a tile not in the list is no error.
void GameBoard::unlist(const qm::GameObject& tile) {
    std::erase(tilesInBoard, qm::Handle<qm::GameObject>(&tile));
}

void GameBoard::admit(qm::GameObject& tile) {
    if (TileController* controller = tile.getComponent<TileController>()) {
        controller->tileInBoard = true;
        if (TileBaseController* base = controller->baseController()) base->tileInBoard = true;
    }
    tilesInBoard.emplace_back(&tile);
}

void GameBoard::onTriggerEnter(qm::Collider& other) {
    qm::GameObject& object = other.gameObject();
    if (!isGameStarted && object.tag == "TopCheck") {
        // Raised before the post, so another "TopCheck" contact cannot start the timer again.
        isGameStarted = true;
        Bus().PostNotification(this, msg::StartGame);
    }
    if (object.tag == "Respawn" && object.transform().localPosition.y < kTopLimitLocalY && !isListed(object))
        admit(object);
}

void GameBoard::onTriggerExit(qm::Collider& other) {
    qm::GameObject& object = other.gameObject();
    // Both limit tests are strict: at exactly 1000 a tile neither joins nor leaves.
    if (object.tag != "Respawn" || !(object.transform().localPosition.y > kTopLimitLocalY)) return;
    const TileController* controller = object.getComponent<TileController>();
    if (controller && controller->falling) {
        // A tile falling back stays in play; one being switched off is leaving play, not the board.
        if (!isListed(object) && object.activeInHierarchy()) admit(object);
    } else if (isListed(object)) {
        unlist(object);
    }
    const qm::SpriteRenderer* sprite = object.getComponent<qm::SpriteRenderer>();
    if (sprite && sprite->color.a < 1.0f)
        Bus().PostNotification(this, msg::UntappedTile, qm::Handle<qm::GameObject>(&object));
}
