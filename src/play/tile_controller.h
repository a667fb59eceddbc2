#pragma once
// A tile in play. It rises with its column at a steady speed (kinematic body), falls under gravity once its
// base sensor has lost its support inside the board (dynamic body), reports the player's taps, and bursts a
// moment after the level has been won.
#include "core/bus/notification_names.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "play/tap_chain.h"

namespace qm {
class RigidBody;
class SpriteRenderer;
struct PointerEvent;
}  // namespace qm
class SpawnController;
class TileBaseController;

class TileController : public qm::Behaviour<TileController> {
  public:
    // Upward speed while the tile moves with its column, world units per second. The spawner adds the level's
    // speed to the template's value once, when it makes the copy.
    float speedFactor = 1.0f;
    bool moving = true;
    bool falling = false;
    bool tappedTile = false;
    bool tileInBoard = false;
    tapchain::TileKind kind = tapchain::TileKind::None;
    // In the tap chain: drawn dimmed (alpha 0.6) and refusing taps until it leaves the chain.
    bool selected = false;
    qm::Handle<qm::RigidBody> myRigidbody2D;
    qm::Handle<qm::SpriteRenderer> mySpriteRenderer;

    static void declareHandlers(qm::HandlerTable::Builder<TileController>& t) {
        t.on(msg::nivelTerminado, &TileController::nivelTerminado);
    }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onPointerDown(const qm::PointerEvent& event) override;
    void onDisable() override;

    // The level is won: stop where it stands and burst after a random delay.
    void nivelTerminado();
    // Hands the tile to tap matching, which bursts and removes it once the level is over.
    void DestruyeTile();

    // The speed it rises at now: its own, or the spawner's quick first rise while that is on and faster.
    float riseSpeed();

    // The component of this tile's base sensor (a child object), or null.
    TileBaseController* baseController() const;
    // The kind a clear of this tile counts for. Cracked ice shows another picture than the ice goal's and
    // counts for no goal until it has landed again.
    tapchain::TileKind goalKind() const;

    // The shortest and longest wait between the end of the level and a tile's burst, game seconds.
    static constexpr float kBurstDelayMinSec = 0.1f;
    static constexpr float kBurstDelayMaxSec = 1.5f;

  private:
    qm::Handle<SpawnController> spawner_;  // the spawner the tile is a copy of, found at its first step
    bool spawnerLooked_ = false;
};
