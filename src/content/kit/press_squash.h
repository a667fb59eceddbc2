#pragma once
// Buttons that give under the finger: a button squashes while it is held and springs back with a little
// overshoot when let go, on real time (menus over a stopped game clock move too). `rest` is the scale it
// returns to, which an idle animation (a gently pulsing Play button) may move.
#include "platform/object/component.h"

namespace kit {

class PressSquash : public qm::Behaviour<PressSquash> {
  public:
    float rest = 1.0f;
    static constexpr float kHeld = 0.92f;

    void update() override;
    void onDisable() override;

  private:
    float scale_ = 1.0f;
    float speed_ = 0.0f;
    bool moving_ = false;
};

}  // namespace kit
