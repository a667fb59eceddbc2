#pragma once
// The tile spawner of the game scene. At the level's start it makes every tile the level will ever show, one
// pool per column (50 copies of each of the level's tile templates), all children of the spawner and placed
// in its local frame:
//   column c is centred at x = w × c + w × 0.5 - 455, with w = a copy's rendered width (world) × 296;
//   y = 0 is the spawn height below the board, y = 1000 the top limit.
// It then feeds the board with rows (one free copy per column, picked at random, activated all together) each
// time the newest row's base sensors leave the spawn line, and takes tiles back into their pool when they are
// cleared (msg::ResetTileInPool) or leave a spawner trigger above the top limit. Nothing is made or removed
// during play: a copy is free or in play only by its tag ("Untagged" / "Respawn").
#include <vector>

#include "core/bus/notification.h"
#include "core/bus/notification_names.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Collider;
class EdgeCollider;
}  // namespace qm

class SpawnController : public qm::Behaviour<SpawnController> {
  public:
    static constexpr int NUM_SAME_PREFAB_SAME_COLUMN = 50;
    static constexpr int SCALE_FACTOR = 296;
    static constexpr float OFFSET_POSITION = -455.0f;

    int numColumns = 0;
    std::vector<qm::Handle<qm::GameObject>> tilesPrefabs;
    float speedFactor = 0.0f;
    // The spawn line, found on the spawner when it is created.
    qm::Handle<qm::EdgeCollider> myCollider2D;
    // One pool per column, from column 0 (left); each pool is ordered template by template.
    std::vector<std::vector<qm::Handle<qm::GameObject>>> tilesPool;
    bool nivelFinalizado = false;
    // The quick first rise: until the first row stands wholly in the board (its tiles' local y at
    // quickRiseUntilLocalY), every tile rises at quickRiseSpeed (world units a second) when that is faster
    // than its own speed, so a level is playable a moment after it opens rather than after the several
    // seconds the first row would take at play speed. All tiles switch back in the same physics step, so the
    // columns keep rising together. 0: no quick rise. Set with the board, whose heights these are.
    float quickRiseSpeed = 0.0f;
    float quickRiseUntilLocalY = 0.0f;

    static void declareHandlers(qm::HandlerTable::Builder<SpawnController>& t) {
        t.on(msg::ResetTileInPool,
             static_cast<void (SpawnController::*)(const Notification&)>(&SpawnController::ResetTileInPool));
        t.on(msg::nivelTerminado, &SpawnController::nivelTerminado);
    }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerExit(qm::Collider& other) override;

    // Builds the column pools and moves the spawn line for the column count.
    void StartPoolObjects();
    // Activates one free copy per column, or, when some column has none, nothing: the row is then spawned at
    // the first physics step at which every column can give one.
    void SpawnRow();
    // True while the tile is free in its pool.
    static bool notSpawned(const qm::GameObject& tile);
    // Takes the tile back into its pool: inactive, at the spawn height of its own column, reset, free.
    void ResetTileInPool(qm::GameObject& tile);
    void ResetTileInPool(const Notification& notification);
    void nivelTerminado();

    // A row was due while some column had no free copy.
    bool rowPending() const { return rowPending_; }
    // The first row is still on its quick rise.
    bool quickRising() const { return quickRising_; }

  private:
    bool rowPending_ = false;
    bool quickRising_ = false;
    qm::Handle<qm::GameObject> firstRowTile_;  // a tile of the first row, watched during the quick rise
    double lastRowStep_ = -1.0;  // the physics step that last had a row due
    // Scratch lists for a row, kept so that spawning does not allocate.
    std::vector<qm::GameObject*> free_;
    std::vector<qm::GameObject*> row_;
};
