/*
 * The steps that can return false come before the scene is registered or loaded, though the single
 * instances made on the way stay in the engine.
 */
#include "content/game_scene/level_start.h"

#include "content/game_scene/game_scene.h"
#include "content/kit/media.h"
#include "content/levels/catalogue_install.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/engine/engine.h"

namespace gamescene {

bool openLevel(qm::Engine& engine, int world, int level, std::string& error) {
    if (!EstadoJuego::estadoJuego) engine.createObject("EstadoJuego").addComponent<EstadoJuego>();
    if (!SoundManager::soundManager) kit::soundManagerObject(engine);
    LevelController* catalogue = levels::ensureCatalogue(engine, error);
    if (!catalogue) return false;
    Level* chosen = findLevel(catalogue->levels, world, level);
    if (!chosen) {
        error = "the catalogue has no level " + std::to_string(world) + "-" + std::to_string(level);
        return false;
    }
    // The load below is given only the scene's name, so the choice travels through this shared
    // field and has to be set first.
    catalogue->actualLevel = chosen;
    // A second call in the same engine finds the scene registered and goes straight to the load.
    if (!engine.hasScene(kSceneName)) registerGameScene(engine);
    engine.loadSceneNow(kSceneName);
    return true;
}

}  // namespace gamescene
