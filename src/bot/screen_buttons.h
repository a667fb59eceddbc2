#pragma once
// The interface as a player sees it: buttons found by their object name, and whether a tap on one would work.
//
// A button is ready to tap when it is shown (active in the hierarchy), something of it is drawn (its
// graphics' displayed alpha, with every fade and canvas group, reaches one half), the middle of its rectangle
// lies on the screen, no opaque picture is drawn over that point (a fade panel, another window), a tap there
// reaches it (the pointer's hit test finds it or one of its own children, not another button or a blocking
// overlay) and it is interactable. The campaign player taps only buttons that are ready, at that point.
#include <string_view>

#include "platform/math/vec2.h"
#include "platform/object/handle.h"
#include "platform/ui/button.h"

namespace qm {
class Engine;
class GameObject;
}  // namespace qm

namespace bot {

// What stands between a player and a tap on a button, best last.
enum class Sight {
    Missing,    // no shown object of that name with a button
    OffScreen,  // its middle lies outside the screen (a world of the map not in view)
    Faded,      // shown but (nearly) transparent
    Covered,    // drawn under an opaque picture, or a tap there goes elsewhere
    Disabled,   // in view, but not interactable
    Ready,
};
const char* sightName(Sight sight);

struct ButtonSight {
    Sight sight = Sight::Missing;
    qm::Handle<qm::Button> button;
    qm::Vec2 point{};       // where a tap goes: the middle of its rectangle, in canvas units
    qm::Vec2 corners[4]{};  // its rectangle on the screen, to tell whether it is still moving
    bool ready() const { return sight == Sight::Ready; }
    // Same button, same rectangle (within half a canvas unit): it has come to rest.
    bool sameAs(const ButtonSight& other) const;
};

class ScreenButtons {
  public:
    explicit ScreenButtons(qm::Engine& engine) : engine_(engine) {}

    // The button named `name` in the open scenes (only under `within`, itself included, when given): the
    // first ready one in hierarchy order, otherwise the one seen best.
    ButtonSight look(std::string_view name, const qm::GameObject* within = nullptr) const;
    // How this button is seen.
    ButtonSight lookAt(qm::Button& button) const;
    // The first shown object of that name (under `within` when given), or null.
    qm::GameObject* shown(std::string_view name, const qm::GameObject* within = nullptr) const;

  private:
    qm::Engine& engine_;
};

}  // namespace bot
