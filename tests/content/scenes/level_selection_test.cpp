// The level map scene as built: the places its components count on, where each world comes into view, and
// the map played through the screen with taps, from the first run to a won final level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/kit/locked_answer.h"
#include "content/kit/media.h"
#include "content/levels/catalogue_install.h"
#include "content/scenes/level_selection_names.h"
#include "content/scenes/level_selection_scene.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/ctrl_selector_mundo.h"
#include "menus/language_controller.h"
#include "menus/multilanguage_text.h"
#include "menus/ui_buttons.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;
namespace lm = scenes::levelmap;

// Builds the real level map from a catalogue and a saved state that each test arranges, then
// checks its object tree or plays it with taps and drags at screen positions. A test calls boot
// first, then shapes the data with withWorlds and saved where it needs to, and calls openMap last,
// because the map is dressed from that data as it loads. Time is then run on so that fades and
// panel animations finish before the next tap. Many lookups go by index, using the same constants
// that the scene's components count with, so the order of objects in the scene is part of what is
// tested.
constexpr const char* kStrip = "Map/Worlds/Strip";

class LevelSelection : public qmtest::EngineTest {
  protected:
    // The holders and the call record are static, so they would otherwise carry one test's
    // progress and catalogue into the next.
    ~LevelSelection() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
        UIButtons::levelInfoCalls = {};
    }

    // The game's scenes with a stand-in game scene (the map only loads it), the saved state loaded from an
    // empty data folder (a first run) and the shipped catalogue in its holder, as the game has them when the
    // main menu opens.
    void boot(const char* language = "en") {
        // Cleared here as well as in the destructor, since a test may boot more than once in its
        // lifetime.
        UIButtons::levelInfoCalls = {};
        // English is taken as what the fixture's own services already give, so they are replaced
        // only for another language. app owns the new ones while the engine works with a plain
        // pointer, so app has to stay alive as long as the engine uses them.
        if (std::string(language) != "en") {
            app = std::make_unique<qm::FixedAppServices>(folder.str(), language);
            engine->setServices({&analytics, app.get()});
        }
        scenes::registerScenes(*engine);
        // An empty scene is enough: the tests check that Play arrives there and with which level,
        // not what is built.
        engine->registerScene("GameScene", [](qm::Engine&, qm::Scene&) {});
        // Makes the two objects the map expects to find already alive, the saved state and the
        // sound manager, without going through the main menu.
        engine->registerScene("Boot", [](qm::Engine& e, qm::Scene&) {
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
            kit::soundManagerObject(e);
        });
        std::string error;
        catalogue = levels::ensureCatalogue(*engine, error);
        ASSERT_NE(catalogue, nullptr) << error;
        engine->loadSceneNow("Boot");
        driver->frame();
        ASSERT_NE(EstadoJuego::estadoJuego.get(), nullptr);
    }

    // The catalogue with `worlds` worlds: world 1 as shipped, the others copies of it.
    void withWorlds(int worlds) {
        std::vector<Level> all;
        for (const Level& l : catalogue->levels)
            if (l.numWorld == 1) all.push_back(l);
        // Taken before the loop, because all grows while it is being copied from. With worlds = 3,
        // the outer loop runs for w = 2 and w = 3 and each pass appends the first perWorld entries
        // again under the new world number.
        const size_t perWorld = all.size();
        for (int w = 2; w <= worlds; ++w)
            for (size_t i = 0; i < perWorld; ++i) {
                Level copy = all[i];
                copy.numWorld = w;
                all.push_back(copy);
            }
        // actualLevel may point into the list that is about to be replaced, so it is cleared
        // before the old entries go.
        catalogue->actualLevel = nullptr;
        catalogue->levels = std::move(all);
    }

    // Saved progress: the first `count` levels in play order, each with `stars`.
    void saved(int count, int stars) {
        EstadoJuego& st = *EstadoJuego::estadoJuego;
        // Replaces the saved progress instead of adding to it, so a second call in the same test
        // starts from nothing.
        st.levels.clear();
        // Worlds have 30 levels and both numbers count from 1: i = 29 gives world 1 level 30, and
        // i = 30 gives 30 / 30 + 1 = world 2 and 30 % 30 + 1 = level 1.
        for (int i = 0; i < count; ++i) st.levels.emplace_back(i / 30 + 1, i % 30 + 1, stars);
    }

    // Needs boot first. A second call loads the map afresh with the data as it is by then, so
    // objects looked up before it belong to the old map and have to be looked up again.
    void openMap() {
        engine->loadSceneNow(scenes::kLevelSelection);
        driver->frames(2);
    }

    GameObject* find(const std::string& path) {
        const size_t slash = path.find('/');
        // The first part names a root of the active scene and the rest is a path below it. Without
        // a slash the whole text is the root's name, and the root itself is returned. An absent
        // root gives null.
        GameObject* root = engine->activeScene().findRoot(path.substr(0, slash));
        return root && slash != std::string::npos ? root->find(path.substr(slash + 1)) : root;
    }
    GameObject& at(const std::string& path) {
        GameObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        // A missing object is recorded as a failure, but a reference still has to be returned, so
        // the scene's first root stands in. Checks that follow may then fail as well; the first
        // message, with the path, is the one that counts.
        return o ? *o : *engine->activeScene().roots().front();
    }
    GameObject& page(int w) { return at(std::string(kStrip) + "/World" + std::to_string(w)); }
    // w and n count from 1, as in the objects' names, and must name a button the map has built;
    // with withWorlds, that depends on how many worlds were asked for.
    qm::Button& levelButton(int w, int n) {
        return *page(w).find(scenes::levelmap::kLevelButton + std::to_string(n))->getComponent<qm::Button>();
    }
    std::vector<qm::UiImage*> images(const GameObject& o) {
        std::vector<qm::UiImage*> out;
        // The true takes in inactive objects too. The star markers are mostly hidden, and leaving
        // them out would shift the indices that the tests and the constants rely on.
        o.getComponentsInChildren(out, true);
        return out;
    }
    std::vector<qm::UiText*> texts(const GameObject& o) {
        std::vector<qm::UiText*> out;
        o.getComponentsInChildren(out, true);
        return out;
    }
    // The index of the one star marker shown (1 to 4), 0 when none is, -1 when more than one is.
    int markerShown(const qm::Button& b) {
        const auto imgs = images(b.gameObject());
        int shown = 0;
        // The search starts past the button's other images. Once a marker is found, a second one
        // turns the result to -1, and as -1 is also non-zero it stays so for a third. Markers at 1
        // and 3 both active give 1, then -1; index 3 alone gives 3.
        for (size_t i = lm::kFirstStarMarker; i < imgs.size(); ++i)
            if (imgs[i]->gameObject().activeSelf()) shown = shown ? -1 : static_cast<int>(i);
        return shown;
    }

    static qm::Vec2 centre(const GameObject& o) {
        qm::Vec2 c[4];
        o.getComponent<qm::RectTransform>()->worldCorners(c);
        // Corners 0 and 2 are opposite each other, so their mean is the middle, whatever the
        // object's pivot: (0, 0) and (200, 100) give (100, 50).
        return (c[0] + c[2]) * 0.5f;
    }
    // Taps a point on the screen, not the object, so anything lying over it takes the tap, just as
    // it would for a player.
    void tap(const GameObject& o) { driver->tapAt(centre(o)); }
    void tap(const std::string& path) { tap(at(path)); }

    GameObject& infoPanel() { return at("Panels/PanelInfoSelectedLevel"); }
    GameObject& finalPanel() { return at("Panels/PanelInfoFinalLevel"); }
    CtrlSelectorMundo& selector() { return *at("Map/Worlds").getComponent<CtrlSelectorMundo>(); }
    float stripX() { return at(kStrip).transform().localPosition.x; }

    LevelController* catalogue = nullptr;
};

// --- the places the components count

TEST_F(LevelSelection, PlayOnTheMenuFindsTheMapRegistered) {
    boot();
    EXPECT_TRUE(engine->hasScene("LevelSelection"));
    engine->loadSceneNow(scenes::kMainScene);
    driver->frame();
    GameObject* play = engine->findByName(scenes::levelmap::kPlayButton);
    ASSERT_NE(play, nullptr);
    tap(*play);
    // Long enough for the menu to fade out and the map to load.
    driver->runFor(3.0f);
    EXPECT_EQ(engine->activeSceneName(), "LevelSelection");
}

// The map's components find many of their parts by position among children, images or texts. This
// test ties each such index to a name, a sprite or a text, so an object added or moved in the
// scene fails here before it makes a component pick the wrong one.
TEST_F(LevelSelection, EveryWorldPageHoldsThePlacesTheMapsComponentsCount) {
    boot();
    // Stretches the catalogue to as many worlds as the map has room for, so that each page exists
    // and can be checked.
    withWorlds(lm::kMaxWorlds);
    openMap();

    GameObject& strip = at(kStrip);
    ASSERT_EQ(strip.childCount(), static_cast<size_t>(lm::kMaxWorlds))
        << "the carousel counts the strip's children";
    for (int w = 1; w <= lm::kMaxWorlds; ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        GameObject& world = *strip.child(static_cast<size_t>(w - 1));
        EXPECT_EQ(world.name, "World" + std::to_string(w));
        EXPECT_EQ(world.tag, "World");
        std::vector<qm::Button*> buttons;
        world.getComponentsInChildren(buttons);
        ASSERT_EQ(buttons.size(), static_cast<size_t>(lm::kButtonsPerWorld));
        for (int n = 1; n <= lm::kButtonsPerWorld; ++n) {
            SCOPED_TRACE("level " + std::to_string(n));
            GameObject* b = world.find(scenes::levelmap::kLevelButton + std::to_string(n));
            ASSERT_NE(b, nullptr);
            ASSERT_NE(b->getComponent<qm::Button>(), nullptr);
            const auto imgs = images(*b);
            ASSERT_FALSE(imgs.empty());
            EXPECT_EQ(&imgs[lm::kButtonBackground]->gameObject(), b)
                << "the background is the button's own image";
            // Authored as the locked look: on a first run only the very first button is dressed otherwise.
            if (w > 1 || n > 1) {
                EXPECT_EQ(imgs[lm::kButtonBackground]->sprite, kit::uiSprite("LevelButtonLocked"));
            }
            // Levels before the last carry four star markers after their other images, where
            // marker s is Rank followed by s, so Rank0 stands at kFirstStarMarker and Rank3 three
            // places on. The exact image count also catches a stray image added to the button. The
            // last level has a caged knight in their place.
            if (n < lm::kButtonsPerWorld) {
                ASSERT_EQ(imgs.size(), lm::kFirstStarMarker + 4);
                for (int s = 0; s <= 3; ++s) {
                    const GameObject& marker =
                        imgs[lm::kFirstStarMarker + static_cast<size_t>(s)]->gameObject();
                    EXPECT_EQ(marker.name, "Rank" + std::to_string(s));
                    EXPECT_EQ(imgs[lm::kFirstStarMarker + static_cast<size_t>(s)]->sprite,
                              kit::uiSprite("Rank" + std::to_string(s)));
                }
            } else {
                const GameObject* knight = b->child(lm::kFinalButtonKnight);
                ASSERT_NE(knight, nullptr);
                const auto* anim = knight->getComponent<qm::Animation>();
                ASSERT_NE(anim, nullptr);
                EXPECT_TRUE(anim->hasState("KnightFree" + std::to_string(w)));
                EXPECT_EQ(images(*knight).front()->sprite,
                          kit::uiSprite("Knight" + std::to_string(w) + "Caged"));
            }
            const auto labels = texts(*b);
            ASSERT_FALSE(labels.empty());
            // The number is the last text in the button, so a text added after it would be taken
            // for the label.
            EXPECT_EQ(labels.back()->text, std::to_string(n));
        }
    }

    // The regular info panel.
    GameObject& info = infoPanel();
    EXPECT_FALSE(info.activeSelf());
    GameObject* window = info.child(lm::kInfoWindow);
    ASSERT_NE(window, nullptr);
    // The authored count is a baseline: a star display is added past it for a level already won,
    // and other tests tell its presence by comparing the count with this number.
    EXPECT_EQ(window->childCount(), lm::kInfoAuthoredChildren);
    const auto infoTexts = texts(info);
    ASSERT_GT(infoTexts.size(), lm::kInfoTitleText);
    EXPECT_EQ(infoTexts[lm::kInfoTitleText]->gameObject().name, "Title");
    EXPECT_EQ(infoTexts[lm::kInfoTitleText]->text, "Level");
    const auto* grid = info.getComponentInChildren<qm::GridLayout>(true);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(&grid->gameObject(), window->child(lm::kInfoGoalsGrid));
    EXPECT_EQ(grid->gameObject().childCount(), 0u) << "every child of the grid is a goal entry";
    EXPECT_EQ(window->child(lm::kInfoPlayButton)->name, scenes::levelmap::kPlayButton);
    EXPECT_EQ(window->child(lm::kInfoCloseButton)->name, scenes::levelmap::kCloseButton);
    EXPECT_TRUE(info.getComponent<qm::Animation>()->hasState("PanelInfoLevelOn 0"));

    // The final info panel.
    GameObject& fin = finalPanel();
    EXPECT_FALSE(fin.activeSelf());
    GameObject* holder = fin.child(lm::kFinalWindow);
    ASSERT_NE(holder, nullptr);
    ASSERT_GT(holder->childCount(), lm::kFinalFirstCharacter + 3);
    EXPECT_EQ(holder->child(lm::kFinalPlayButton)->name, scenes::levelmap::kPlayButton);
    EXPECT_NE(holder->child(lm::kFinalPlayButton)->getComponent<qm::Button>(), nullptr);
    for (int w = 1; w <= lm::kMaxWorlds; ++w) {
        // The characters stand side by side in world order: world 1 is at kFinalFirstCharacter
        // itself and world 4 three places further, which is why the child count was checked
        // against kFinalFirstCharacter + 3.
        const GameObject* character = holder->child(lm::kFinalFirstCharacter - 1 + static_cast<size_t>(w));
        EXPECT_EQ(character->name, "Character" + std::to_string(w));
        EXPECT_TRUE(character->getComponent<qm::Animation>()->hasState("KnightFree" + std::to_string(w)));
    }
    const auto finalTexts = texts(fin);
    ASSERT_GT(finalTexts.size(), lm::kFinalCountText);
    EXPECT_EQ(finalTexts[lm::kFinalTitleText]->text, "Level");
    EXPECT_EQ(finalTexts[lm::kFinalCountText]->gameObject().name, "Count");

    // The wiring of the three components and the holder.
    UIButtons& nav = *at("Interface").getComponent<UIButtons>();
    EXPECT_EQ(nav.panelInfoSelectedLevel.get(), &info);
    EXPECT_EQ(nav.panelInfoFinalLevel.get(), &fin);
    const char* canvases[] = {"Map", "Interface", "Panels"};
    // In the same order as the canvases above, as the loop pairs them by index.
    const qm::Handle<qm::UiImage>* fades[] = {&nav.panelFadeLoad, &nav.panelFadeLoad2, &nav.panelFadeLoad3};
    for (int i = 0; i < 3; ++i) {
        GameObject& canvas = at(canvases[i]);
        ASSERT_TRUE(*fades[i]) << canvases[i];
        EXPECT_EQ(&(*fades[i])->gameObject(), canvas.child(canvas.childCount() - 1))
            << "each fade panel is the last of its canvas";
    }
    // The order is map, then interface, then panels, so an open panel lies over the navigation
    // buttons and those lie over the pages.
    EXPECT_GT(at("Panels").getComponent<qm::UiCanvas>()->sortingOrder,
              at("Interface").getComponent<qm::UiCanvas>()->sortingOrder);
    EXPECT_GT(at("Interface").getComponent<qm::UiCanvas>()->sortingOrder,
              at("Map").getComponent<qm::UiCanvas>()->sortingOrder);

    CtrlSelectorMundo& c = selector();
    EXPECT_EQ(c.gridWorlds.get(), &strip);
    EXPECT_EQ(c.buttonNext->name, scenes::levelmap::kButtonNext);
    EXPECT_EQ(c.buttonPrev->name, scenes::levelmap::kButtonPrev);
    // A search through children also takes in the object it starts from, so an image here could be
    // counted as one more indicator; the size below allows exactly one per world.
    EXPECT_EQ(c.gridIndicadores->getComponent<qm::UiImage>(), nullptr)
        << "the indicators' parent has no image";
    EXPECT_EQ(c.indicadores.size(), static_cast<size_t>(lm::kMaxWorlds));

    LevelController& lc = *LevelController::levelController;
    for (const auto* star : {&lc.prefabStar1, &lc.prefabStar2, &lc.prefabStar3}) EXPECT_TRUE(*star);
    EXPECT_EQ(lc.spriteGreen, kit::uiSprite("LevelButtonDone"));
    EXPECT_EQ(lc.spriteRed, kit::uiSprite("LevelButtonNext"));
    EXPECT_TRUE(lc.superMario);

    // With every world there, every entry of the scene's wording found its widget.
    EXPECT_EQ(logCount("texts: no text widget"), 0);
    // The number of texts bound in the scene has to equal the number of entries in its wording,
    // which catches an entry lost on the way even when nothing was logged.
    EXPECT_EQ(at("LanguageController").getComponent<LanguageController>()->multilanguageTexts.size(),
              loadSceneTexts(scenes::kLevelSelection).size());
}

// Each of the carousel's strip positions puts its world's page exactly over the screen, and every button of
// the world in view can be tapped where it is drawn.
TEST_F(LevelSelection, EachStripPositionCentresItsWorldAndItsButtonsTakeTaps) {
    boot();
    withWorlds(lm::kMaxWorlds + 1);  // a fifth world has no page
    openMap();
    ASSERT_EQ(at(kStrip).childCount(), static_cast<size_t>(lm::kMaxWorlds));
    driver->runFor(0.5f);
    for (int w = 1; w <= lm::kMaxWorlds; ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        // Puts the strip straight at the place the carousel works out for the world, so the
        // position is tested apart from the movement that leads there.
        at(kStrip).getComponent<qm::RectTransform>()->anchoredPosition.x = selector().positionOfWorld(w);
        engine->interfaceChanged();  // moved outside a frame
        qm::Vec2 corners[4];
        page(w).getComponent<qm::RectTransform>()->worldCorners(corners);
        // Corner 0 must sit at the canvas's origin and corner 2 at its full width and height; a
        // page that is off by more than half a unit would show a strip of its neighbour or be cut.
        EXPECT_NEAR(corners[0].x, 0.0f, 0.5f);
        EXPECT_NEAR(corners[2].x, qm::kCanvasWidth, 0.5f);
        EXPECT_NEAR(corners[0].y, 0.0f, 0.5f);
        EXPECT_NEAR(corners[2].y, qm::kCanvasHeight, 0.5f);
        for (int n = 1; n <= lm::kButtonsPerWorld; ++n) {
            const GameObject& b = levelButton(w, n).gameObject();
            qm::Vec2 c[4];
            b.getComponent<qm::RectTransform>()->worldCorners(c);
            EXPECT_TRUE(c[0].x > 0 && c[0].y > 0 && c[2].x < qm::kCanvasWidth && c[2].y < qm::kCanvasHeight)
                << "level " << n << " is on the screen";
            const GameObject* hit = engine->hitTest(centre(b));
            bool onButton = false;
            // The hit may be a child of the button, such as its number, so the parents are
            // followed upwards until the button turns up. With no hit at all the loop doesn't run,
            // and the check fails naming "nothing".
            for (const GameObject* o = hit; o; o = o->parent()) onButton = onButton || o == &b;
            EXPECT_TRUE(onButton) << "level " << n << " is covered by " << (hit ? hit->name : "nothing");
        }
    }
}

// --- the map played with taps

TEST_F(LevelSelection, FirstRunOpensTheFirstLevelAndPlaysIt) {
    boot();
    openMap();
    const LevelController& lc = *LevelController::levelController;
    qm::Button& first = levelButton(1, 1);
    qm::Button& second = levelButton(1, 2);
    EXPECT_TRUE(first.interactable());
    EXPECT_EQ(images(first.gameObject())[lm::kButtonBackground]->sprite, lc.spriteRed);
    EXPECT_FALSE(second.interactable());
    EXPECT_EQ(images(second.gameObject())[lm::kButtonBackground]->sprite, kit::uiSprite("LevelButtonLocked"));
    EXPECT_EQ(second.stateTint(), qm::Color::white()) << "a locked button keeps its authored look";
    // Stops before the last level, which has no star markers to read.
    for (int n = 1; n < lm::kButtonsPerWorld; ++n) EXPECT_EQ(markerShown(levelButton(1, n)), 0) << n;
    driver->runFor(1.2f);  // the fade panels clear

    tap(second.gameObject());
    driver->runFor(0.5f);
    EXPECT_FALSE(infoPanel().activeSelf()) << "a locked level opens nothing";

    tap(first.gameObject());
    driver->runFor(0.5f);
    ASSERT_TRUE(infoPanel().activeSelf());
    // A reference to the catalogue's own entry. It stays valid after the map is left, and the last
    // check uses its address to show that Play hands on this very level and not an equal one.
    const Level& level = *lc.actualLevel;
    EXPECT_EQ(level.numWorld, 1);
    EXPECT_EQ(level.numLevel, 1);
    GameObject& window = *infoPanel().child(lm::kInfoWindow);
    EXPECT_EQ(texts(infoPanel())[lm::kInfoTitleText]->text, "Level 1");
    EXPECT_EQ(window.childCount(), lm::kInfoAuthoredChildren) << "no star display for a level never won";
    GameObject& grid = *window.child(lm::kInfoGoalsGrid);
    // One entry in the grid for each goal of the level, in the same order, each showing the number
    // of taps the goal asks for.
    ASSERT_EQ(grid.childCount(), level.goals.size());
    for (size_t i = 0; i < level.goals.size(); ++i)
        EXPECT_EQ(texts(*grid.child(i)).front()->text, std::to_string(level.goals[i].numTaps));

    tap(*window.child(lm::kInfoPlayButton));
    driver->runFor(2.5f);
    EXPECT_EQ(engine->activeSceneName(), "GameScene");
    EXPECT_EQ(LevelController::levelController->actualLevel, &level);
}

// A locked level and a final's greyed Play answer a tap: the button wobbles and one line says what opens it,
// in the player's language; an open button shows no line.
TEST_F(LevelSelection, LockedThingsAnswerATapWithAShakeAndOneLine) {
    // The expected wording is written out in full for each language, so a changed or missing
    // translation shows up as a different text.
    struct Case {
        const char* language;
        const char* winFirst;
        const char* moreStars;
    };
    for (const Case c : {Case{"en", "Win level 1-3 first", "Collect 60 stars: replay levels for more"},
                         Case{"es", "Gana antes el nivel 1-3", "Reúne 60 estrellas: repite niveles para conseguir más"}}) {
        SCOPED_TRACE(c.language);
        boot(c.language);
        // Levels 1 and 2 are won both in the catalogue and in the save, which makes 1-3 the first
        // level still to win. That is the level the line has to name, even when the tapped one is
        // 1-5.
        for (int n = 1; n <= 2; ++n) catalogue->levels[static_cast<size_t>(n - 1)].setStatus(3);
        EstadoJuego::estadoJuego->levels = {{1, 1, 3}, {1, 2, 3}};
        openMap();
        driver->runFor(1.2f);
        GameObject* canvas = engine->activeScene().findRoot(scenes::levelmap::kLockedCanvas);
        ASSERT_NE(canvas, nullptr);
        GameObject* line = canvas->find(scenes::levelmap::kLockedLine);
        ASSERT_NE(line, nullptr);
        tap(levelButton(1, 3).gameObject());  // open: no answer
        driver->frame();
        EXPECT_FALSE(line->activeSelf());
        driver->runFor(1.0f);
        // The tap on the open level brought up its info panel. It has to be closed and gone before
        // the next tap, or the panel would be in the way of the buttons beneath it.
        tap(*infoPanel().child(lm::kInfoWindow)->find(scenes::levelmap::kCloseButton));
        driver->runFor(1.0f);

        qm::Button& locked = levelButton(1, 5);
        tap(locked.gameObject());
        // Short enough to look while the shake is still under way; once it has ended the rotation
        // must be back at exactly 0.
        driver->runFor(0.1f);
        ASSERT_TRUE(line->activeSelf());
        EXPECT_EQ(line->getComponentInChildren<qm::UiText>()->text, c.winFirst);
        EXPECT_NE(locked.gameObject().transform().localRotationDeg, 0.0f) << "it shakes";
        driver->runFor(kit::LockedLine::kShownSec);
        EXPECT_FALSE(line->activeSelf()) << "a moment later the line goes";
        EXPECT_EQ(locked.gameObject().transform().localRotationDeg, 0.0f);

        // Every level before the final won with one star: 29 of the 60 stars its Play needs.
        EstadoJuego::estadoJuego->levels.clear();
        for (int n = 1; n < lm::kButtonsPerWorld; ++n) EstadoJuego::estadoJuego->levels.push_back({1, n, 1});
        openMap();
        driver->runFor(1.2f);
        // openMap has built a new map, so the line is looked up again; the earlier pointer belongs
        // to the previous one.
        line = engine->activeScene().findRoot(scenes::levelmap::kLockedCanvas)->find(scenes::levelmap::kLockedLine);
        // The final level's button can be tapped because the 29 before it are won. The stars are
        // asked for later, by the Play button inside its panel.
        tap(levelButton(1, lm::kButtonsPerWorld).gameObject());  // the final's panel, its Play greyed
        driver->runFor(1.0f);
        ASSERT_TRUE(finalPanel().activeSelf());
        GameObject* play = finalPanel().child(lm::kFinalWindow)->child(lm::kFinalPlayButton);
        ASSERT_FALSE(play->getComponent<qm::Button>()->interactable());
        // Play is not interactable here, yet the tap on it still has to be answered with the line.
        tap(*play);
        driver->frame();
        ASSERT_TRUE(line->activeSelf()) << "over the panel";
        EXPECT_EQ(line->getComponentInChildren<qm::UiText>()->text, c.moreStars);
        // The fixture's destructor runs once, after both languages, so the holders are emptied
        // here for the second boot to start from a first run again.
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
}

TEST_F(LevelSelection, ASavedTwoStarWinShowsGreenWithItsMarkerAndItsPanelShowsTheStars) {
    boot();
    saved(1, 2);
    openMap();
    const LevelController& lc = *LevelController::levelController;
    qm::Button& won = levelButton(1, 1);
    EXPECT_EQ(images(won.gameObject())[lm::kButtonBackground]->sprite, lc.spriteGreen);
    // Markers run from zero stars upwards, so two stars is two places past the first marker.
    EXPECT_EQ(markerShown(won), static_cast<int>(lm::kFirstStarMarker) + 2);
    EXPECT_EQ(images(levelButton(1, 2).gameObject())[lm::kButtonBackground]->sprite, lc.spriteRed);
    EXPECT_TRUE(levelButton(1, 2).interactable());
    EXPECT_FALSE(levelButton(1, 3).interactable());
    driver->runFor(1.2f);

    tap(won.gameObject());
    driver->runFor(0.5f);
    GameObject& window = *infoPanel().child(lm::kInfoWindow);
    // One more child than was authored, and it is appended, so the star display sits at index
    // kInfoAuthoredChildren.
    ASSERT_EQ(window.childCount(), lm::kInfoAuthoredChildren + 1);
    EXPECT_EQ(images(*window.child(lm::kInfoAuthoredChildren)).front()->sprite, kit::uiSprite("Rank2"));

    // Closing takes the star display and the goals away, so the next panel shows only its own.
    tap(*window.child(lm::kInfoCloseButton));
    // The star display and the goals are checked after the closing has run its course, not
    // straight after the tap.
    driver->runFor(1.2f);
    EXPECT_FALSE(infoPanel().activeSelf());
    EXPECT_EQ(window.childCount(), lm::kInfoAuthoredChildren);
    EXPECT_EQ(window.child(lm::kInfoGoalsGrid)->childCount(), 0u);
    tap(levelButton(1, 2).gameObject());
    driver->runFor(0.5f);
    // Level 2 has not been won, so no star display is due. One left over from level 1 would show
    // up as an extra child.
    EXPECT_EQ(window.childCount(), lm::kInfoAuthoredChildren);
    EXPECT_EQ(texts(infoPanel())[lm::kInfoTitleText]->text, "Level 2");
}

TEST_F(LevelSelection, TheFinalLevelOpensOnlyWithEnoughStarsAndItsKnightGoesFreeOnceWon) {
    boot();
    saved(29, 2);  // 58 stars: two short of world 1's 60
    openMap();
    driver->runFor(1.2f);
    qm::Button& final = levelButton(1, 30);
    // The button and its Play have separate conditions: the button opens once the 29 levels before
    // it are won, while Play also needs the stars. This is why a greyed Play can be seen at all.
    ASSERT_TRUE(final.interactable());
    tap(final.gameObject());
    driver->runFor(0.5f);
    ASSERT_TRUE(finalPanel().activeSelf());
    GameObject& window = *finalPanel().child(lm::kFinalWindow);
    qm::UiText& count = *texts(finalPanel())[lm::kFinalCountText];
    EXPECT_EQ(count.text, "58/60");
    EXPECT_EQ(count.color, (qm::Color{1, 0, 0, 1}));
    EXPECT_FALSE(window.child(lm::kFinalPlayButton)->getComponent<qm::Button>()->interactable());
    EXPECT_TRUE(window.child(lm::kFinalFirstCharacter)->activeSelf()) << "world 1's knight";
    EXPECT_EQ(texts(finalPanel())[lm::kFinalTitleText]->text, "Level 30");
    tap(*window.child(lm::kFinalCloseButton));
    driver->runFor(1.0f);
    EXPECT_FALSE(finalPanel().activeSelf());

    // 30 levels with 3 stars each make 90, which is over the 60 needed and includes the final
    // itself, so Play opens and the knight is free.
    saved(30, 3);
    openMap();
    GameObject& knight = *levelButton(1, 30).gameObject().child(lm::kFinalButtonKnight);
    driver->runFor(1.2f);
    EXPECT_FALSE(knight.find("Caged")->activeSelf());
    EXPECT_TRUE(knight.find("Free")->activeSelf()) << "the map's knight of a won final level is free";
    tap(levelButton(1, 30).gameObject());
    driver->runFor(0.8f);
    // Taken again from the new map; window above belongs to the one that was open before the
    // second openMap.
    GameObject& window2 = *finalPanel().child(lm::kFinalWindow);
    EXPECT_EQ(texts(finalPanel())[lm::kFinalCountText]->text, "90/60");
    GameObject& character = *window2.child(lm::kFinalFirstCharacter);
    EXPECT_TRUE(character.find("Free")->activeSelf());
    qm::Button& play = *window2.child(lm::kFinalPlayButton)->getComponent<qm::Button>();
    ASSERT_TRUE(play.interactable());
    tap(play.gameObject());
    driver->runFor(2.5f);
    EXPECT_EQ(engine->activeSceneName(), "GameScene");
    EXPECT_EQ(LevelController::levelController->actualLevel->numLevel, 30);
}

TEST_F(LevelSelection, NextAndSwipesMoveBetweenWorlds) {
    boot();
    // Two worlds are the smallest case that shows both ends: Next must hide on the last world and
    // Prev on the first.
    withWorlds(2);
    openMap();
    driver->runFor(1.2f);
    CtrlSelectorMundo& c = selector();
    GameObject& next = at("Interface/ButtonNext");
    GameObject& prev = at("Interface/ButtonPrev");
    EXPECT_TRUE(next.activeSelf());
    EXPECT_FALSE(prev.activeSelf());
    EXPECT_FLOAT_EQ(stripX(), c.positionOfWorld(1));

    tap(next);
    driver->runFor(1.0f);
    EXPECT_FLOAT_EQ(stripX(), c.positionOfWorld(2));
    EXPECT_EQ(c.posicionActual, 2);
    // Worlds count from 1 and the indicators from 0, so world 2 is indicator 1. The others have to
    // go back to white.
    EXPECT_EQ(c.indicadores[1]->color, c.selected);
    EXPECT_EQ(c.indicadores[0]->color, qm::Color::white());
    EXPECT_FALSE(next.activeSelf());
    EXPECT_TRUE(prev.activeSelf());
    // Checks where the page really ends up on screen, besides the strip's own number.
    EXPECT_NEAR(centre(page(2)).x, qm::kCanvasWidth * 0.5f, 0.5f);

    // A swipe to the right brings world 1 back; one to the left goes to world 2 again. Both begin on a level
    // button.
    const qm::Vec2 from = centre(levelButton(2, 23).gameObject());
    // The strip follows the finger: moving it right uncovers the world on the left. Each drag
    // starts at the centre of a level button, so the press first lands on something that could
    // also take it as a tap.
    driver->drag(from, from + qm::Vec2{800.0f, 0.0f});
    driver->runFor(1.0f);
    EXPECT_FLOAT_EQ(stripX(), c.positionOfWorld(1));
    EXPECT_EQ(c.posicionActual, 1);
    const qm::Vec2 back = centre(levelButton(1, 2).gameObject());
    driver->drag(back, back - qm::Vec2{600.0f, 0.0f});
    driver->runFor(1.0f);
    EXPECT_FLOAT_EQ(stripX(), c.positionOfWorld(2));
    EXPECT_FALSE(infoPanel().activeSelf()) << "a swipe that began on a level button is no tap";
}

TEST_F(LevelSelection, TheMapOpensOnTheWorldOfTheProgressPoint) {
    boot();
    withWorlds(2);
    // 30 levels fill world 1 and the 31st is world 2 level 1, so 2-2 is next to play and the map
    // must open on page 2. The stars shown are the sum over both worlds, 31 * 3 = 93.
    saved(31, 3);  // world 1 done and the first level of world 2
    openMap();
    driver->runFor(1.5f);
    EXPECT_FLOAT_EQ(stripX(), selector().positionOfWorld(2));
    EXPECT_TRUE(levelButton(2, 2).interactable());
    EXPECT_EQ(images(levelButton(2, 2).gameObject())[lm::kButtonBackground]->sprite,
              LevelController::levelController->spriteRed);
    EXPECT_EQ(at("Interface/Stars/Count").getComponent<qm::UiText>()->text, "93");
}

TEST_F(LevelSelection, SpanishWordingAndTheMenuMusic) {
    boot("es");
    // The game's music was playing: the map turns to the menu's.
    SoundManager* sm = SoundManager::soundManager.get();
    ASSERT_NE(sm, nullptr);
    // Sets the game's music playing first, so the check below can't pass merely because the menu's
    // clip was there from the start.
    sm->playMusicInGame(0.1f);
    openMap();
    EXPECT_EQ(sm->sourceMusic->clip, sm->bgmInMain);
    EXPECT_TRUE(sm->sourceMusic->isPlaying());
    // Three texts with different origins are checked: a page's title, the panel's title with the
    // level number put in when it opens, and the label of a button.
    EXPECT_EQ(at(std::string(kStrip) + "/World1/Ribbon/Title").getComponent<qm::UiText>()->text, "Mundo 1");
    driver->runFor(1.2f);
    tap(levelButton(1, 1).gameObject());
    driver->runFor(0.5f);
    EXPECT_EQ(texts(infoPanel())[lm::kInfoTitleText]->text, "Nivel 1");
    EXPECT_EQ(at("Panels/PanelInfoSelectedLevel/Window/PlayButton/Text").getComponent<qm::UiText>()->text,
              "Jugar");
}

}  // namespace
