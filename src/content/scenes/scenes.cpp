#include "content/scenes/scenes.h"

#include "content/game_scene/game_scene.h"
#include "content/kit/media.h"
#include "content/scenes/level_selection_scene.h"
#include "content/scenes/menu_parts.h"
#include "content/scenes/scene_pictures.h"
#include "core/level/level_controller.h"
#include "menus/ui_buttons.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/focus_ring.h"
#include "platform/window/sdl_input.h"

namespace scenes {
namespace {
LevelChooser& chooser() {
    // Empty until setLevelChooser fills it; being local, it is constructed on first use, whatever
    // the start-up order.
    static LevelChooser c;
    return c;
}
}  // namespace

qm::Color openingColor() {
    return kFade;
}

void registerScenes(qm::Engine& engine) {
    // Each scene's pictures go with it: once the next scene is built, what only the caches still hold is let
    // go.
    engine.addSceneLoadedListener([](qm::Scene& scene) {
        keepPicturesDrawnAheadForTheScene();
        if (const size_t n = kit::releaseUnusedPictures())
            qm::debuglog::write("scene " + scene.name() + ": " + std::to_string(n) +
                                " pictures of the last scene let go");
    });
    engine.registerScene(std::string(kMainScene), buildMainScene);
    engine.registerScene(std::string(kLevelSelection), buildLevelSelectionScene);
    engine.registerScene("ArtGallery", buildArtGallery);
    engine.registerScene("TileGallery", buildTileGallery);
    engine.registerScene("BusyScene", buildBusyScene);
    // Registers "GameScene" and the level chooser the tools use with it.
    gamescene::registerGameScene(engine);
    // A change to one of the game's scenes has its pictures drawn while the last scene fades out.
    for (std::string_view name : {kMainScene, kLevelSelection, gamescene::kSceneName})
        engine.setScenePreparation(std::string(name), [name] { drawPicturesAhead(name); });
    // Every scene can be played with the keyboard and gamepads.
    qm::FocusRing::install(engine);
}

void pauseWhenAGamepadGoes(qm::Gamepads& pads, qm::Engine& engine) {
    pads.onUnplugged = [&engine] {
        if (UIButtons* buttons = engine.findObjectOfType<UIButtons>()) buttons->OnApplicationFocus(false);
    };
}

void setLevelChooser(LevelChooser c) {
    chooser() = std::move(c);
}

bool chooseLevel(qm::Engine& engine, int world, int level) {
    // An installed chooser has the last word: its false is returned as it is, and the catalogue is
    // not tried.
    if (chooser()) return chooser()(engine, world, level);
    LevelController* lc = LevelController::levelController.get();
    if (lc) {
        // By reference, because `actualLevel` is given the entry's address; a copy would be gone
        // after the loop. The first match wins.
        for (Level& l : lc->levels) {
            if (l.numWorld == world && l.numLevel == level) {
                lc->actualLevel = &l;
                return true;
            }
        }
    }
    // Reached both when there is no level controller and when its list has no such level.
    qm::debuglog::write("scenes: level " + std::to_string(world) + "-" + std::to_string(level) +
                        " cannot be chosen (no catalogue entry)");
    return false;
}

}  // namespace scenes
