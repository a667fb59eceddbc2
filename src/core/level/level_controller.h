#pragma once
// The holder of the level catalogue for the whole run. The first instance made becomes `levelController`
// and survives scene loads; a later one (its scene loaded again) removes its own object when created.
// The level map's behaviour (matching stored progress, building the map) extends this class.
#include <vector>

#include "core/level/level.h"
#include "platform/object/component.h"

class LevelController : public qm::Behaviour<LevelController> {
  public:
    static inline qm::Handle<LevelController> levelController;

    // The catalogue, in play order. Filled once at start-up, before anything keeps a pointer into it.
    std::vector<Level> levels;
    // The current level: an entry of `levels`, or null until a level is first chosen.
    Level* actualLevel = nullptr;

    void awake() override;
    void onDestroy() override;
};
