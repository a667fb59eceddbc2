#pragma once
// The power-ups of the game scene, as scene data: the power-up bar with its five slots, the offer panel with
// its four offers, the new power-up panel with a page per power-up, the PowerUpsController wired to all of
// them, and the templates the power-ups copy (the armed colour and cross bombs, the cross bomb's four cones,
// the bombs' bursts, the magic-touch area, which the level controller copies).
//
//   canvas "PowerUpBar" (under the world, so the armed bombs and the bursts show over it)
//     "PowerUpBar"        the bar, bottom left; child 0 its background, 1-5 the slots (powerup_places.h);
//                         each slot is a button with the power-up's picture, its count with the in-use
//                         highlight as the count's first child, and a mark that opens the new power-up panel
//   canvas "PowerUpPanels" (over the interface)
//     "OfferPanel"        dimmer; child 0 the window: title, note, close button, coins, offers 4-7
//     "NewPowerUpPanel"   dimmer; child 0 the window: title, close button, pages 2-5
//
// The panels' texts come in both languages from the "PowerUps" list of the texts file.
#include <array>

#include "platform/object/handle.h"

namespace qm {
class Button;
class Engine;
class GameObject;
}  // namespace qm
class GameController;
class PowerUpsController;

namespace powerupbar {

struct PowerUpsParts {
    qm::Handle<PowerUpsController> controller;
    qm::Handle<qm::GameObject> bar;
    qm::Handle<qm::GameObject> offerPanel;
    qm::Handle<qm::GameObject> newPowerUpPanel;
    // By power-up (colour bomb first): the slot buttons, the offers' video buttons, the new power-up marks.
    std::array<qm::Handle<qm::Button>, 4> slotButtons;
    std::array<qm::Handle<qm::Button>, 4> videoButtons;
    std::array<qm::Handle<qm::Button>, 4> newPowerUpMarks;
    qm::Handle<qm::Button> closeOffer;
    qm::Handle<qm::Button> closeNewPowerUp;
};

// Builds the power-ups into the engine's active scene and wires `gc` to the magic-touch area. The game
// scene's builder calls it once, after the level interface has been made.
PowerUpsParts buildPowerUps(qm::Engine& engine, GameController& gc);

// The parts built last in this engine (what the tools and tests reach), or all-empty handles.
PowerUpsParts findPowerUps(qm::Engine& engine);

// The world point an armed bomb of power-up n waits at: just above its slot.
struct WorldPoint {
    float x, y;
};
WorldPoint armedBombPlace(int n);

}  // namespace powerupbar
