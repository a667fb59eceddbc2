#pragma once
// Removes its scene object `tiempoVida` seconds of game time after its first frame (effect copies, pop-ups).
#include "platform/object/component.h"

class ADestruir : public qm::Behaviour<ADestruir> {
  public:
    float tiempoVida = 1.0f;

    void start() override;
};
