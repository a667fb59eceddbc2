#pragma once
// The base sensor of a tile: a trigger at the tile's bottom that decides whether the tile rises with its
// column (it rests on the top sensor of the tile beneath, or on the board base) or falls. It acts only while
// the tile is inside the board. Ice tiles crack on their first landing and clear on their second.
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/render/sprite.h"

namespace qm {
class Collider;
class RigidBody;
class SpriteRenderer;
}  // namespace qm
class TileController;

class TileBaseController : public qm::Behaviour<TileBaseController> {
  public:
    qm::Handle<TileController> parentTileController;
    qm::Handle<qm::RigidBody> parentRigidBody2D;
    qm::Handle<qm::SpriteRenderer> parentSpriteRenderer;
    bool sobreTile = true;
    // The support the base last landed on: another tile's top sensor or the board base.
    qm::Handle<qm::GameObject> tileDeAbajo;
    bool tileInBoard = false;
    bool iceTile = false;
    qm::SpriteRef normalIceSprite;
    qm::SpriteRef brokenIceSprite;
    // Effect template copied where the ice cracks; the copy removes itself when it has played.
    qm::Handle<qm::GameObject> efectoBrokenIce;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void onTriggerEnter(qm::Collider& other) override;
    void onTriggerExit(qm::Collider& other) override;

    // Run on every landing: whole ice cracks, cracked ice clears (msg::OneTapOnePoint).
    void CheckIceTile();
};
