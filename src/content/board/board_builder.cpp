#include "content/board/board_builder.h"

#include <string>

#include "content/board/board_art.h"
#include "content/board/board_layout.h"
#include "core/level/level_controller.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "play/game_board.h"
#include "play/spawn_controller.h"

namespace board {
namespace {

constexpr float kBoardMidYLocal = (kBoardBottomLocal + kBoardTopLocal) * 0.5f;

// A static box in the spawner's frame: its object centred on the box.
qm::BoxCollider& zone(qm::Engine& engine, qm::GameObject& spawner, std::string name, float left, float bottom,
                      float right, float top, bool trigger, uint16_t category, uint16_t mask) {
    qm::GameObject& o = engine.createObject(std::move(name), &spawner);
    o.transform().localPosition = {(left + right) * 0.5f, (bottom + top) * 0.5f};
    auto& box = o.addComponent<qm::BoxCollider>();
    box.size = {right - left, top - bottom};
    box.isTrigger = trigger;
    box.categoryBits = category;
    box.maskBits = mask;
    return box;
}

}  // namespace

BoardRefs buildBoard(qm::Engine& engine, qm::GameObject* parent, int numColumns) {
    if (numColumns < 1) numColumns = 3;
    BoardRefs refs;
    refs.numColumns = numColumns;
    const float left = kColumnsLeftLocal;
    const float right = kColumnsLeftLocal + boardWidthLocal(numColumns);

    qm::GameObject& root = engine.createObject("Board", parent);
    refs.root = qm::Handle<qm::GameObject>(&root);

    qm::GameObject& backdrop = engine.createObject("BoardBackdrop", &root);
    auto& picture = backdrop.addComponent<qm::SpriteRenderer>();
    picture.sprite = backdropSprite(numColumns, kRowsShown);
    picture.sortingLayer = kBackdropLayer;
    refs.backdrop = qm::Handle<qm::GameObject>(&backdrop);

    // The spawner: 296 local units per world unit, placed so that the board's middle is the root's origin.
    qm::GameObject& spawnerObject = engine.createObject("SpawnController", &root);
    spawnerObject.transform().localScale = {kSpawnerScale, kSpawnerScale};
    spawnerObject.transform().localPosition = {-boardCentreXLocal(numColumns) * kSpawnerScale,
                                               -kBoardMidYLocal * kSpawnerScale};
    // The spawn line crosses every column just above the spawn height; the spawner moves it for the column
    // count when the level starts.
    auto& line = spawnerObject.addComponent<qm::EdgeCollider>();
    line.pointA = {left, 0.0f};
    line.pointB = {right, 0.0f};
    line.isTrigger = true;
    line.categoryBits = kCatSpawnLine;
    line.maskBits = kMaskSpawnLine;
    line.setOffset({0.0f, kSpawnLinePlacedLocal});
    // The recycling band above the board: a tile body leaving it at the top goes back to its pool.
    auto& band = spawnerObject.addComponent<qm::BoxCollider>();
    band.size = {right - left, kRecycleBandTopLocal - kRecycleBandBottomLocal};
    band.setOffset({boardCentreXLocal(numColumns), (kRecycleBandBottomLocal + kRecycleBandTopLocal) * 0.5f});
    band.isTrigger = true;
    band.categoryBits = kCatRecycleZone;
    band.maskBits = kMaskRecycleZone;
    auto& spawner = spawnerObject.addComponent<SpawnController>();
    refs.spawner = qm::Handle<SpawnController>(&spawner);

    // The board trigger: exactly the five rows the camera shows. Not tagged: the cones start inside it.
    qm::GameObject& boardObject = zone(engine, spawnerObject, "GameBoard", left, kBoardBottomLocal, right,
                                       kBoardTopLocal, true, kCatBoardZone, kMaskBoardZone)
                                      .gameObject();
    refs.board = qm::Handle<GameBoard>(&boardObject.addComponent<GameBoard>());

    // The board base: a solid floor, so that a falling tile with nothing beneath stops on it instead of
    // sinking through the spawn line. Rising tiles are kinematic and pass through it.
    qm::GameObject& base = zone(engine, spawnerObject, "BaseTablero", left, kFloorBottomLocal, right,
                                kFloorTopLocal, false, kCatFloor, kMaskFloor)
                               .gameObject();
    base.tag = "BaseTablero";
    refs.boardBase = qm::Handle<qm::GameObject>(&base);

    // The frame of triggers that stops the cones once they have left the board.
    const float g = kEdgeGapLocal, t = kEdgeThicknessLocal;
    const float lo = kBoardBottomLocal - g - t, hi = kBoardTopLocal + g + t;
    struct Edge {
        const char* name;
        float l, b, r, tp;
    };
    const Edge edges[4] = {
        {"BoardEdgeLeft", left - g - t, lo, left - g, hi},
        {"BoardEdgeRight", right + g, lo, right + g + t, hi},
        {"BoardEdgeTop", left - g - t, kBoardTopLocal + g, right + g + t, hi},
        {"BoardEdgeBottom", left - g - t, lo, right + g + t, kBoardBottomLocal - g},
    };
    for (int i = 0; i < 4; ++i) {
        const Edge& e = edges[i];
        qm::GameObject& o =
            zone(engine, spawnerObject, e.name, e.l, e.b, e.r, e.tp, true, kCatEdge, kMaskEdge).gameObject();
        o.tag = "GameBoard";
        refs.edges[static_cast<size_t>(i)] = qm::Handle<qm::GameObject>(&o);
    }

    const qm::Vec2 lowLeft = spawnerObject.transform().transformPoint({left, kBoardBottomLocal});
    const qm::Vec2 upRight = spawnerObject.transform().transformPoint({right, kBoardTopLocal});
    refs.worldRect = {lowLeft.x, lowLeft.y, upRight.x - lowLeft.x, upRight.y - lowLeft.y};
    backdrop.transform().setPosition(refs.worldRect.center());
    return refs;
}

BoardRefs buildBoardForCurrentLevel(qm::Engine& engine, qm::GameObject* parent) {
    const LevelController* levels = LevelController::levelController.get();
    const Level* level = levels ? levels->actualLevel : nullptr;
    return buildBoard(engine, parent, level ? level->numColumns : 3);
}

void frameCamera(qm::Camera& camera, const BoardRefs& board) {
    camera.transform().setPosition(board.worldRect.center());
    camera.orthographicSize = board.worldRect.h * 0.5f;
}

qm::Camera& makeBoardCamera(qm::Engine& engine, const BoardRefs& board, qm::GameObject* parent) {
    qm::GameObject& o = engine.createObject("Main Camera", parent);
    auto& camera = o.addComponent<qm::Camera>();
    frameCamera(camera, board);
    return camera;
}

}  // namespace board
