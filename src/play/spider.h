#pragma once
// Spider: comes down a column from above the board, laying a cobweb piece each time it has come down one more
// column width, hangs at its stop height until tapped three times, then climbs back taking its cobweb away
// and is put away, giving its column back. A killed spider posts msg::SpiderDead (a goal point); one killed
// by the end of the level does not.
//
// The cobweb pieces are the children of `telaranas`, a holder beside the spider under the same parent, in
// order from the top.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "play/effect_pool.h"

class SpidersController;

class Spider : public qm::Behaviour<Spider> {
  public:
    static constexpr float OFFSET_POSITION = -455.0f;
    // Local units per second, down and back up.
    static constexpr float kSpeed = 1200.0f;
    // How far above the highest stop a descent begins.
    static constexpr float kStartAbove = 628.0f;
    static constexpr int kTapsToKill = 3;

    qm::Handle<SpidersController> controller;    // scene
    qm::Handle<qm::GameObject> efectoMataArana;  // scene: death burst
    qm::Handle<qm::GameObject> efectoTelarana;   // scene: where a cobweb piece is taken away
    qm::Handle<qm::GameObject> efectoToque;      // scene: each tap
    qm::AudioClipRef deadAranaSfx;               // scene
    qm::Handle<qm::GameObject> telaranas;        // scene: the cobweb pieces
    int taps = 0;
    int actualIndexTelarana = 0;
    int spawnColumn = 0;
    float targetY = 0.0f;
    qm::Handle<qm::GameObject> actualTelarana;
    float tileWidth = 0.0f;
    std::shared_ptr<std::vector<float>> targetYPositions;
    qm::Vec2 startPosition{};
    bool dead = false;

    // Starts a descent in column `column`.
    void Spawn(int column);
    void update() override;
    void onPointerDown(const qm::PointerEvent& e) override;
    // A tap on the spider (the pointer hook calls this).
    void Tap();
    void Dead();

    void CheckSpawnTelarana();
    void CheckUnspawnTelarana();
    // Makes the copies of its effects that one descent can show together, at level start, so that a spider
    // coming down during play makes no objects.
    void PrewarmEffects();

  private:
    void PutAway();
    void sprite(bool shown);
    EffectPool effects_;
};
