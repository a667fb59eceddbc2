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

// A static box in the spawner's frame, given by its edges; its object is centred on the box.
struct ZoneDef {
    const char* name;
    float left, bottom, right, top;
    bool trigger = true;
    uint16_t category = 0;
    uint16_t mask = 0;
};

qm::BoxCollider& zone(qm::Engine& engine, qm::GameObject& spawner, const ZoneDef& def) {
    qm::GameObject& o = engine.createObject(def.name, &spawner);
    o.transform().localPosition = {(def.left + def.right) * 0.5f, (def.bottom + def.top) * 0.5f};
    auto& box = o.addComponent<qm::BoxCollider>();
    box.size = {def.right - def.left, def.top - def.bottom};
    box.isTrigger = def.trigger;
    box.categoryBits = def.category;
    box.maskBits = def.mask;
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
    spawner.quickRiseSpeed = kQuickRiseSpeed;
    spawner.quickRiseUntilLocalY = kQuickRiseUntilLocal;
    refs.spawner = qm::Handle<SpawnController>(&spawner);

    // The board trigger: exactly the five rows the camera shows. Not tagged: the cones start inside it.
    qm::GameObject& boardObject = zone(engine, spawnerObject,
                                       {.name = "GameBoard",
                                        .left = left,
                                        .bottom = kBoardBottomLocal,
                                        .right = right,
                                        .top = kBoardTopLocal,
                                        .category = kCatBoardZone,
                                        .mask = kMaskBoardZone})
                                      .gameObject();
    refs.board = qm::Handle<GameBoard>(&boardObject.addComponent<GameBoard>());

    // The board base: a solid floor, so that a falling tile with nothing beneath stops on it instead of
    // sinking through the spawn line. Rising tiles are kinematic and pass through it.
    qm::GameObject& base = zone(engine, spawnerObject,
                                {.name = "BaseTablero",
                                 .left = left,
                                 .bottom = kFloorBottomLocal,
                                 .right = right,
                                 .top = kFloorTopLocal,
                                 .trigger = false,
                                 .category = kCatFloor,
                                 .mask = kMaskFloor})
                               .gameObject();
    base.tag = "BaseTablero";
    refs.boardBase = qm::Handle<qm::GameObject>(&base);

    // The frame of triggers that stops the cones once they have left the board: left, right, top, bottom.
    const float g = kEdgeGapLocal, t = kEdgeThicknessLocal;
    const float lo = kBoardBottomLocal - g - t, hi = kBoardTopLocal + g + t;
    const ZoneDef edges[4] = {
        {.name = "BoardEdgeLeft", .left = left - g - t, .bottom = lo, .right = left - g, .top = hi},
        {.name = "BoardEdgeRight", .left = right + g, .bottom = lo, .right = right + g + t, .top = hi},
        {.name = "BoardEdgeTop",
         .left = left - g - t,
         .bottom = kBoardTopLocal + g,
         .right = right + g + t,
         .top = hi},
        {.name = "BoardEdgeBottom",
         .left = left - g - t,
         .bottom = lo,
         .right = right + g + t,
         .top = kBoardBottomLocal - g},
    };
    for (size_t i = 0; i < 4; ++i) {
        ZoneDef edge = edges[i];
        edge.category = kCatEdge;
        edge.mask = kMaskEdge;
        qm::GameObject& o = zone(engine, spawnerObject, edge).gameObject();
        o.tag = "GameBoard";
        refs.edges[i] = qm::Handle<qm::GameObject>(&o);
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
