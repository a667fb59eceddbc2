// Scene navigation: the fades, pause and the back key, retry and next level, the level info panels, exit and
// the debug tools, on three small hand-built scenes that carry a UIButtons each.
#include "menus/ui_buttons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/game_scene/game_scene_names.h"
#include "content/scenes/level_selection_names.h"
#include "content/scenes/main_scene_names.h"
#include "core/bus/notification_center.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;
using qm::Handle;

class RewardRequests : public qm::Behaviour<RewardRequests> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<RewardRequests>& t) {
        t.on("RewardRequest", &RewardRequests::RewardRequest);
    }
    void RewardRequest(const Notification& n) { names.push_back(n.text() ? *n.text() : "<none>"); }
    std::vector<std::string> names;
};

// What the tests reach in the scene built last.
struct Parts {
    // All of these are replaced by the next build. Those that the current scene doesn't have stay
    // unset: exitPanel only exists in MainScene, pausePanel only in GameScene, infoPanel only in
    // LevelSelection.
    Handle<UIButtons> ui;
    Handle<GameObject> pausePanel, exitPanel, infoPanel, finalPanel, sfxOn, sfxOff, musicOn, musicOff;
    Handle<qm::Button> nextButton, levelButton, finalButtonWorld2, finalButtonWorld7, playButton;
    Handle<qm::UiImage> fade;
};

// Registers three scenes whose builder counts its runs, so tests can tell one load from two. The
// saved state, sound manager and level catalogue are made once per test; the UIButtons and
// everything in parts are made again with each scene.
class NavigationTest : public qmtest::EngineTest {
  protected:
    NavigationTest() {
        engine->createObject("EstadoJuego").addComponent<EstadoJuego>();
        GameObject& sound = engine->createObject("SoundManager");
        auto& sfx = sound.addComponent<qm::AudioSource>();
        auto& music = sound.addComponent<qm::AudioSource>();
        auto& sm = sound.addComponent<SoundManager>();
        sm.sourceSfx = Handle<qm::AudioSource>(&sfx);
        sm.sourceMusic = Handle<qm::AudioSource>(&music);
        catalogue = &engine->createObject("LevelController").addComponent<LevelController>();
        // Two full worlds, then a short world 3 and a world 4 of one level: 63 levels.
        catalogue->levels.reserve(64);  // levels are pointed at; never move them
        // Levels go in by world and then by number, so the one after (3, 2) in the list is (4, 1),
        // the step a short world has to make.
        auto add = [this](int w, int n) {
            Level l;
            l.numWorld = w;
            l.numLevel = n;
            catalogue->levels.push_back(l);
        };
        for (int w = 1; w <= 2; ++w)
            for (int n = 1; n <= 30; ++n) add(w, n);
        add(3, 1);
        add(3, 2);
        add(4, 1);
        // The name is captured by value because the loop variable is gone by the time a scene is
        // built.
        for (std::string name : {"MainScene", "LevelSelection", "GameScene"})
            engine->registerScene(name, [this, name](qm::Engine& e, qm::Scene&) {
                ++builds[name];
                build(e, name);
            });
        driver->frame();  // the saved state loads (first run: defaults)
    }
    // Besides the single instances, the static info panel calls are cleared:
    // NavigationInfoPanelTest puts lambdas there that capture its own fixture, and they must not
    // be called after it is gone.
    ~NavigationTest() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
        UIButtons::levelInfoCalls = {};
    }

    GameObject& widget(qm::Engine& e, const std::string& name, GameObject* parent, bool shown = true) {
        GameObject& o = e.createObject(name, parent);
        o.addComponent<qm::RectTransform>();
        o.setActive(shown);
        return o;
    }
    // The image gives the button a graphic of its own on the canvas, so that taps have something
    // to land on.
    Handle<qm::Button> button(qm::Engine& e, const std::string& name, GameObject* parent) {
        GameObject& o = widget(e, name, parent);
        o.addComponent<qm::UiImage>();
        return Handle<qm::Button>(&o.addComponent<qm::Button>());
    }

    void build(qm::Engine& e, const std::string& scene) {
        // Emptied first, so no handle from the scene before is mistaken for a part of this one.
        parts = {};
        GameObject& canvas = widget(e, "Canvas", nullptr);
        canvas.addComponent<qm::UiCanvas>();
        auto& ui = widget(e, "Buttons", &canvas).addComponent<UIButtons>();
        parts.ui = Handle<UIButtons>(&ui);
        // Pointers to the three fields let the loop wire each panel to its own field by index.
        Handle<qm::UiImage>* fades[] = {&ui.panelFadeLoad, &ui.panelFadeLoad2, &ui.panelFadeLoad3};
        for (int i = 0; i < 3; ++i) {
            auto& img =
                widget(e, "PanelFadeLoad" + std::to_string(i + 1), &canvas).addComponent<qm::UiImage>();
            // The fade panels let taps through until UIButtons says otherwise; a test checks that
            // this flag turns true while the scene is leaving.
            img.raycastTarget = false;
            *fades[i] = Handle<qm::UiImage>(&img);
        }
        parts.fade = ui.panelFadeLoad;
        if (scene == "GameScene") {
            GameObject& pause = widget(e, gamescene::kPausePanel, &canvas, false);
            // The half-second length matters to the pause test, which looks for the panel still up
            // at 0.4 s and gone at 0.55 s.
            qm::AnimationClip off;
            off.name = "PauseOff";
            off.fade(1, 0, 0.5f);
            pause.addComponent<qm::Animation>().addState(off);
            ui.pausePanel = parts.pausePanel = Handle<GameObject>(&pause);
            ui.sfxButtonOn = parts.sfxOn = Handle<GameObject>(&widget(e, "SfxOn", &pause));
            ui.sfxButtonOff = parts.sfxOff = Handle<GameObject>(&widget(e, "SfxOff", &pause));
            ui.musicButtonOn = parts.musicOn = Handle<GameObject>(&widget(e, "MusicOn", &pause));
            ui.musicButtonOff = parts.musicOff = Handle<GameObject>(&widget(e, "MusicOff", &pause));
            // Asked at the moment of the call, not copied, so a test can change the fixture's flag
            // before or after the scene is built.
            ui.levelInPlay = [this] { return levelInPlay; };
            parts.nextButton = button(e, "NextLevelButton", &canvas);
            parts.nextButton->onClick.addPersistentListener(ui, &UIButtons::NextLevelButton);
        } else if (scene == "LevelSelection") {
            // The regular info panel: a title, a second child with six authored children (a seventh is the
            // star display), a grid for the goal entries.
            GameObject& info = widget(e, scenes::levelmap::kPanelInfoSelectedLevel, &canvas, false);
            // At 0.8 s this clip sets how long the info panel takes to close; the waits in the
            // info panel tests are chosen around it.
            qm::AnimationClip leave;
            leave.name = "PanelInfoLevelOn 0";
            leave.fade(1, 0, 0.8f);
            info.addComponent<qm::Animation>().addState(leave);
            widget(e, "Title", &info);
            GameObject& stars = widget(e, "Stars", &info);
            // Six children belong to the panel itself. Opening adds the star display as the
            // seventh, and closing must bring the count back to 6 without touching these.
            for (int i = 0; i < 6; ++i) widget(e, "Authored" + std::to_string(i), &stars);
            widget(e, "Goals", &info).addComponent<qm::GridLayout>();
            ui.panelInfoSelectedLevel = parts.infoPanel = Handle<GameObject>(&info);
            // The final level info panel: its first child holds the characters of worlds 1 to 4 at 5 to 8.
            GameObject& final = widget(e, scenes::levelmap::kPanelInfoFinalLevel, &canvas, false);
            GameObject& holder = widget(e, "Content", &final);
            // Nine children give indexes 0 to 8, so the character of world w sits at w + 4: world
            // 2 at 6 and world 4 at 8.
            for (int i = 0; i < 9; ++i) widget(e, "Child" + std::to_string(i), &holder);
            ui.panelInfoFinalLevel = parts.finalPanel = Handle<GameObject>(&final);
            GameObject& world2 = widget(e, "World2", &canvas);
            world2.tag = "World";
            parts.levelButton = button(e, "LevelButton7", &world2);
            // Bound as the scene binds it: the button hands itself to the handler.
            parts.levelButton->onClick.addPersistentListener(ui, &UIButtons::OpenInfoLevelButton,
                                                             parts.levelButton);
            // This button and the one under World7 share a name, so only the object they hang from
            // can tell which world is meant.
            parts.finalButtonWorld2 = button(e, "LevelButton30", &world2);
            GameObject& world7 = widget(e, "World7", &canvas);
            world7.tag = "World";
            parts.finalButtonWorld7 = button(e, "LevelButton30", &world7);
        } else {
            ui.panelExit = parts.exitPanel = Handle<GameObject>(&widget(e, "PanelExit", &canvas, false));
            parts.playButton = button(e, scenes::mainmenu::kPlayButton, &canvas);
            // The scene name is bound to the listener, so a tap on the button calls
            // LoadSceneButton with "LevelSelection".
            parts.playButton->onClick.addPersistentListener(ui, &UIButtons::LoadSceneButton,
                                                            std::string("LevelSelection"));
        }
    }

    // Loads at once, without the leaving fade, and runs one frame, which puts a test straight into
    // the scene.
    void open(const std::string& scene) {
        engine->loadSceneNow(scene);
        driver->frame();
    }
    // Long enough for any fade and load to end.
    void finishLoad() { driver->runFor(2.0f); }
    // Looks the handle up at each call because a load replaces the UIButtons; a reference kept
    // across a load would belong to the scene before.
    UIButtons& ui() { return *parts.ui; }
    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
    bool saveExists() const { return std::filesystem::exists(folder.path() / "datos.dat"); }
    // Dereferences the search result unchecked, so ask only for levels that are in the catalogue.
    Level& level(int w, int n) { return *findLevel(catalogue->levels, w, n); }
    // Needs actualLevel to be set; the tests that use it assign it first.
    std::pair<int, int> current() const {
        return {catalogue->actualLevel->numWorld, catalogue->actualLevel->numLevel};
    }

    LevelController* catalogue = nullptr;
    // Counts builds by scene name, including the one made by open() itself.
    std::map<std::string, int> builds;
    Parts parts;
    bool levelInPlay = true;
};

// --- fades and loads

TEST_F(NavigationTest, ScenesFadeInAndOutOnRealTimeAndLoadOneSecondAfterTheFadeStarts) {
    open("GameScene");
    // The new scene's panels fade away over one second, whatever the game clock does.
    engine->setTimeScale(0.0f);
    // Half of the one-second fade leaves alpha near 1 - 0.5 = 0.5. The tolerance allows for the
    // frame step.
    driver->runFor(0.5f);
    EXPECT_NEAR(parts.fade->fadeAlpha(), 0.5f, 0.05f);
    driver->runFor(0.55f);
    EXPECT_FLOAT_EQ(parts.fade->fadeAlpha(), 0.0f);

    engine->setTimeScale(1.0f);
    ui().LoadSceneButton("LevelSelection");
    // Something stops the clock during the fade (a game over's last step): the fade and the load go on.
    engine->setTimeScale(0.0f);
    // At 0.85 s the panel is already fully opaque but the scene has not changed; the further 0.2 s
    // brings the total to 1.05 s, just past the one-second mark.
    driver->runFor(0.85f);
    EXPECT_FLOAT_EQ(parts.fade->fadeAlpha(), 1.0f);
    EXPECT_TRUE(parts.fade->raycastTarget);  // the leaving scene takes no more taps
    EXPECT_EQ(engine->activeSceneName(), "GameScene");
    driver->runFor(0.2f);
    EXPECT_EQ(engine->activeSceneName(), "LevelSelection");
    // Every scene change leaves the clock running.
    EXPECT_EQ(engine->timeScale(), 1.0f);
}

TEST_F(NavigationTest, TapsDuringTheLeavingFadeStartNoSecondLoadAndDoNotMoveOnTwice) {
    open("GameScene");
    // Starting at 1-5 makes a double step visible: one move ends at 1-6, two would end at 1-7.
    catalogue->actualLevel = &level(1, 5);
    // The first tap starts the leaving. Every call after it, through a button, the back key or
    // loss of focus, has to be ignored until the next scene is up.
    driver->tapObject(parts.nextButton->gameObject());
    driver->tapObject(parts.nextButton->gameObject());
    ui().NextLevelButton();
    ui().RetryButton();
    ui().LoadSceneButton("MainScene");
    ui().PauseButton();
    ui().ExtraTimeReward();
    driver->pressBack();
    ui().OnApplicationFocus(false);
    finishLoad();

    EXPECT_EQ(engine->activeSceneName(), "GameScene");
    // One build from open() and one from the next level; a second load would make it 3.
    EXPECT_EQ(builds["GameScene"], 2);
    EXPECT_EQ(builds["MainScene"], 0);
    EXPECT_EQ(current(), (std::pair{1, 6}));
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_FALSE(parts.pausePanel->activeSelf());
    EXPECT_FALSE(saveExists());
}

TEST_F(NavigationTest, PlayOnTheMenuOpensTheLevelMap) {
    open("MainScene");
    driver->tapObject(parts.playButton->gameObject());
    finishLoad();
    EXPECT_EQ(engine->activeSceneName(), "LevelSelection");
}

TEST_F(NavigationTest, AnUnknownSceneIsRefusedBeforeAnythingChanges) {
    open("GameScene");
    ui().PauseButton();
    // Paused on purpose: leaving from pause normally saves and restarts the clock, so an unchanged
    // clock of 0 and a missing file show that the name is checked before either step.
    ui().LoadSceneButton("NoSuchScene");
    EXPECT_EQ(logCount("UIButtons: no scene named 'NoSuchScene' to load"), 1);
    EXPECT_FALSE(ui().isLeaving());
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_FALSE(saveExists());
}

// --- retry

TEST_F(NavigationTest, LeavingFromThePausePanelSavesAndFromTheEndPanelsDoesNot) {
    struct Case {
        const char* name;
        bool paused;
        bool retry;  // else: to the main menu
        bool saved;
    };
    // The same two exits are tried with and without the pause panel, so the save can only depend
    // on the pause and not on where the player goes.
    const Case cases[] = {
        {"retry from pause", true, true, true},
        {"main menu from pause", true, false, true},
        {"retry from an end panel", false, true, false},
        {"main menu from an end panel", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder; without this, the file saved by an earlier case would pass
        // for this one's.
        std::filesystem::remove(folder.path() / "datos.dat");
        builds.clear();
        open("GameScene");
        if (c.paused) ui().PauseButton();
        // Pausing alone writes nothing, so a file found later comes from the leaving.
        ASSERT_FALSE(saveExists());
        if (c.retry)
            ui().RetryButton();
        else
            ui().LoadSceneButton("MainScene");
        // Checked before the fade has run: the save and the clock's restart happen at the press,
        // not when the next scene arrives.
        EXPECT_EQ(saveExists(), c.saved);
        EXPECT_EQ(engine->timeScale(), 1.0f);
        finishLoad();
        EXPECT_EQ(engine->activeSceneName(), c.retry ? "GameScene" : "MainScene");
        // A retry builds the scene a second time after open(); going to the menu leaves it at one.
        EXPECT_EQ(builds["GameScene"], c.retry ? 2 : 1);
    }
}

// --- next level

TEST_F(NavigationTest, NextLevelChoosesTheNextLevelOrTheMapWithWhatItLeavesForTheMenu) {
    struct Case {
        const char* name;
        int w, n;
        bool guideCompleted;
        // Stands for whether the next level was played before: -1 means it wasn't, and 0 or more
        // that it was.
        int nextStatus;  // given to level (w, n + 1)
        const char* scene;
        std::pair<int, int> current;
        int worldCompleted;
        bool ticketPrize;
    };
    // Levels 10 and 29 each come twice. With the next level still at -1, the player goes to the
    // map with a ticket pending; with it at 2 or 3, play goes straight on to 1-11 or 2-30. Level 4
    // turns on the guide flag alone, and the last two rows tell a short world's end, which moves
    // on to 4-1, from the catalogue's end, which has nowhere to go.
    const Case cases[] = {
        {"final level of world 1", 1, 30, true, -1, "LevelSelection", {1, 30}, 1, false},
        {"final level of world 2", 2, 30, true, -1, "LevelSelection", {2, 30}, 2, false},
        {"level 4 before the guide", 1, 4, false, -1, "LevelSelection", {1, 4}, 0, false},
        {"level 4 after the guide", 1, 4, true, -1, "GameScene", {1, 5}, 0, false},
        {"level 5", 1, 5, false, -1, "GameScene", {1, 6}, 0, false},
        {"level 10 the first time", 1, 10, true, -1, "LevelSelection", {1, 10}, 0, true},
        {"level 10 again", 1, 10, true, 2, "GameScene", {1, 11}, 0, false},
        {"level 29 the first time", 2, 29, true, -1, "LevelSelection", {2, 29}, 0, true},
        {"level 29 again", 2, 29, true, 3, "GameScene", {2, 30}, 0, false},
        {"last level of a short world", 3, 2, true, -1, "GameScene", {4, 1}, 0, false},
        {"last level of the catalogue", 4, 1, true, -1, "LevelSelection", {4, 1}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Level& l : catalogue->levels) l.setStatus(-1);
        // The search finds nothing after a world's last level, such as 1-31 or 3-3, and the status
        // is then left out.
        if (Level* next = findLevel(catalogue->levels, c.w, c.n + 1)) next->setStatus(c.nextStatus);
        state().guideCompleted = c.guideCompleted;
        state().worldCompleted = 0;
        state().ticketPrize = false;
        open("GameScene");
        catalogue->actualLevel = &level(c.w, c.n);
        ui().NextLevelButton();
        finishLoad();
        EXPECT_EQ(engine->activeSceneName(), c.scene);
        // When the map is next, the current level must stay where it was; it moves on only when
        // the game scene loads the next one.
        EXPECT_EQ(current(), c.current);
        EXPECT_EQ(state().worldCompleted, c.worldCompleted);
        EXPECT_EQ(state().ticketPrize, c.ticketPrize);
    }
    EXPECT_FALSE(saveExists());  // what is pending lives in memory until the menu hands it out
}

// --- pause, back key, focus

TEST_F(NavigationTest, BackKeyPausesPlayAndIsIgnoredWhilePausedThenThePanelLeavesOnRealTime) {
    open("GameScene");
    // Set on the state directly, without the sound buttons, so the panel has to read the flag when
    // it opens to show the right button.
    state().muteMusic = true;
    driver->pressBack();
    driver->frame();
    EXPECT_TRUE(parts.pausePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 0.0f);
    // The pause panel shows the saved mute flags.
    EXPECT_TRUE(parts.musicOff->activeSelf());
    EXPECT_FALSE(parts.musicOn->activeSelf());
    EXPECT_TRUE(parts.sfxOn->activeSelf());

    // A second back press is not a resume: panel and clock must stay as they are.
    driver->pressBack();
    driver->frame();
    EXPECT_TRUE(parts.pausePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 0.0f);

    // Called twice to show that a second request while the panel is leaving does no harm: it is
    // still gone 0.55 s after the first.
    ui().pauseOff();
    ui().pauseOff();
    EXPECT_TRUE(parts.pausePanel->getComponent<qm::Animation>()->isPlaying("PauseOff"));
    // 0.4 s into the 0.5 s clip the game is still stopped. The clip advances all the same, so it
    // can't be running on the game clock, whose scale is 0.
    driver->runFor(0.4f);
    EXPECT_TRUE(parts.pausePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 0.0f);
    driver->runFor(0.15f);
    EXPECT_FALSE(parts.pausePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
}

TEST_F(NavigationTest, BackKeyOnTheMapGoesToTheMenuAndOnTheMenuAsksBeforeLeaving) {
    open("LevelSelection");
    // The map has no panel to ask with: back starts the fade to the menu directly, hence the wait
    // for the load.
    driver->pressBack();
    finishLoad();
    EXPECT_EQ(engine->activeSceneName(), "MainScene");

    driver->pressBack();
    driver->frame();
    EXPECT_TRUE(parts.exitPanel->activeSelf());
    finishLoad();
    // Still the single build from the first back press: on the menu the key neither reloads a
    // scene nor quits, it only opens the exit panel.
    EXPECT_EQ(builds["MainScene"], 1);
    EXPECT_FALSE(engine->quitRequested());
}

TEST_F(NavigationTest, FocusLossPausesOnlyALevelInPlay) {
    struct Case {
        const char* name;
        bool inPlay;
        bool panelUp;      // the pause panel is already up
        float clock;       // the time scale before
        bool hasFocus;     // the value reported
        bool viaAppPause;  // reported as the app going to the background
        bool panelAfter;
        float clockAfter;
    };
    // A pause needs all of these at once: focus lost, a level in play, the clock running and no
    // pause panel up. The rows after the first two break one or more of them. In the last row the
    // clock runs behind a raised panel, and it is left running.
    const Case cases[] = {
        {"playing", true, false, 1.0f, false, false, true, 0.0f},
        {"sent to the background", true, false, 1.0f, false, true, true, 0.0f},
        {"focus regained", true, false, 1.0f, true, false, false, 1.0f},
        {"level won or lost", false, false, 1.0f, false, false, false, 1.0f},
        {"clock stopped by another panel", true, false, 0.0f, false, false, false, 0.0f},
        {"already paused stays paused", true, true, 0.0f, false, false, true, 0.0f},
        {"pause panel up, clock running", true, true, 1.0f, false, false, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levelInPlay = c.inPlay;
        open("GameScene");
        // Set after open(), because a scene change leaves the clock running and would hide the
        // value under test.
        engine->setTimeScale(c.clock);
        if (c.panelUp) parts.pausePanel->setActive(true);
        // The two reports have opposite senses: losing focus is OnApplicationFocus(false), while
        // going to the background is OnApplicationPause(true), hence the negation.
        if (c.viaAppPause)
            ui().OnApplicationPause(!c.hasFocus);
        else
            ui().OnApplicationFocus(c.hasFocus);
        EXPECT_EQ(parts.pausePanel->activeSelf(), c.panelAfter);
        EXPECT_EQ(engine->timeScale(), c.clockAfter);
    }
    // Outside the game scene nothing happens either.
    engine->setTimeScale(1.0f);
    // This scene has no pause panel and no levelInPlay function, so the call must cope with both
    // being unset.
    open("LevelSelection");
    ui().OnApplicationFocus(false);
    EXPECT_EQ(engine->timeScale(), 1.0f);
}

TEST_F(NavigationTest, SoundButtonsSwitchTheMuteAndShowIt) {
    open("GameScene");
    ui().sfxButton();
    EXPECT_TRUE(state().muteSfx);
    // The flag alone would not silence anything; the source itself has to be muted along with it.
    EXPECT_TRUE(SoundManager::soundManager->sourceSfx->mute());
    EXPECT_TRUE(parts.sfxOff->activeSelf());
    EXPECT_FALSE(parts.sfxOn->activeSelf());
    ui().musicButton();
    EXPECT_TRUE(state().muteMusic);
    EXPECT_TRUE(parts.musicOff->activeSelf());
    EXPECT_FALSE(parts.musicOn->activeSelf());
    EXPECT_TRUE(saveExists());  // the sound manager saves each switch
}

// --- level info panels

class NavigationInfoPanelTest : public NavigationTest {
  protected:
    NavigationInfoPanelTest() {
        // As the level catalogue fills the panel: the star display as the seventh child of the second
        // child, one entry per goal in the grid, then the panel shown.
        UIButtons::levelInfoCalls.openInfoLevel = [this](qm::Button& b, GameObject& panel) {
            opened.push_back(b.gameObject().name);
            engine->createObject("Star", panel.child(1));
            GameObject& grid = panel.getComponentInChildren<qm::GridLayout>(true)->gameObject();
            for (int i = 0; i < goals; ++i) engine->createObject("Goal Game Object - Image", &grid);
            panel.setActive(true);
        };
        // The character is recorded even when it is null, because "no character" is one of the
        // expected results.
        UIButtons::levelInfoCalls.openInfoFinalLevel = [this](qm::Button&, GameObject& panel,
                                                              GameObject* character) {
            characters.push_back(character);
            panel.setActive(true);
        };
        open("LevelSelection");
    }
    // Both counts go by the child order set in build(): child 1 holds the stars, child 2 the goal
    // grid.
    size_t goalEntries() { return parts.infoPanel->child(2)->childCount(); }
    size_t starHolderChildren() { return parts.infoPanel->child(1)->childCount(); }

    std::vector<std::string> opened;
    std::vector<GameObject*> characters;
    // Read each time the panel opens, so a test can change the number of goals between two
    // openings.
    int goals = 2;
};

TEST_F(NavigationInfoPanelTest, ClosingRemovesGoalEntriesAndStarsAndIgnoresTapsUntilItHasClosed) {
    driver->tapObject(parts.levelButton->gameObject());
    ASSERT_EQ(opened, (std::vector<std::string>{"LevelButton7"}));
    // The panel is already up, so this call must not reach openInfoLevel; a second fill would also
    // double the goals and stars.
    ui().OpenInfoLevelButton(parts.levelButton);  // no second panel over the first
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(goalEntries(), 2u);
    EXPECT_EQ(starHolderChildren(), 7u);

    ui().CloseInfoLevelButton();
    EXPECT_TRUE(parts.infoPanel->getComponent<qm::Animation>()->isPlaying("PanelInfoLevelOn 0"));
    // Halfway through the 0.8 s closing clip, open, close and play are all tried and must all be
    // dropped. The 0.5 s that follows reaches 0.9 s, past the clip's end.
    driver->runFor(0.4f);
    ui().OpenInfoLevelButton(parts.levelButton);
    ui().CloseInfoLevelButton();
    ui().PlayInfoLevelButton();
    EXPECT_EQ(opened.size(), 1u);
    driver->runFor(0.5f);
    EXPECT_FALSE(ui().isClosingInfoPanel());
    EXPECT_FALSE(parts.infoPanel->activeSelf());
    EXPECT_EQ(goalEntries(), 0u);
    EXPECT_EQ(starHolderChildren(), 6u);

    // Another level's panel shows only that level's goals and stars.
    goals = 3;
    // Had the first opening's entries stayed, the counts would be 2 + 3 = 5 goals and 8 star
    // holder children instead of 3 and 7.
    ui().OpenInfoLevelButton(parts.levelButton);
    EXPECT_EQ(goalEntries(), 3u);
    EXPECT_EQ(starHolderChildren(), 7u);
    // Waits long enough for a load to show up, proving that the play pressed during the closing
    // was dropped and not merely put off.
    finishLoad();
    EXPECT_EQ(engine->activeSceneName(), "LevelSelection");
    EXPECT_EQ(builds["GameScene"], 0);
}

TEST_F(NavigationInfoPanelTest, PlayClosesThePanelThenLoadsTheGameSceneOnce) {
    ui().OpenInfoLevelButton(parts.levelButton);
    ui().PlayInfoLevelButton();
    // Play has claimed the way out from its first moment, so neither another scene nor the back
    // key may take over while the panel is still closing.
    ui().LoadSceneButton("MainScene");
    driver->pressBack();
    // Just past the 0.8 s clip: the panel has closed and been emptied, while the load still has
    // its own fade to go.
    driver->runFor(0.85f);
    EXPECT_FALSE(parts.infoPanel->activeSelf());
    EXPECT_EQ(goalEntries(), 0u);
    // Pressed again during the fade; one build of GameScene at the end shows it started nothing.
    ui().PlayInfoLevelButton();
    finishLoad();
    EXPECT_EQ(engine->activeSceneName(), "GameScene");
    EXPECT_EQ(builds["GameScene"], 1);
    EXPECT_EQ(builds["MainScene"], 0);
}

TEST_F(NavigationInfoPanelTest, FinalLevelPanelShowsTheCharacterOfTheButtonsWorld) {
    GameObject* holder = parts.finalPanel->child(0);
    ui().OpenInfoFinalLevelButton(parts.finalButtonWorld2);
    ASSERT_EQ(characters.size(), 1u);
    // World 2 gives index 2 + 4 = 6. The other three characters must be switched off, because they
    // start active in this scene.
    EXPECT_EQ(characters[0], holder->child(6));
    for (size_t i : {5u, 7u, 8u}) EXPECT_FALSE(holder->child(i)->activeSelf()) << i;
    EXPECT_TRUE(holder->child(6)->activeSelf());

    // A world without a character leaves them as they are and gives none.
    parts.finalPanel->setActive(false);
    ui().OpenInfoFinalLevelButton(parts.finalButtonWorld7);
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[1], nullptr);
    // World 7 has no character, so the choice made for world 2 is still in place: 6 shown, 5
    // hidden.
    EXPECT_TRUE(holder->child(6)->activeSelf());
    EXPECT_FALSE(holder->child(5)->activeSelf());
}

TEST_F(NavigationTest, WithoutACatalogueTheInfoPanelsStayClosed) {
    open("LevelSelection");
    // Only the static handle is cleared; the catalogue object itself is left alone. That is enough
    // for the buttons to find no catalogue, and neither panel may open half filled.
    LevelController::levelController.reset();
    ui().OpenInfoLevelButton(parts.levelButton);
    ui().OpenInfoFinalLevelButton(parts.finalButtonWorld2);
    EXPECT_FALSE(parts.infoPanel->activeSelf());
    EXPECT_FALSE(parts.finalPanel->activeSelf());
    EXPECT_EQ(logCount("UIButtons: no level catalogue to open the level info panel"), 1);
}

// --- rewards, exit, debug

TEST_F(NavigationTest, ExtraTimeAsksForTheVideoWithItsRewardName) {
    open("GameScene");
    // Created after open(), so it lives in the scene under test and is there when the request is
    // posted.
    auto& requests = engine->createObject("Requests").addComponent<RewardRequests>();
    Bus().AddObserver(&requests, "RewardRequest");
    ui().ExtraTimeReward();
    EXPECT_EQ(requests.names, (std::vector<std::string>{"AddExtraTime"}));
    EXPECT_EQ(analytics.count("Anuncio: Extra Time Request"), 1);
}

TEST_F(NavigationTest, ExitClearsTheThreeSingleInstancesAndQuitsSavingTheState) {
    open("MainScene");
    state().adCoins = 50;
    // ExitButton clears the static handle, so a plain pointer is kept to reach the object
    // afterwards.
    EstadoJuego* held = EstadoJuego::estadoJuego.get();
    ui().ExitButton();
    EXPECT_FALSE(EstadoJuego::estadoJuego.isSet());
    EXPECT_FALSE(SoundManager::soundManager.isSet());
    EXPECT_FALSE(LevelController::levelController.isSet());
    EXPECT_TRUE(app->quitRequested());
    EXPECT_TRUE(engine->quitRequested());
    ASSERT_TRUE(saveExists());
    // Reads the file back into the same object, so a saved amount other than 50 would replace the
    // one in memory and fail the check.
    held->Cargar();
    EXPECT_EQ(held->adCoins, 50) << "the state at quit is what the next start finds";
}

TEST_F(NavigationTest, DebugSetLevelsTakesACountOfLevelsAndRefusesOrClampsAnythingElse) {
    open("MainScene");
    auto& field = engine->createObject("Field").addComponent<qm::InputField>();
    // Holds 2 and 1 stars, while an accepted count writes 3 everywhere, so a list that was set
    // can't be mistaken for this one.
    const std::vector<LevelStatus> before = {{1, 1, 2}, {1, 2, 1}};
    struct Case {
        const char* text;
        int count;  // -1: refused, nothing changes
    };
    // Spaces around the number are accepted, and counts above 63 come down to 63. 4294967297 is
    // 2^32 + 1, which would turn into 1 if it were cut to 32 bits, so 63 shows that the clamp sees
    // the full value. The 26-digit number fits no 64-bit integer and is clamped as well, while its
    // negative counterpart is refused.
    const Case cases[] = {
        {"", -1},           {"45", 45},
        {"0", 0},           {" 7 ", 7},
        {"63", 63},         {"64", 63},
        {"4294967297", 63}, {"99999999999999999999999999", 63},
        {"-5", -1},         {"-99999999999999999999", -1},
        {"abc", -1},        {"12a", -1},
        {"1.5", -1},        {"-", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        state().levels = before;
        // Set anew for each case as a witness: an accepted count, even 0, resets the catalogue's
        // statuses to -1, and a refused one leaves this 2 alone.
        level(1, 3).setStatus(2);
        field.setText(c.text);
        ui().Debug_SetLevels(Handle<qm::InputField>(&field));
        if (c.count < 0) {
            EXPECT_EQ(state().levels, before);
            EXPECT_EQ(level(1, 3).status(), 2);
            continue;
        }
        EXPECT_EQ(level(1, 3).status(), -1);
        ASSERT_EQ(state().levels.size(), static_cast<size_t>(c.count));
        // The list is laid out 30 levels to a world: i = 29 is 1-30, i = 30 is 2-1 and i = 62 is
        // 3-3, each with 3 stars.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(state().levels[i], (LevelStatus{i / 30 + 1, i % 30 + 1, 3})) << i;
    }
    EXPECT_EQ(logCount("Debug_SetLevels: '64' levels asked for, the catalogue has 63; setting 63"), 1);
    EXPECT_EQ(logCount("Debug_SetLevels: 'abc' is not a level count; nothing changed"), 1);
    EXPECT_EQ(logCount("Debug_SetLevels: '-5' is a negative level count; nothing changed"), 1);
    EXPECT_FALSE(saveExists());

    // Without a catalogue to size the list there is nothing to set.
    engine->destroyImmediate(&catalogue->gameObject());
    field.setText("5");
    ui().Debug_SetLevels(Handle<qm::InputField>(&field));
    EXPECT_EQ(state().levels, before);
}

TEST_F(NavigationTest, DebugResetClearsTheCatalogueAndTheSaveFile) {
    open("MainScene");
    level(1, 1).setStatus(3);
    // 7 differs from the first-run value of 1, so the check at the end shows that the state in
    // memory is reset together with the file.
    state().spinTickets = 7;
    state().Guardar();
    // Makes sure there is a file to delete; without it the later check would pass for nothing.
    ASSERT_TRUE(saveExists());
    ui().Debug_ResetGameState();
    EXPECT_FALSE(saveExists());
    EXPECT_EQ(level(1, 1).status(), -1);
    EXPECT_EQ(state().spinTickets, 1);
}

}  // namespace
