#pragma once
// The four power-ups as one table each way: what a power-up is (its saved stock, its names on the bus, its
// analytics events), and what the controller of a level holds of it (its count text, its new power-up mark,
// the armed bomb, whether it is in use). Both are indexed by powerups::index(n); the saved member names and
// the notification names are spelled only here.
#include <array>
#include <string_view>

#include "core/bus/notification_names.h"
#include "core/save/estado_juego.h"
#include "platform/object/handle.h"
#include "play/power_up.h"

namespace qm {
class GameObject;
class UiText;
}  // namespace qm

namespace powerups {

struct PowerUpRules {
    int EstadoJuego::*stock;      // the saved stock
    std::string_view startName;   // posted when it is armed (bombs) or started (touches)
    std::string_view endName;     // posted when its mode ends
    std::string_view rewardName;  // the reward notification a video for one unit posts
    const char* requestEvent;     // analytics: a video is asked for
    const char* useEvent;         // analytics: a bomb goes off, a touch starts
};

inline const std::array<PowerUpRules, kPowerUps> kRules = {{
    {&EstadoJuego::bombasDeColor, msg::UsingColorBomb, msg::EndColorBomb, msg::RewardedColorBomb,
     "Anuncio: Bomba de Color Request", "PowerUp:BombaColor"},
    {&EstadoJuego::bombasEnCruz, msg::UsingCrossBomb, msg::EndCrossBomb, msg::RewardedCrossBomb,
     "Anuncio: Bomba en Cruz Request", "PowerUp:BombaEnCruz"},
    {&EstadoJuego::toquesMagicos, msg::StartMagicTouch, msg::EndMagicTouch, msg::RewardedMagicTouch,
     "Anuncio: Magic Touch Request", "PowerUp:MagicTouch"},
    {&EstadoJuego::toquesHelados, msg::StartFreezeTouch, msg::EndFreezeTouch, msg::RewardedFreezeTouch,
     "Anuncio: Freeze Touch Request", "PowerUp:FreezeTouch"},
}};

inline const PowerUpRules& rulesOf(int n) {
    return kRules[index(n)];
}

}  // namespace powerups

// One power-up in the level's controller. Fields marked "scene" are set by the scene builder.
struct PowerUpSlot {
    qm::Handle<qm::UiText> count;           // scene: the stock count; its first child is the in-use highlight
    qm::Handle<qm::GameObject> newMark;     // scene: opens the new power-up panel on this power-up's page
    qm::Handle<qm::GameObject> bombPrefab;  // scene, bombs: the armed bomb's template
    qm::Handle<qm::GameObject> armedBomb;   // bombs: the armed bomb's object, none when not armed
    bool inUse = false;                     // armed (bombs) or running (touches)
    // Touches: counts the starts, so that the end of an earlier start's seven seconds cannot end a later one
    // (a touch pressed again after another power-up cleared its flag).
    unsigned touchGeneration = 0;
};
