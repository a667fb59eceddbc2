#pragma once
// A game scene holding only the board: the real tile templates, the real board and spawner, a physics world,
// a catalogue with one level, and a recorder standing in for tap matching (it clears tiles the way tap
// matching does, by posting msg::ResetTileInPool).
#include <memory>
#include <string>
#include <vector>

#include "content/board/board_builder.h"
#include "content/board/board_layout.h"
#include "content/board/tile_templates.h"
#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "platform/physics/physics_world.h"
#include "play/game_board.h"
#include "play/game_controller.h"
#include "play/spawn_controller.h"
#include "play/tile_base_controller.h"
#include "play/tile_controller.h"
#include "support/engine_fixture.h"

namespace boardtest {

// Counts what the board and the tiles post, with the game time of each post.
class BoardRecorder : public qm::Behaviour<BoardRecorder> {
  public:
    struct Post {
        qm::GameObject* object;
        double time;
    };
    static void declareHandlers(qm::HandlerTable::Builder<BoardRecorder>& t) {
        t.on(msg::StartGame, &BoardRecorder::StartGame);
        t.on(msg::TappedTile, &BoardRecorder::TappedTile);
        t.on(msg::UntappedTile, &BoardRecorder::UntappedTile);
        t.on(msg::OneTapOnePoint, &BoardRecorder::OneTapOnePoint);
    }
    void start() override { Bus().AddObservers(this); }
    void StartGame() { startGame.push_back({nullptr, engine().time().time}); }
    void TappedTile(const Notification& n) { tapped.push_back({n.object(), engine().time().time}); }
    void UntappedTile(const Notification& n) { untapped.push_back({n.object(), engine().time().time}); }
    void OneTapOnePoint(const Notification& n) { oneTap.push_back({n.object(), engine().time().time}); }

    std::vector<Post> startGame, tapped, untapped, oneTap;
};

class BoardTest : public qmtest::EngineTest {
  protected:
    BoardTest() {
        GameController::isGameFinished = false;
        physics = std::make_unique<qm::PhysicsWorld>(*engine);
        templates = board::makeTileTemplates(*engine);
    }
    ~BoardTest() override {
        GameController::isGameFinished = false;
        physics.reset();
    }

    // Loads a scene with the board for a level of `numColumns` columns dealing `kinds`. The catalogue holder
    // survives scene loads, as in the game; the level is its one entry.
    // The board's tests time the rows at play speed: the first row's quick rise is off unless asked for.
    void startLevel(int numColumns, std::vector<std::string> kinds, float levelSpeed = 0.0f,
                    bool quickFirstRise = false) {
        if (!LevelController::levelController) {
            auto& holder = engine->createObject("LevelController").addComponent<LevelController>();
            holder.levels.resize(1);
        }
        LevelController& holder = *LevelController::levelController;
        Level& level = holder.levels[0];
        level.numColumns = numColumns;
        level.speedFactor = levelSpeed;
        level.tilesPrefabs.clear();
        for (const std::string& k : kinds) level.tilesPrefabs.emplace_back(templates.find(k));
        holder.actualLevel = &level;
        loadScene("BoardTest", [this, numColumns, quickFirstRise](qm::Engine& e, qm::Scene&) {
            recorder = &e.createObject("Recorder").addComponent<BoardRecorder>();
            refs = board::buildBoard(e, nullptr, numColumns);
            if (!quickFirstRise) refs.spawner->quickRiseSpeed = 0.0f;
            board::makeBoardCamera(e, refs);
        });
    }

    SpawnController& spawner() { return *refs.spawner; }
    const std::vector<qm::Handle<qm::GameObject>>& pool(int column) {
        return spawner().tilesPool[static_cast<size_t>(column)];
    }
    // Tiles in play (tag "Respawn") of one column, lowest first.
    std::vector<qm::GameObject*> columnInPlay(int column);
    std::vector<qm::GameObject*> allInPlay();
    static float localY(const qm::GameObject& tile) { return tile.transform().localPosition.y; }
    static float localX(const qm::GameObject& tile) { return tile.transform().localPosition.x; }
    static TileController& ctl(qm::GameObject& tile) { return *tile.getComponent<TileController>(); }
    static TileBaseController& base(qm::GameObject& tile) { return *ctl(tile).baseController(); }
    // Clears a tile the way tap matching does.
    void clear(qm::GameObject& tile) {
        Bus().PostNotification(nullptr, msg::ResetTileInPool, qm::Handle<qm::GameObject>(&tile));
    }
    void runSeconds(float s) { driver->runFor(s); }
    // Runs until `done` holds or `maxSec` pass; true when it held.
    template <class F>
    bool runUntil(F done, float maxSec) {
        for (float t = 0; t < maxSec; t += qm::HeadlessDriver::kFrameSec) {
            if (done()) return true;
            driver->frame();
        }
        return done();
    }

    std::unique_ptr<qm::PhysicsWorld> physics;
    board::TileTemplates templates;
    board::BoardRefs refs;
    BoardRecorder* recorder = nullptr;
};

inline std::vector<qm::GameObject*> BoardTest::columnInPlay(int column) {
    std::vector<qm::GameObject*> out;
    for (const auto& h : pool(column))
        if (qm::GameObject* t = h.get(); t && t->tag == "Respawn" && t->activeSelf()) out.push_back(t);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return localY(*a) < localY(*b); });
    return out;
}

inline std::vector<qm::GameObject*> BoardTest::allInPlay() {
    std::vector<qm::GameObject*> out;
    for (int c = 0; c < spawner().numColumns; ++c)
        for (qm::GameObject* t : columnInPlay(c)) out.push_back(t);
    return out;
}

}  // namespace boardtest
