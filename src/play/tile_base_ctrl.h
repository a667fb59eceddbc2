#pragma once
// The base sensor of a free-standing `TileCtrl` tile: it keeps the tile rising while a top sensor or the
// board base stays in it, and lets it fall from rest when a top sensor leaves it.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Collider;
class RigidBody;
}  // namespace qm
class TileCtrl;

class TileBaseCtrl : public qm::Behaviour<TileBaseCtrl> {
  public:
    qm::Handle<TileCtrl> parentTileCtrl;
    qm::Handle<qm::RigidBody> parentRigid;
    bool sobreTile = true;

    void awake() override;
    void fixedUpdate() override;
    void onTriggerStay(qm::Collider& other) override;
    void onTriggerExit(qm::Collider& other) override;
};
