#pragma once
// The level play controller. Its flag `isGameFinished` is shared by the whole program: true once the level
// in play has been won or lost, read by tiles and spiders to refuse taps.
#include "platform/object/component.h"

class GameController : public qm::Behaviour<GameController> {
public:
    static inline bool isGameFinished = false;
};
