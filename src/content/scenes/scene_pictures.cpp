#include "content/scenes/scene_pictures.h"

#include <initializer_list>
#include <string>

#include "content/game_scene/game_scene.h"
#include "content/scenes/level_selection_scene.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/jobs/background_jobs.h"
#include "play/game_scene_places.h"

namespace scenes {
namespace {

using Kind = kit::PictureAsk::Kind;

void interfaceItems(std::vector<kit::PictureAsk>& out, std::initializer_list<const char*> names) {
    for (const char* n : names) out.push_back({Kind::Interface, n, 0, 1.0f});
}

// The world the level map opens on, and the one a level belongs to.
int mapWorld() {
    LevelController* catalogue = LevelController::levelController.get();
    if (!catalogue) return 1;
    const Level* first = firstUncompletedLevel(catalogue->levels);
    return first ? first->numWorld : places::kSceneWorlds;
}
int levelWorld() {
    const LevelController* catalogue = LevelController::levelController.get();
    const Level* level = catalogue ? catalogue->actualLevel : nullptr;
    return level ? level->numWorld : 1;
}

void numbered(std::vector<kit::PictureAsk>& out, const char* stem, int n) {
    if (n >= 1 && n <= places::kSceneWorlds) out.push_back({Kind::Interface, stem + std::to_string(n), 0, 1.0f});
}

std::vector<kit::PictureAsk> mainMenu() {
    std::vector<kit::PictureAsk> out;
    interfaceItems(out, {"MenuBackground", "Sun", "Cloud", "Character1", "Character1Blink", "Panel", "PanelInner",
                         "Ribbon", "ButtonGreen", "ButtonBlue", "ButtonRed", "ButtonYellow", "RoundButtonGreen",
                         "RoundButtonBlue", "RoundButtonRed", "RoundButtonYellow", "IconGear", "IconLock",
                         "IconMusicOn", "IconMusicOff", "IconSoundOn", "IconSoundOff", "IconRetry", "IconShop",
                         "IconVideo", "IconClose", "IconNext", "Coin", "SpinTicket", "BadgeAlert", "StarFull",
                         "Rank3", "PageDot", "PrizeWheel", "PrizeWheelFace", "WheelPointer", "TimeBarFrame",
                         "TimeBarFill", "ColorBomb", "CrossBomb", "MagicTouch", "FreezeTouch", "PromoMines",
                         "ParticleGlow", "ParticleStar"});
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        numbered(out, "Character", w);
        out.push_back({Kind::Interface, "Knight" + std::to_string(w) + "Free", 0, 1.0f});
    }
    out.push_back({Kind::Interface, "Knight1Caged", 0, 1.0f});
    // The two video screens' still cards and their play glyph, in the world (ten world units a screen high).
    constexpr float kCanvasPerWorld = qm::kCanvasHeight / 10.0f;
    for (const char* still : {"Background1", "Background3"})
        out.push_back({Kind::World, still, 256, 225.0f / kCanvasPerWorld});
    out.push_back({Kind::World, "IconPlay", 0, 110.0f / kCanvasPerWorld});
    return out;
}

std::vector<kit::PictureAsk> levelMap() {
    std::vector<kit::PictureAsk> out;
    interfaceItems(out, {"Panel", "PanelInner", "Ribbon", "ButtonGreen", "RoundButtonBlue", "RoundButtonRed",
                         "RoundButtonYellow", "IconBack", "IconHome", "IconClose", "IconNext", "Coin",
                         "LevelButtonDone", "LevelButtonNext", "LevelButtonLocked", "Rank0", "Rank1", "Rank2",
                         "Rank3", "StarFull", "PageDot", "ParticleGlow", "ParticleStar"});
    // Every world's mascot and knight (the pages and the final level's panel), and the backdrops of the page
    // it opens on and of its neighbours (the pages within half a screen of it).
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        numbered(out, "Character", w);
        out.push_back({Kind::Interface, "Knight" + std::to_string(w) + "Caged", 0, 1.0f});
        out.push_back({Kind::Interface, "Knight" + std::to_string(w) + "Free", 0, 1.0f});
    }
    const int w = mapWorld();
    for (int n : {w - 1, w, w + 1}) numbered(out, "Background", n);
    return out;
}

std::vector<kit::PictureAsk> gameScene() {
    std::vector<kit::PictureAsk> out;
    interfaceItems(out, {"BoardPanel", "Panel", "PanelInner", "Ribbon", "ButtonBlue", "ButtonGreen", "ButtonYellow",
                         "RoundButtonBlue", "RoundButtonGreen", "RoundButtonRed", "RoundButtonYellow", "IconClock",
                         "IconClose", "IconGear", "IconHand", "IconHelp", "IconHome", "IconLock", "IconMusicOff",
                         "IconMusicOn", "IconNext", "IconPause", "IconRetry", "IconSoundOff", "IconSoundOn",
                         "IconTick", "IconVideo", "BadgeAlert", "Coin", "MarkerSlot", "StarEmpty", "StarFull",
                         "Rank1", "Rank2", "Rank3", "TimeBarFill", "TimeBarFrame", "LevelButtonDone",
                         "LevelButtonNext", "PageDot", "ColorBomb", "CrossBomb", "ConeUp", "ConeRight", "ConeDown",
                         "ConeLeft", "MagicTouch", "MagicTouchArea", "FreezeTouch", "Spider", "SpiderDizzy",
                         "Cobweb1", "ParticleGlow", "ParticleSpark", "ParticleStar", "Red", "Yellow", "Green",
                         "Blue", "Purple", "Orange", "Box", "Cookie", "Ice", "IceCracked", "Rank0"});
    // Every world's character and knight (the level's own, and the end panels').
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        numbered(out, "Character", w);
        out.push_back({Kind::Interface, "Knight" + std::to_string(w) + "Caged", 0, 1.0f});
        out.push_back({Kind::Interface, "Knight" + std::to_string(w) + "Free", 0, 1.0f});
    }
    // World 1's backdrop is the base the other worlds' cover; the level's world shows its own.
    numbered(out, "Background", 1);
    numbered(out, "Background", levelWorld());
    // The power-up bar's bombs and cones, and the spiders' webs, in the world.
    out.push_back({Kind::World, "ColorBomb", 0, 0.85f});
    out.push_back({Kind::World, "CrossBomb", 0, 0.85f});
    for (const char* cone : {"ConeUp", "ConeRight", "ConeDown", "ConeLeft"}) out.push_back({Kind::World, cone, 0, 0.9f});
    for (const char* art : {"MagicTouchArea", "Cobweb1", "Cobweb2", "Spider"}) out.push_back({Kind::World, art, 0, 1.0f});
    return out;
}

// Drawn for the scene a change is going to; and those drawn for the scene now loaded.
std::vector<qm::SpriteRef>& heldAhead() {
    static std::vector<qm::SpriteRef> held;
    return held;
}
std::vector<qm::SpriteRef>& keptForScene() {
    static std::vector<qm::SpriteRef> kept;
    return kept;
}

}  // namespace

std::vector<kit::PictureAsk> scenePictures(std::string_view scene) {
    if (scene == kMainScene) return mainMenu();
    if (scene == kLevelSelection) return levelMap();
    if (scene == gamescene::kSceneName) return gameScene();
    return {};
}

void drawPicturesAhead(std::string_view scene) {
    // Headless runs draw no pictures: nothing to do ahead (and nothing kept past the engine that asked).
    if (!qm::mediaWanted()) return;
    for (const kit::PictureAsk& ask : scenePictures(scene))
        if (qm::SpriteRef sprite = kit::askFor(ask)) heldAhead().push_back(std::move(sprite));
}

void keepPicturesDrawnAheadForTheScene() {
    keptForScene() = std::move(heldAhead());
    heldAhead().clear();
}

}  // namespace scenes
