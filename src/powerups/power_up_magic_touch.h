#pragma once
// PowerUpMagicTouch: the magic-touch area the level controller drops on a tapped tile while the magic touch
// runs. The first tile in play it rests on is cleared (msg::OneTapOnePoint); its trigger is then switched
// off, so it clears nothing more. Its template removes it after a moment (ADestruir).
#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class CircleCollider;
class Collider;
}  // namespace qm

class PowerUpMagicTouch : public qm::Behaviour<PowerUpMagicTouch> {
  public:
    qm::Handle<qm::CircleCollider> touchCollider;  // looked up when created
    qm::AudioClipRef efectoRompeSfx;               // scene: played when the area clears a tile

    void awake() override;
    void onTriggerStay(qm::Collider& other) override;
};
