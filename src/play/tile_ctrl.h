#pragma once
// A free-standing tile with no board, pool, ice or notifications: it rises while its base rests on a support
// and falls otherwise; a tap removes it at once.
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class RigidBody;
struct PointerEvent;
}  // namespace qm

class TileCtrl : public qm::Behaviour<TileCtrl> {
  public:
    qm::Handle<qm::RigidBody> tileRigid;
    float speedFactor = 1.0f;
    bool moving = true;
    bool falling = false;

    void awake() override;
    void fixedUpdate() override;
    void onPointerDown(const qm::PointerEvent& event) override;
};
