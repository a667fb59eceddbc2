#include "content/game_scene/game_scene.h"

#include "content/ads/ad_network.h"
#include "content/board/board_builder.h"
#include "content/board/board_layout.h"
#include "content/board/tile_templates.h"
#include "content/game_scene/scene_registry.h"
#include "content/game_scene/tile_focus.h"
#include "content/guide/guide_builder.h"
#include "content/kit/media.h"
#include "content/levels/catalogue_install.h"
#include "content/powerups/powerup_bar.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "menus/language_controller.h"
#include "menus/ui_buttons.h"
#include "platform/ui/button.h"
#include "menus/multilanguage_text.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "play/game_controller.h"
#include "play/spawn_controller.h"
#include "play/spiders_controller.h"

namespace gamescene {

namespace {

// The engine's context slot for the parts of the game scene it built last.
struct BuiltParts {
    GameSceneParts parts;
};

// A spider's start height in its frame is half a column plus 628; the frame is raised so that the highest
// stop is the middle of the top row and the lowest the middle of the bottom row, with the start out of sight
// above.
constexpr float kSpiderFrameRaiseLocal =
    board::kBoardTopLocal - board::kTileLocal * 0.5f - board::kTileLocal * 0.5f;

// The board, the spiders in the spawner's frame, and the camera on the board.
void buildPlayfield(qm::Engine& e, GameSceneParts& parts) {
    board::BoardRefs b = board::buildBoardForCurrentLevel(e, nullptr);
    parts.boardRoot = b.root;
    parts.spawner = qm::Handle<qm::GameObject>(b.spawner ? &b.spawner->gameObject() : nullptr);
    if (SpawnController* spawner = b.spawner.get()) {
        qm::GameObject& frame = e.createObject("Spiders", b.root.get());
        const qm::Transform& st = spawner->transform();
        frame.transform().localScale = st.localScale;
        frame.transform().localPosition =
            st.localPosition + qm::Vec2{0.0f, kSpiderFrameRaiseLocal} * st.localScale.y;
        const board::TileTemplates& tiles = levels::engineTileTemplates(e);
        const qm::GameObject* tile = tiles.find("Red");
        parts.spiders = qm::Handle<SpidersController>(&buildSpiders(e, frame, tile, tile));
    }
    if (qm::Camera* camera = parts.camera.get()) board::frameCamera(*camera, b);
    if (GameController* gc = parts.controller.get()) gc->transform().localPosition = b.worldRect.center();
}

// Every scene carries the single instances' objects; a copy made while an instance lives removes itself.
void singletons(qm::Engine& e) {
    e.createObject("EstadoJuego").addComponent<EstadoJuego>();
    kit::soundManagerObject(e);
    std::string error;
    if (!levels::ensureCatalogue(e, error)) qm::debuglog::write("GameScene: " + error);
    ads::rewardedVideoObject(e);
}

// The level chooser of the tools: picks the level, and rebuilds the board when the game scene was built for
// another column count (the board is laid out for the level when the scene is built).
bool chooseLevelAndBoard(qm::Engine& engine, int world, int level) {
    std::string error;
    LevelController* catalogue = levels::ensureCatalogue(engine, error);
    Level* chosen = nullptr;
    if (catalogue)
        for (Level& l : catalogue->levels)
            if (l.numWorld == world && l.numLevel == level && !chosen) chosen = &l;
    if (!chosen) {
        qm::debuglog::write("GameScene: level " + std::to_string(world) + "-" + std::to_string(level) +
                            " cannot be chosen" + (error.empty() ? "" : ": " + error));
        return false;
    }
    catalogue->actualLevel = chosen;
    if (engine.activeSceneName() != kSceneName) return true;
    GameSceneParts parts = findParts(engine);
    qm::GameObject* root = parts.boardRoot.get();
    if (root && parts.boardColumns != chosen->numColumns) {
        engine.destroyImmediate(root);
        buildPlayfield(engine, parts);
        parts.boardColumns = chosen->numColumns;
        rememberParts(engine, parts);
    }
    return true;
}

}  // namespace

void rememberParts(qm::Engine& engine, const GameSceneParts& parts) {
    engine.context().emplace<BuiltParts>().parts = parts;
}

GameSceneParts findParts(qm::Engine& engine) {
    const BuiltParts* built = engine.context().find<BuiltParts>();
    return built ? built->parts : GameSceneParts{};
}

void buildGameScene(qm::Engine& engine, qm::Scene& scene) {
    singletons(engine);
    GameSceneParts parts = buildLevelInterface(engine);
    buildNavigation(engine, parts);
    buildPlayfield(engine, parts);
    if (GameController* gc = parts.controller.get()) powerupbar::buildPowerUps(engine, *gc);
    const guide::GuideParts guideParts = guide::buildGuide(engine);
    if (UIButtons* buttons = parts.buttons.get())
        if (auto* endControls = buttons->gameObject().getComponent<EndOfLevelControls>())
            if (qm::Button* open = guideParts.openGeneral.get())
                endControls->guideButton = qm::Handle<qm::GameObject>(&open->gameObject());
    const LevelController* catalogue = LevelController::levelController.get();
    parts.boardColumns = catalogue && catalogue->actualLevel ? catalogue->actualLevel->numColumns : 3;
    rememberParts(engine, parts);
    // The keyboard's and gamepads' focus reaches the tiles and spiders, and the power-up keys the bar.
    engine.createObject("TileFocus").addComponent<TileFocus>();
    // Wording in the player's language, in place before the controller reads the level indicator's caption.
    engine.createObject("LanguageController").addComponent<LanguageController>().multilanguageTexts =
        bindSceneTexts(scene, loadSceneTexts(kSceneName));
}

void registerGameScene(qm::Engine& engine) {
    engine.registerScene(std::string(kSceneName), buildGameScene);
    scenes::setLevelChooser(chooseLevelAndBoard);
}

}  // namespace gamescene
