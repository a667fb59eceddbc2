// The back key has one meaning on every screen: one press backs out of the top thing shown, and only that.
// A table of every screen and panel of the game as it builds them: each row opens its screen, brings up what
// the row is about, presses the back key once and checks the one thing that happened (and that nothing
// under it acted).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bot/level_bot.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "content/game_scene/level_start.h"
#include "content/guide/guide_names.h"
#include "content/scenes/level_selection_names.h"
#include "content/scenes/main_scene_names.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/ui_buttons.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/button.h"
#include "play/game_controller.h"
#include "services/ads/ad_overlay_names.h"
#include "support/engine_fixture.h"
#include "support/guide_pages.h"

namespace {

using qm::GameObject;

// Puts the game's own scenes into one state after another on a headless driver, presses the back
// key once in each, and checks what that press did. The states are rows of a table, each pairing a
// set-up with a check; the fixture's helpers load a scene, play a level up to a wanted point, or
// look up what is on screen. The test's loop empties the static holders and restores the time
// scale, then runs bringUp, one press, one frame and expect. Rows share one engine and driver, so
// whatever that reset doesn't cover carries over from row to row.
class BackKey : public qmtest::EngineTest {
  public:
    // The base fixture is constructed first, so engine already exists when the physics member
    // attaches to it.
    BackKey() : physics(*engine) { scenes::registerScenes(*engine); }
    ~BackKey() override { forget(); }

    // These are statics and outlive both a scene and a fixture. Without the reset, one row's saved
    // state, current level or finished flag would still be set when the next row opens its screen.
    static void forget() {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
        GameController::isGameFinished = false;
    }

    void menu() {
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
    }
    void map() {
        engine->loadSceneNow("LevelSelection");
        driver->frame();
    }
    void level(int world, int number) {
        std::string error;
        ASSERT_TRUE(gamescene::openLevel(*engine, world, number, error)) << error;
        driver->frame();
        // A level can open with a guide page in front. It is closed here so that a later press
        // meets the level itself and not the page.
        qmtest::closeGuidePage(*engine, *driver);
        driver->frame();
    }
    void playing(int world, int number) {
        level(world, number);
        GameController* gc = controller();
        // Bounded at 60 * 20 = 1200 frames, so a level that never starts fails the assert below
        // instead of hanging the run.
        for (int i = 0; i < 60 * 20 && !gc->isGameStarted; ++i) driver->frame();
        ASSERT_TRUE(gc->isGameStarted);
    }
    void won() {
        playing(1, 1);
        bot::LevelBot player(*engine, bot::BotOptions{});
        // The work is in the condition: step() plays on until it returns false. No frames are run
        // after that, so the level is caught just after the win, before its success panel; a row
        // that wants the panel has to run more time itself.
        while (player.step()) {
        }
        ASSERT_TRUE(player.result().won);
    }
    // A hidden object of the menu's canvas, by its path under it.
    GameObject* inMenu(const std::string& path) {
        GameObject* canvas = engine->activeScene().findRoot("Canvas");
        return canvas ? canvas->find(path) : nullptr;
    }
    GameController* controller() { return engine->findObjectOfType<GameController>(); }
    UIButtons* buttons() { return engine->findObjectOfType<UIButtons>(); }
    // The rows read null from here as "not on screen". A panel that is still hidden is therefore
    // fetched through inMenu, which walks down from the canvas.
    GameObject* shown(const std::string& name) { return engine->findByName(name); }
    void tap(const std::string& path) {
        GameObject* o = nullptr;
        // Only the first slash splits: "A/B/C" looks up a shown A by name and then follows "B/C"
        // below it, while a path without a slash is a plain name. If either part is not found, o
        // stays null and the assert reports the whole path.
        const size_t slash = path.find('/');
        if (slash == std::string::npos) {
            o = shown(path);
        } else if (GameObject* root = shown(path.substr(0, slash))) {
            o = root->find(path.substr(slash + 1));
        }
        ASSERT_NE(o, nullptr) << path << " is not shown";
        driver->tapObject(*o);
        driver->frame();
    }
    bool leavingFor(const std::string& scene) {
        UIButtons* b = buttons();
        // Asked before any time passes, so the leaving must have been started by the press itself.
        // Only then does the clock run on for the load to finish and the scene's name to change.
        // As this moves time forward, checks on the state right after the press belong before it.
        if (!b || !b->isLeaving()) return false;
        driver->runFor(1.2f);
        return engine->activeSceneName() == scene;
    }

    qm::Engine& eng() { return *engine; }
    qm::HeadlessDriver& drive() { return *driver; }

    qm::PhysicsWorld physics;
};

// One line of the table. bringUp ends with the thing under test on screen and must not press the
// back key through the driver, as the loop does that once. They are std::function so that a row
// can capture a local, as the overlay row does.
struct Row {
    const char* what;
    std::function<void(BackKey&)> bringUp;
    std::function<void(BackKey&)> expect;  // after one press and one frame
};

// A stand-in for the rewarded video's overlay: the desktop network puts one like it over every scene.
void overlayUp(qm::Engine& e, bool& closed) {
    GameObject& overlay = e.createObject(ads::kAdOverlay);
    // Kept across scene loads, as an overlay that lies over every scene has to be.
    e.dontDestroyOnLoad(overlay);
    auto& back = overlay.addComponent<qm::BackHandler>();
    // The layer ranks this handler above the menu's own, so the press must stop here and never
    // reach the exit question.
    back.layer = qm::BackLayer::Overlay;
    // The handler keeps references to the engine, the overlay and the caller's flag, so the flag
    // has to outlive the overlay. Here it is a local of the test, declared ahead of the table.
    back.onBack = [&e, &overlay, &closed] {
        closed = true;
        e.destroy(&overlay);
    };
}

TEST_F(BackKey, OnePressBacksOutOfTheTopThingOnEveryScreen) {
    bool overlayClosed = false;
    const std::vector<Row> rows = {
        // --- main menu
        {"menu: nothing open -> the exit question", [](BackKey& t) { t.menu(); },
         [](BackKey& t) { EXPECT_NE(t.shown("PanelExit"), nullptr); }},
        {"menu: the exit question -> its No",
         [](BackKey& t) {
             t.menu();
             // Opens the question by calling the menu's handler directly, which leaves the loop's
             // press as the one key press of this row.
             t.buttons()->BackKey();
             t.drive().frame();
         },
         [](BackKey& t) {
             EXPECT_EQ(t.shown("PanelExit"), nullptr);
             EXPECT_FALSE(t.eng().quitRequested());
         }},
        {"menu: the ticket video -> closes it, no exit question",
         [&overlayClosed](BackKey& t) {
             t.menu();
             overlayUp(t.eng(), overlayClosed);
         },
         [&overlayClosed](BackKey& t) {
             EXPECT_TRUE(overlayClosed);
             EXPECT_EQ(t.shown("PanelExit"), nullptr) << "the press was the overlay's alone";
         }},
        {"menu: the shop -> closes it",
         [](BackKey& t) {
             t.menu();
             GameObject* shop = t.inMenu(scenes::mainmenu::kPanelShop);
             ASSERT_NE(shop, nullptr);
             // Switched on directly instead of through its button: how the shop opens is not what
             // this row is about.
             shop->setActive(true);
         },
         [](BackKey& t) {
             EXPECT_EQ(t.shown(scenes::mainmenu::kPanelShop), nullptr);
             EXPECT_EQ(t.shown("PanelExit"), nullptr);
         }},
        {"menu: the prize over the wheel -> closes the prize only",
         [](BackKey& t) {
             t.menu();
             GameObject* wheel = t.inMenu(scenes::mainmenu::kPanelRuleta);
             ASSERT_NE(wheel, nullptr);
             wheel->setActive(true);
             // The prize is a child of the wheel, so the wheel has to be active too for the prize
             // to show. That gives two open panels, and the press may take only the upper one.
             wheel->find(scenes::mainmenu::kPanelPrize)->setActive(true);
         },
         [](BackKey& t) {
             EXPECT_EQ(t.shown(scenes::mainmenu::kPanelPrize), nullptr);
             EXPECT_NE(t.shown(scenes::mainmenu::kPanelRuleta), nullptr);
         }},
        {"menu: the ticket won -> closes it",
         [](BackKey& t) {
             t.menu();
             t.inMenu(scenes::mainmenu::kPanelGotTicket)->setActive(true);
         },
         [](BackKey& t) { EXPECT_EQ(t.shown(scenes::mainmenu::kPanelGotTicket), nullptr); }},
        {"menu: the world message -> closes it",
         [](BackKey& t) {
             EstadoJuego::estadoJuego.reset();
             // Two loads are needed. The first creates the saved state that was just reset, so
             // that worldCompleted can be set on it; the second builds the menu again with that
             // value in place, and the message comes up.
             t.menu();
             EstadoJuego::estadoJuego->worldCompleted = 1;
             t.menu();
             ASSERT_NE(t.shown(scenes::mainmenu::kWorldCompleted), nullptr);
         },
         [](BackKey& t) {
             EXPECT_EQ(t.shown(scenes::mainmenu::kWorldCompleted), nullptr);
             EXPECT_EQ(t.shown("PanelExit"), nullptr);
         }},
        // --- level map
        {"map: nothing open -> the main menu", [](BackKey& t) { t.map(); },
         [](BackKey& t) { EXPECT_TRUE(t.leavingFor("MainScene")); }},
        {"map: a level's info -> closes it, stays on the map",
         [](BackKey& t) {
             t.map();
             t.tap("LevelButton1");
             ASSERT_NE(t.shown(scenes::levelmap::kPanelInfoSelectedLevel), nullptr);
         },
         [](BackKey& t) {
             // The panel closes over some time: right after the press it is closing, and a second
             // later it is gone. The map's own answer to the key, leaving for the menu, must not
             // have started alongside.
             EXPECT_TRUE(t.buttons()->isClosingInfoPanel());
             EXPECT_FALSE(t.buttons()->isLeaving());
             t.drive().runFor(1.0f);
             EXPECT_EQ(t.shown(scenes::levelmap::kPanelInfoSelectedLevel), nullptr);
             EXPECT_EQ(t.eng().activeSceneName(), "LevelSelection");
         }},
        // --- a level
        {"level in play -> paused", [](BackKey& t) { t.playing(1, 5); },
         [](BackKey& t) {
             EXPECT_NE(t.shown(gamescene::kPausePanel), nullptr);
             EXPECT_EQ(t.eng().timeScale(), 0.0f);
         }},
        {"level paused -> resumes",
         [](BackKey& t) {
             t.playing(1, 5);
             t.tap(gamescene::kPauseButton);
         },
         [](BackKey& t) {
             // Resuming is not instant, so the panel and the clock are checked after a short run.
             t.drive().runFor(0.6f);
             EXPECT_EQ(t.shown(gamescene::kPausePanel), nullptr);
             EXPECT_EQ(t.eng().timeScale(), 1.0f);
         }},
        {"level's guide page -> closes it, the clock runs",
         [](BackKey& t) {
             std::string error;
             // Opened directly and not through level(), which would close the very page this row
             // needs.
             ASSERT_TRUE(gamescene::openLevel(t.eng(), 1, 2, error)) << error;
             t.drive().frame();
             ASSERT_NE(t.shown(guide::kPanelGuide), nullptr);
         },
         [](BackKey& t) {
             EXPECT_EQ(t.shown(guide::kPanelGuide), nullptr);
             EXPECT_EQ(t.eng().timeScale(), 1.0f);
             EXPECT_EQ(t.shown(gamescene::kPausePanel), nullptr);
         }},
        {"level's general guide -> closes it",
         [](BackKey& t) {
             t.playing(1, 5);
             t.tap(guide::kGuideButton);
             ASSERT_NE(t.shown(guide::kGeneralGuidePanel), nullptr);
         },
         [](BackKey& t) {
             EXPECT_EQ(t.shown(guide::kGeneralGuidePanel), nullptr);
             EXPECT_EQ(t.shown(gamescene::kPausePanel), nullptr);
         }},
        {"level won, before its panel -> nothing (never paused)", [](BackKey& t) { t.won(); },
         [](BackKey& t) {
             // Three things the press could wrongly do in the gap between the win and its panel:
             // pause, stop the clock, or leave.
             EXPECT_EQ(t.shown(gamescene::kPausePanel), nullptr);
             EXPECT_EQ(t.eng().timeScale(), 1.0f);
             EXPECT_FALSE(t.buttons()->isLeaving());
         }},
        {"level won, its panel up -> the level map",
         [](BackKey& t) {
             t.won();
             t.drive().runFor(3.0f);
             ASSERT_NE(t.shown(gamescene::kSuccessPanel), nullptr);
         },
         [](BackKey& t) {
             EXPECT_EQ(t.shown(gamescene::kPausePanel), nullptr);
             EXPECT_TRUE(t.leavingFor("LevelSelection"));
         }},
        {"time's up -> the level map",
         [](BackKey& t) {
             t.playing(1, 5);
             // Running out of time is forced by emptying the clock; the controller then notices it
             // by itself and brings up its panel during the run below.
             t.controller()->timeRemaining = 0.0f;
             t.drive().runFor(1.5f);
             ASSERT_NE(t.shown(gamescene::kGameOverPanel), nullptr);
         },
         [](BackKey& t) {
             EXPECT_EQ(t.shown(gamescene::kPausePanel), nullptr);
             EXPECT_TRUE(t.leavingFor("LevelSelection"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        forget();
        // The row that pauses a level ends with the time scale at 0, and the next row would
        // otherwise start with a stopped clock.
        engine->setTimeScale(1.0f);
        row.bringUp(*this);
        // A failed ASSERT inside a helper or a lambda returns from that function alone. Without
        // this check the loop would go on to press the key on a screen that was never fully set
        // up.
        if (HasFatalFailure()) return;
        driver->pressBack();
        driver->frame();
        row.expect(*this);
    }
}

}  // namespace
