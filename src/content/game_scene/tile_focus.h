#pragma once
// What the focus ring (platform/ui/focus_ring.h) moves between in a level besides its buttons: the tiles on
// the board (not those falling) and the spiders hanging over it, each where it is drawn; and the power-up
// bar's slots shown, from the left, for the power-up keys.
#include "platform/ui/focus_ring.h"

namespace gamescene {

class TileFocus : public qm::Behaviour<TileFocus, qm::FocusWorldSource> {
  public:
    void collectTargets(std::vector<qm::FocusTarget>& out) override;
    void powerUpButtons(std::vector<qm::Button*>& out) override;
};

}  // namespace gamescene
