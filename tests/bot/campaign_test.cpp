// The campaign player goes through the game's screens by their buttons alone. Here it plays small stand-in
// menus and maps (built in this file, with the button names the game's scenes use, and simple rules of their
// own for tickets, world messages, the guide and the final level's gate) around the real game scene, on a
// catalogue cut down to a few short levels.
#include "bot/campaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/levels/catalogue_install.h"
#include "content/scenes/level_selection_names.h"
#include "content/scenes/main_scene_names.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "play/game_controller.h"
#include "support/engine_fixture.h"

using qm::GameObject;

namespace {

// Runs a function at its first frame (after the saved state has loaded).
class AtStart : public qm::Behaviour<AtStart> {
  public:
    std::function<void()> run;
    void start() override {
        if (run) run();
    }
};

// Slides the map's strip of worlds towards its target, a step per frame, as the world carousel does.
class StripSlide : public qm::Behaviour<StripSlide> {
  public:
    float targetX = 0.0f;
    void update() override {
        float& x = gameObject().getComponent<qm::RectTransform>()->anchoredPosition.x;
        constexpr float kStep = 3800.0f * 0.02f;
        x = x > targetX ? std::max(targetX, x - kStep) : std::min(targetX, x + kStep);
    }
};

qm::Button& button(qm::Engine& e, GameObject& parent, std::string name, qm::Vec2 anchor, qm::Vec2 pos,
                   std::function<void()> onClick) {
    qm::Button& b = kit::captionButton(
        e, parent, {.name = std::move(name), .place = kit::at(anchor, {260, 130}, pos), .caption = "Go"});
    b.onClick.addListener(std::move(onClick));
    return b;
}

class CampaignTest : public qmtest::EngineTest {
  protected:
    CampaignTest() : physics(*engine) {
        GameController::isGameFinished = false;
        std::string error;
        catalogue = levels::ensureCatalogue(*engine, error);
        EXPECT_TRUE(catalogue) << error;
        registerStandIns();
    }
    ~CampaignTest() override { GameController::isGameFinished = false; }

    // The catalogue cut down to the given levels (copies of level 1-1, one match to win each).
    void useLevels(const std::vector<std::pair<int, int>>& numbers) {
        const Level first = catalogue->levels.front();
        catalogue->levels.clear();
        for (auto [w, n] : numbers) {
            Level l = first;
            l.numWorld = w;
            l.numLevel = n;
            l.goals.resize(1);
            l.goals[0].numTaps = 3;
            catalogue->levels.push_back(l);
        }
        catalogue->actualLevel = nullptr;
    }
    Level& level(int w, int n) { return *findLevel(catalogue->levels, w, n); }
    bool lastOfItsWorld(const Level& l) const {
        return std::none_of(catalogue->levels.begin(), catalogue->levels.end(), [&](const Level& o) {
            return o.numWorld == l.numWorld && o.numLevel > l.numLevel;
        });
    }

    void registerStandIns() {
        engine->registerScene("MainScene", [this](qm::Engine& e, qm::Scene&) { buildMenu(e); });
        engine->registerScene("LevelSelection", [this](qm::Engine& e, qm::Scene&) { buildMap(e); });
        engine->registerScene("GameScene", [this](qm::Engine& e, qm::Scene& s) { buildGame(e, s); });
    }

    // The menu: hands out a pending ticket, a pending world message and (once the first uncompleted level
    // is 1-3 or later) the guide in two steps, each in a panel with its closing button.
    void buildMenu(qm::Engine& e) {
        e.createObject("EstadoJuego").addComponent<EstadoJuego>();
        kit::soundManagerObject(e);
        GameObject& ui = kit::canvas(e, "Canvas");
        button(e, ui, scenes::mainmenu::kPlayButton, {0.5f, 0.4f}, {}, [this, &e] {
            if (menu != Menu::Dead) e.loadScene("LevelSelection");
        });
        if (menu == Menu::Blocked) kit::overlay(e, ui, "PanelFadeLoad", {0, 0, 0, 1}, kit::Taps::PassThrough);

        GameObject& guide = kit::overlay(e, ui, scenes::mainmenu::kPanelGuide, {0, 0, 0, 0.5f});
        GameObject& mainGuide = kit::widget(e, guide, scenes::mainmenu::kMainGuide, kit::fill());
        GameObject& step1 = kit::widget(e, mainGuide, "Step1", kit::fill());
        GameObject& step2 = kit::widget(e, mainGuide, "Step2", kit::fill());
        step2.setActive(false);
        button(e, step1, scenes::mainmenu::kNextButton, {0.5f, 0.3f}, {}, [&step1, &step2] {
            step1.setActive(false);
            step2.setActive(true);
        });
        button(e, step2, scenes::mainmenu::kGuideDoneButton, {0.5f, 0.3f}, {}, [&guide] {
            EstadoJuego::estadoJuego->guideCompleted = true;
            EstadoJuego::estadoJuego->Guardar();
            guide.setActive(false);
        });
        GameObject& world = kit::widget(e, guide, scenes::mainmenu::kWorldCompleted, kit::fill());
        GameObject& messages =
            kit::widget(e, kit::widget(e, world, "Box", kit::fill()), "Messages", kit::fill());
        for (int w = 0; w <= 2; ++w) kit::widget(e, messages, "Message" + std::to_string(w), kit::fill());
        button(e, world, scenes::mainmenu::kWorldMessageCloseButton, {0.5f, 0.6f}, {},
               [&guide] { guide.setActive(false); });

        GameObject& ticket = kit::overlay(e, ui, scenes::mainmenu::kPanelGotTicket, {0, 0, 0, 0.5f});
        button(e, ticket, scenes::mainmenu::kTicketCloseButton, {0.5f, 0.8f}, {},
               [&ticket] { ticket.setActive(false); });

        ui.addComponent<AtStart>().run = [this, &guide, &mainGuide, &world, &messages, &ticket] {
            EstadoJuego& st = *EstadoJuego::estadoJuego;
            const Level* next = firstUncompletedLevel(catalogue->levels);
            mainGuide.setActive(!st.guideCompleted && (!next || next->numLevel >= 3));
            world.setActive(st.worldCompleted > 0);
            for (size_t i = 0; i < messages.childCount(); ++i)
                messages.child(i)->setActive(static_cast<int>(i) == st.worldCompleted);
            st.worldCompleted = 0;
            guide.setActive(mainGuide.activeSelf() || world.activeSelf());
            ticket.setActive(st.ticketPrize);
            if (st.ticketPrize) {
                st.ticketPrize = false;
                ++st.spinTickets;
                st.Guardar();
            }
        };
    }

    // The map: the worlds side by side on a strip that opens on world 1, level buttons locked until the one
    // before is completed, the two info panels (the last level of a world has the final one, whose play
    // button needs `gateStars`), the carousel arrows and the way back.
    void buildMap(qm::Engine& e) {
        GameObject& ui = kit::canvas(e, "Canvas");
        GameObject& strip = kit::widget(e, ui, "Strip", kit::fill());
        auto& slide = strip.addComponent<StripSlide>();
        button(e, ui, scenes::levelmap::kButtonNext, {1, 0.5f}, {-150, 0},
               [&slide] { slide.targetX -= 1920.0f; });
        button(e, ui, scenes::levelmap::kButtonPrev, {0, 0.5f}, {150, 0},
               [&slide] { slide.targetX += 1920.0f; });
        button(e, ui, scenes::levelmap::kBackButton, {0, 1}, {150, -80}, [&e] { e.loadScene("MainScene"); });

        auto infoPanel = [&](const char* name) -> GameObject& {
            GameObject& panel = kit::overlay(e, ui, name, {0, 0, 0, 0.6f});
            button(e, panel, scenes::levelmap::kPlayButton, {0.5f, 0.4f}, {},
                   [&e] { e.loadScene("GameScene"); });
            button(e, panel, scenes::levelmap::kCloseButton, {0.8f, 0.8f}, {},
                   [&panel] { panel.setActive(false); });
            panel.setActive(false);
            return panel;
        };
        GameObject& regular = infoPanel(scenes::levelmap::kPanelInfoSelectedLevel);
        GameObject& final = infoPanel(scenes::levelmap::kPanelInfoFinalLevel);

        const Level* previous = nullptr;
        for (Level& l : catalogue->levels) {
            const std::string worldName = "World" + std::to_string(l.numWorld);
            GameObject* world = strip.find(worldName);
            if (!world) {
                world = &kit::widget(e, strip, worldName,
                                     kit::at({0.5f, 0.5f}, {1920, 1080}, {(l.numWorld - 1) * 1920.0f, 0}));
                world->tag = "World";
            }
            Level* lp = &l;
            const bool last = lastOfItsWorld(l);
            qm::Button& b = button(e, *world, scenes::levelmap::kLevelButton + std::to_string(l.numLevel),
                                   {0.5f, 0.5f}, {-450.0f + 250.0f * static_cast<float>(l.numLevel - 1), 0},
                                   [this, lp, last, &final, &regular] {
                                       catalogue->actualLevel = lp;
                                       GameObject& panel = last ? final : regular;
                                       panel.child(0)->getComponent<qm::Button>()->setInteractable(
                                           totalStars(catalogue->levels) >= (last ? gateStars : 0));
                                       panel.setActive(true);
                                   });
            const bool locked = !isCompleted(l) && previous && !isCompleted(*previous);
            b.setInteractable(!locked);
            previous = &l;
        }
    }

    // The real game scene, its end buttons wired to simple rules: Next goes on to the next level, except
    // after the second level of a world whose third is not completed (a ticket, to the map) and after the
    // last level of a world (its message, to the map); Retry plays the level again. Stand-in pause controls
    // lead back to the map when the scene has none of its own.
    void buildGame(qm::Engine& e, qm::Scene& s) {
        Level& playing = *catalogue->actualLevel;
        const bool losing = loseFirstTry && playing.numWorld == 1 && playing.numLevel == 2 && !lostOnce;
        playing.goals[0].numTaps = losing ? 500 : 3;
        playing.timerMax = losing ? 3.0f : 60.0f;
        lostOnce = lostOnce || losing;
        gamescene::buildGameScene(e, s);
        gamescene::GameSceneParts parts = gamescene::findParts(e);
        auto rewire = [](qm::Button* b, std::function<void()> fn) {
            b->onClick.removeAllPersistentListeners();
            b->onClick.removeAllListeners();
            b->onClick.addListener(std::move(fn));
        };
        auto retry = [&e] { e.loadScene("GameScene"); };
        rewire(parts.retryButton.get(), retry);
        rewire(parts.specialRetryButton.get(), retry);
        rewire(parts.successRetryButton.get(), retry);
        rewire(parts.nextLevelButton.get(), [this, &e] {
            Level& l = *catalogue->actualLevel;
            Level* next = findLevel(catalogue->levels, l.numWorld, l.numLevel + 1);
            if (!next) next = findLevel(catalogue->levels, l.numWorld + 1, 1);
            if (lastOfItsWorld(l)) {
                EstadoJuego::estadoJuego->worldCompleted = l.numWorld;
            } else if (l.numLevel == 2 && next && !isCompleted(*next)) {
                EstadoJuego::estadoJuego->ticketPrize = true;
                next = nullptr;
            }
            if (next && !lastOfItsWorld(l)) {
                catalogue->actualLevel = next;
                e.loadScene("GameScene");
            } else {
                e.loadScene("LevelSelection");
            }
        });
        if (e.findByName(gamescene::kPauseButton)) return;  // the scene has its own
        GameObject& controls = kit::canvas(e, "StandInControls", 10);
        GameObject& pausePanel = kit::overlay(e, controls, gamescene::kPausePanel, {0, 0, 0, 0.6f});
        button(e, pausePanel, gamescene::kHomeButton, {0.5f, 0.5f}, {}, [&e] {
            e.setTimeScale(1.0f);
            e.loadScene("LevelSelection");
        });
        pausePanel.setActive(false);
        button(e, controls, gamescene::kPauseButton, {1, 1}, {-150, -80}, [&e, &pausePanel] {
            pausePanel.setActive(true);
            e.setTimeScale(0.0f);
        });
    }

    void play(int maxFrames = 60 * 60 * 10) {
        bot::Campaign campaign(*engine, options, [this](const std::string& l) { lines.push_back(l); });
        engine->loadSceneNow("MainScene");
        for (int i = 0; i < maxFrames && campaign.step(); ++i) {
        }
        EXPECT_TRUE(campaign.over()) << "still going after " << maxFrames << " frames";
        stuck = campaign.stuck();
        stats = campaign.stats();
    }

    qm::PhysicsWorld physics;
    LevelController* catalogue = nullptr;
    bot::CampaignOptions options;
    std::vector<std::string> lines;
    bool stuck = false;
    bot::CampaignStats stats;
    int gateStars = 0;
    bool loseFirstTry = false, lostOnce = false;
    // Blocked: an opaque panel over the menu that never fades. Dead: its play button does nothing.
    enum class Menu { Normal, Blocked, Dead } menu = Menu::Normal;
};

TEST_F(CampaignTest, PlaysFromTheMenuThroughEveryLevelHandingInWhatTheMenuHandsOut) {
    useLevels({{1, 1}, {1, 2}, {1, 3}, {2, 1}});
    loseFirstTry = true;
    play();
    const std::vector<std::string> expected = {
        R"j({"scene":"MainScene"})j",
        R"j({"scene":"LevelSelection"})j",
        R"j({"scene":"GameScene"})j",
        R"j({"panel":"guidePage","of":"1-1"})j",  // closed before the level is played
        R"j({"level":"1-1","won":true,"stars":3})j",
        R"j({"scene":"GameScene"})j",  // Next: straight into 1-2
        R"j({"panel":"guidePage","of":"1-2"})j",
        R"j({"level":"1-2","won":false,"stars":0})j",
        R"j({"scene":"GameScene"})j",  // Retry: its page comes again
        R"j({"panel":"guidePage","of":"1-2"})j",
        R"j({"level":"1-2","won":true,"stars":3})j",
        R"j({"scene":"LevelSelection"})j",  // a ticket is pending: back to the menu for it
        R"j({"scene":"MainScene"})j",
        R"j({"panel":"ticket"})j",
        R"j({"panel":"guide"})j",
        R"j({"scene":"LevelSelection"})j",
        R"j({"scene":"GameScene"})j",
        R"j({"panel":"guidePage","of":"1-3"})j",
        R"j({"level":"1-3","won":true,"stars":3})j",
        R"j({"scene":"LevelSelection"})j",  // world 1 done: its message waits in the menu
        R"j({"scene":"MainScene"})j",
        R"j({"panel":"worldCompleted","world":1})j",
        R"j({"scene":"LevelSelection"})j",  // world 2 is out of view: the carousel brings it in
        R"j({"scene":"GameScene"})j",
        R"j({"panel":"guidePage","of":"2-1"})j",
        R"j({"level":"2-1","won":true,"stars":3})j",  // the catalogue's last level: done
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(stuck);
    const EstadoJuego& st = *EstadoJuego::estadoJuego;
    EXPECT_TRUE(st.guideCompleted);
    EXPECT_EQ(st.spinTickets, 2);
    // The saved state: four levels at three stars, the first run's ticket and the menu's, and the game's
    // own 10 coins for the fifth level started once the guide was done. Of the five plays, 1-2's first was
    // lost, so three levels were won on their first try; none is a final, and no gate held it up.
    EXPECT_EQ(bot::savedSummary(folder.str(), stats),
              R"j({"summary":true,"levelsPlayed":5,"totalStars":12,"spinTickets":2,"adCoins":10,"plays":5,)j"
              R"j("firstTryWins":3,"finalsWon":0,"stuckAtGate":0})j");
}

TEST_F(CampaignTest, AShutGateSendsItToReplayTheLevelWithFewestStarsAndAnUnchosenLevelIsLeft) {
    useLevels({{1, 1}, {1, 2}, {1, 3}, {1, 4}});
    level(1, 1).setStatus(3);
    level(1, 2).setStatus(1);  // the fewest stars
    level(1, 3).setStatus(3);
    gateStars = 9;  // 7 held: 1-2 must be won again with three stars
    play();
    const std::vector<std::string> expected = {
        R"j({"scene":"MainScene"})j",
        R"j({"panel":"guide"})j",
        R"j({"scene":"LevelSelection"})j",  // 1-4's panel: its play button does not take taps
        R"j({"scene":"GameScene"})j",
        R"j({"panel":"guidePage","of":"1-2"})j",
        R"j({"level":"1-2","won":true,"stars":3})j",
        R"j({"scene":"GameScene"})j",  // Next brings 1-3, not what it wants now: its page closed, out by the
                                       // pause panel
        R"j({"panel":"guidePage","of":"1-3"})j",
        R"j({"scene":"LevelSelection"})j",  // the gate is open
        R"j({"scene":"GameScene"})j",
        R"j({"panel":"guidePage","of":"1-4"})j",
        R"j({"level":"1-4","won":true,"stars":3})j",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(stuck);
    // One replay while 1-4's gate was shut; the replay is no first try, 1-4 is.
    EXPECT_EQ(stats.stuckAtGate, 1);
    EXPECT_EQ(stats.plays, 2);
    EXPECT_EQ(stats.firstTryWins, 1);
}

TEST_F(CampaignTest, StopsAfterTheLevelPlaysAskedFor) {
    useLevels({{1, 1}, {1, 2}, {1, 3}});
    options.levels = 1;
    play();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), R"j({"level":"1-1","won":true,"stars":3})j");
    EXPECT_FALSE(stuck);
}

TEST_F(CampaignTest, GivesUpOnAScreenWithNothingItCanTapAndSaysWhereAndWhy) {
    struct Case {
        const char* what;
        Menu menu;
        const char* line;
        double atLeastSec, atMostSec;
    };
    const Case cases[] = {
        {"play button under a panel", Menu::Blocked,
         R"j({"error":"stuck","scene":"MainScene","waiting":"PlayButton (covered)"})j", 30.0, 30.5},
        {"play button that does nothing", Menu::Dead,
         R"j({"error":"stuck","scene":"MainScene","waiting":"PlayButton to do something"})j", 3.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useLevels({{1, 1}});
        lines.clear();
        menu = c.menu;
        const double t0 = engine->time().unscaledTime;
        play();
        EXPECT_TRUE(stuck);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.line);
        EXPECT_GE(engine->time().unscaledTime - t0, c.atLeastSec);
        EXPECT_LE(engine->time().unscaledTime - t0, c.atMostSec);
    }
}

}  // namespace
