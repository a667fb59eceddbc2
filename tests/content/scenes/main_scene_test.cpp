// The main menu as the game builds it: every field of MainCtrl wired, the places it counts, play to the level
// map, the back key's exit panel, the menu guide walked through its steps, the world message over the guide,
// the wheel and shop windows, the video screens and the debug panel on its key chord. Played through the
// buttons the campaign bot presses, by name.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "content/scenes/main_scene_names.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/main_ctrl.h"
#include "menus/mute_button_names.h"
#include "menus/ui_buttons.h"
#include "platform/render/camera.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;

class MainScene : public qmtest::EngineTest {
  protected:
    MainScene() {
        scenes::registerScenes(*engine);
        // The level map is another scene's work: a stand-in where it is not registered yet.
        if (!engine->hasScene("LevelSelection"))
            engine->registerScene("LevelSelection", [](qm::Engine& e, qm::Scene&) { e.createObject("Map"); });
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
    }
    ~MainScene() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }

    // Opens the menu again (the single instances live on), as after coming back from a level.
    void reopen() {
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
    }
    // The first `count` catalogue levels won with three stars.
    static void progress(int count) {
        LevelController* lc = LevelController::levelController.get();
        ASSERT_NE(lc, nullptr);
        for (int i = 0; i < count; ++i) lc->levels[static_cast<size_t>(i)].setStatus(3);
    }
    GameObject* shown(const char* name) { return engine->findByName(name); }
    void tap(const char* name) {
        GameObject* o = shown(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        driver->tapObject(*o);
    }
    MainCtrl& ctrl() { return *engine->findObjectOfType<MainCtrl>(); }
    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
};

TEST_F(MainScene, EveryFieldOfMainCtrlIsSetAndItsPlacesAreWhereItCountsThem) {
    MainCtrl& mc = ctrl();
    for (const auto* h : {&mc.globalStarsText, &mc.spinTicketsText, &mc.globalAdCoinsText}) EXPECT_TRUE(*h);
    for (const auto* h : {&mc.spinAvaliable, &mc.panelGotTicket, &mc.pantallaDeVideo, &mc.pantallaDeVideo2,
                          &mc.sfxButtonOn, &mc.sfxButtonOff, &mc.musicButtonOn, &mc.musicButtonOff,
                          &mc.panelGuide, &mc.buttonRuleta, &mc.buttonShop, &mc.prefab_AdCoinObtained})
        EXPECT_TRUE(*h);
    EXPECT_TRUE(mc.successSfx);

    // The guide panel: the menu guide, then the world message holding one message per world at its number.
    GameObject& guide = *mc.panelGuide;
    EXPECT_EQ(guide.name, scenes::mainmenu::kPanelGuide);
    ASSERT_GE(guide.childCount(), 2u);
    EXPECT_EQ(guide.child(0)->name, scenes::mainmenu::kMainGuide);
    EXPECT_EQ(guide.child(1)->name, scenes::mainmenu::kWorldCompleted);
    GameObject* messages = guide.child(1)->child(0)->child(0);
    ASSERT_EQ(messages->childCount(), 5u);
    for (int w = 1; w <= 4; ++w)
        EXPECT_EQ(messages->child(static_cast<size_t>(w))->name, "World" + std::to_string(w));
    EXPECT_EQ(mc.prefab_AdCoinObtained->getComponentInChildren<qm::UiText>(true) != nullptr, true);

    // The video screens are on the layer over the interface, hidden until a guide step shows one.
    const auto layer = qm::SortingLayers::of(*engine).find(MainCtrl::kVideoSortingLayer);
    ASSERT_TRUE(layer.has_value());
    EXPECT_GE(*layer, qm::SortingLayers::kOverInterface);
    for (const auto* screen : {&mc.pantallaDeVideo, &mc.pantallaDeVideo2}) {
        const auto* r = (*screen)->getComponent<qm::SpriteRenderer>();
        EXPECT_EQ(r->sortingLayer, *layer);
        EXPECT_EQ(r->sortingOrder, MainCtrl::kVideoSortingOrder);
        EXPECT_FALSE((*screen)->activeSelf());
    }

    // A first run: no guide, no wheel or shop yet (and no ticket offer without a wheel), the exit panel
    // closed; the ticket of the first run lights the spin mark.
    EXPECT_FALSE(guide.activeSelf());
    EXPECT_FALSE(mc.buttonRuleta->activeSelf());
    EXPECT_FALSE(mc.buttonShop->activeSelf());
    EXPECT_EQ(mc.spinTicketsText->text, "1");
    EXPECT_TRUE(mc.spinAvaliable->activeSelf());
    for (const char* name : {scenes::mainmenu::kPlayButton, mutebuttons::kSfxButtonOn, mutebuttons::kMusicButtonOn})
        EXPECT_NE(shown(name), nullptr) << name;
    EXPECT_EQ(shown(scenes::mainmenu::kTicketVideoButton), nullptr) << "offered once the wheel shows";
    EstadoJuego::estadoJuego->guideCompleted = true;
    reopen();
    EXPECT_NE(shown(scenes::mainmenu::kTicketVideoButton), nullptr) << "with the wheel";
    EXPECT_EQ(shown("PanelExit"), nullptr);
}

TEST_F(MainScene, PlayGoesToTheLevelMapBehindTheFades) {
    tap(scenes::mainmenu::kPlayButton);
    EXPECT_EQ(engine->activeSceneName(), "MainScene");
    driver->runFor(0.5f);
    EXPECT_EQ(engine->activeSceneName(), "MainScene") << "the fades come in first";
    driver->runFor(0.7f);
    EXPECT_EQ(engine->activeSceneName(), "LevelSelection");
}

TEST_F(MainScene, TheBackKeyAsksBeforeLeavingAndYesQuits) {
    driver->pressBack();
    driver->frame();
    ASSERT_NE(shown("PanelExit"), nullptr);
    tap(scenes::mainmenu::kNoButton);
    EXPECT_EQ(shown("PanelExit"), nullptr);
    EXPECT_FALSE(engine->quitRequested());

    driver->pressBack();
    driver->frame();
    tap("YesButton");
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_TRUE(app->quitRequested());
    EXPECT_FALSE(EstadoJuego::estadoJuego) << "the single instances are let go before quitting";
}

TEST_F(MainScene, TheGuideWalksThroughItsStepsAndItsLastStepFinishesIt) {
    progress(4);  // the progress point is level 5
    reopen();
    MainCtrl& mc = ctrl();
    ASSERT_TRUE(mc.panelGuide->activeSelf());
    EXPECT_EQ(state().gamesPlayed, 2);
    // Step 1, then 2 (its video screen over its spot), then 3 (the other screen), then done.
    ASSERT_NE(shown("Step1"), nullptr);
    EXPECT_FALSE(mc.pantallaDeVideo->activeSelf());
    tap(scenes::mainmenu::kNextButton);
    EXPECT_EQ(shown("Step1"), nullptr);
    ASSERT_NE(shown("Step2"), nullptr);
    ASSERT_TRUE(mc.pantallaDeVideo->activeSelf());
    const qm::Vec2 spot = shown("Step2")->find("Art/VideoSpot")->transform().position();
    const qm::Vec2 onScreen = qm::Camera::main()->worldToCanvas(mc.pantallaDeVideo->transform().position());
    EXPECT_NEAR(onScreen.x, spot.x, 1.0f);
    EXPECT_NEAR(onScreen.y, spot.y, 1.0f);
    tap(scenes::mainmenu::kNextButton);
    EXPECT_FALSE(mc.pantallaDeVideo->activeSelf());
    EXPECT_TRUE(mc.pantallaDeVideo2->activeSelf());
    EXPECT_FALSE(mc.buttonRuleta->activeSelf());
    tap(scenes::mainmenu::kGuideDoneButton);
    EXPECT_TRUE(state().guideCompleted);
    EXPECT_FALSE(mc.panelGuide->activeSelf());
    EXPECT_FALSE(mc.pantallaDeVideo2->activeSelf());
    EXPECT_TRUE(mc.buttonRuleta->activeSelf());
    EXPECT_TRUE(mc.buttonShop->activeSelf());

    // Finished: the next visit shows no guide.
    reopen();
    EXPECT_FALSE(ctrl().panelGuide->activeSelf());
    EXPECT_TRUE(ctrl().buttonRuleta->activeSelf());
}

TEST_F(MainScene, AWorldMessageShowsOverTheGuideAndClosingItLeavesTheGuide) {
    progress(34);  // world 1 won; the progress point is level 2-5, so the guide is due
    state().worldCompleted = 1;
    reopen();
    MainCtrl& mc = ctrl();
    ASSERT_NE(shown(scenes::mainmenu::kWorldCompleted), nullptr);
    EXPECT_NE(shown("World1"), nullptr);
    EXPECT_EQ(shown("World2"), nullptr);
    ASSERT_NE(shown(scenes::mainmenu::kMainGuide), nullptr) << "the guide is due too";
    tap(scenes::mainmenu::kWorldMessageCloseButton);
    EXPECT_EQ(shown(scenes::mainmenu::kWorldCompleted), nullptr);
    EXPECT_TRUE(mc.panelGuide->activeSelf());
    EXPECT_NE(shown(scenes::mainmenu::kMainGuide), nullptr);

    // With the guide finished the message is alone and closing it closes the panel.
    state().guideCompleted = true;
    state().worldCompleted = 2;
    reopen();
    EXPECT_NE(shown("World2"), nullptr);
    EXPECT_EQ(shown(scenes::mainmenu::kMainGuide), nullptr);
    tap(scenes::mainmenu::kWorldMessageCloseButton);
    EXPECT_FALSE(ctrl().panelGuide->activeSelf());
}

TEST_F(MainScene, APendingTicketShowsItsPanelAndTheWheelAndShopOpenTheirWindows) {
    state().guideCompleted = true;
    state().ticketPrize = true;
    reopen();
    ASSERT_NE(shown(scenes::mainmenu::kPanelGotTicket), nullptr);
    EXPECT_EQ(ctrl().spinTicketsText->text, "2");
    tap(scenes::mainmenu::kTicketCloseButton);
    EXPECT_EQ(shown(scenes::mainmenu::kPanelGotTicket), nullptr);

    for (auto [button, close] :
         {std::pair{scenes::mainmenu::kButtonRuleta, scenes::mainmenu::kWheelCloseButton},
          {scenes::mainmenu::kButtonShop, scenes::mainmenu::kShopCloseButton}}) {
        SCOPED_TRACE(button);
        tap(button);
        ASSERT_NE(shown(close), nullptr);
        tap(close);
        EXPECT_EQ(shown(close), nullptr);
    }

    // The ticket video asks for its reward (nothing answers yet).
    tap(scenes::mainmenu::kTicketVideoButton);
    EXPECT_EQ(analytics.count("Anuncio: Ticket Request"), 1);

    // Once a video pays: the ticket panel again and the "+10" pop-up over the menu, which rises and goes.
    ctrl().gotSpinTicket();
    ASSERT_NE(shown(scenes::mainmenu::kPanelGotTicket), nullptr);
    GameObject* popUp = shown("AdCoinObtained");
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->parent()->name, "Canvas");
    EXPECT_EQ(popUp->getComponentInChildren<qm::UiText>(true)->text, "+10");
    const float startY = popUp->transform().localPosition.y;
    driver->runFor(0.5f);
    EXPECT_GT(popUp->transform().localPosition.y, startY);
    driver->runFor(1.5f);
    EXPECT_EQ(shown("AdCoinObtained"), nullptr);
    EXPECT_EQ(ctrl().globalAdCoinsText->text, "10");
}

TEST_F(MainScene, TheDebugChordOpensTheProgressToolsAndClosesThem) {
    EXPECT_EQ(shown("PanelDebug"), nullptr);
    driver->pressChord({.key = 'd', .ctrl = true});  // not the chord
    driver->frame();
    EXPECT_EQ(shown("PanelDebug"), nullptr);
    driver->pressChord(scenes::kDebugChord);
    driver->frame();
    ASSERT_NE(shown("PanelDebug"), nullptr);

    shown("LevelsInput")->getComponent<qm::InputField>()->setText("12");
    tap("SetLevelsButton");
    ASSERT_EQ(state().levels.size(), 12u);
    EXPECT_EQ(state().levels.back().numWorld, 1);
    EXPECT_EQ(state().levels.back().numLevel, 12);
    EXPECT_EQ(state().levels.back().status, 3);

    LevelController::levelController->levels[0].setStatus(2);
    tap("ResetButton");
    EXPECT_EQ(LevelController::levelController->levels[0].status(), -1);

    driver->pressChord(scenes::kDebugChord);
    driver->frame();
    EXPECT_EQ(shown("PanelDebug"), nullptr);
}

}  // namespace
