/*
 * Joins the parsed level catalogue to a running engine. One load result, good or bad, is kept in a
 * function-local static and serves both the start-up check and the filling of a holder. Filling
 * resolves the catalogue's names against this engine's templates and writes the records into a
 * LevelController; ensureCatalogue reuses a live holder and fills it only when its list is empty.
 */
#include "content/levels/catalogue_install.h"

#include "content/board/tile_templates.h"
#include "content/game_scene/scene_assets.h"
#include "core/level/level_controller.h"
#include "platform/engine/engine.h"

namespace levels {

const board::TileTemplates& engineTileTemplates(qm::Engine& engine) {
    return engine.context().getOrMake<board::TileTemplates>(
        [&engine] { return board::makeTileTemplates(engine); });
}

TemplateSource engineTemplateSource(qm::Engine& engine) {
    TemplateSource tiles = engineTileTemplates(engine).source();
    const qm::Handle<qm::GameObject> spider = gamescene::sceneTemplates(engine).spiderGoal;
    TemplateSource s;
    // Both captures are copies, so the function stays usable after this call returns. The spider
    // name is tested first and so never reaches the tile lookup.
    s.find = [tiles, spider](std::string_view name) -> const qm::GameObject* {
        return name == kSpiderGoal ? spider.get() : tiles.find(name);
    };
    s.baseSpeed = tiles.baseSpeed;
    return s;
}

const CatalogueLoad& shippedCatalogue() {
    static const CatalogueLoad load = loadCatalogueFile(defaultCataloguePath());
    return load;
}

bool catalogueReady(std::string& message) {
    const CatalogueLoad& load = shippedCatalogue();
    if (!load) message = load.error;
    return static_cast<bool>(load);
}

bool fillCatalogue(qm::Engine& engine, LevelController& holder, std::string& error) {
    const CatalogueLoad& load = shippedCatalogue();
    if (!load) {
        error = load.error;
        return false;
    }
    // Reset before buildLevels empties and refills the list, so that no current level is kept from
    // the old contents.
    holder.actualLevel = nullptr;
    return buildLevels(*load.catalogue, engineTemplateSource(engine), holder.levels, error);
}

LevelController* ensureCatalogue(qm::Engine& engine, std::string& error) {
    if (LevelController* live = LevelController::levelController.get()) {
        if (!live->levels.empty()) return live;
        return fillCatalogue(engine, *live, error) ? live : nullptr;
    }
    qm::GameObject& o = engine.createObject("LevelController");
    auto& holder = o.addComponent<LevelController>();
    if (!fillCatalogue(engine, holder, error)) {
        // A failed fill takes its new object away again, so no empty holder is left behind.
        engine.destroyImmediate(&o);
        return nullptr;
    }
    // Made while a scene is being built, the holder takes the single instance's place only when the build
    // ends (its creation hook runs then); until then it is the one that will.
    const LevelController* single = LevelController::levelController.get();
    return !single || single == &holder ? &holder : nullptr;
}

}  // namespace levels
