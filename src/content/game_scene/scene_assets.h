#pragma once
// What the game scene copies at run time, made once per engine and kept in its template store: the nine tile
// bursts (in the order of the kind words), the tap burst, the level-won and extra-time effects, the coin
// pop-up, the spider effects, and the goal picture of spider goals. Also the scene's sounds, synthesised once
// per run.
#include <array>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
class GameObject;
}  // namespace qm

namespace gamescene {

struct SceneTemplates {
    std::array<qm::Handle<qm::GameObject>, 9> tileBursts;  // world units
    qm::Handle<qm::GameObject> tapBurst;                   // world units
    qm::Handle<qm::GameObject> levelWon;                   // world units
    qm::Handle<qm::GameObject> extraTime;                  // canvas units, under the time bar
    qm::Handle<qm::GameObject> coinPopup;                  // canvas units; its text child says "+10" or "+20"
    qm::Handle<qm::GameObject> spiderTap;                  // spiders' frame
    qm::Handle<qm::GameObject> spiderDeath;
    qm::Handle<qm::GameObject> cobwebGone;
    // The goal template of spider goals: its sprite is the very sprite the spiders show.
    qm::Handle<qm::GameObject> spiderGoal;
};

// The templates of this engine, made on first use and kept while the engine lives.
const SceneTemplates& sceneTemplates(qm::Engine& engine);

// The coin pop-up alone ("+10" with a coin, rising and fading, then removed), for scenes that need no other
// template of the game scene (the main menu's ticket video); the same template the game scene uses.
qm::Handle<qm::GameObject> coinPopupTemplate(qm::Engine& engine);
// The same pop-up rising at the lower left of the screen instead of its middle, beside a centred panel rather
// than over its title (the main menu's ticket panel).
qm::Handle<qm::GameObject> besidePanelsCoinPopupTemplate(qm::Engine& engine);

// A sound of the sound book as a clip, synthesised on first use and shared for the run.
qm::AudioClipRef sceneClip(std::string_view name);

}  // namespace gamescene
