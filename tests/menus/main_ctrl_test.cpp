// The main menu: totals, the guide and the wheel and shop buttons, the world-completed message, the pending
// ticket, the ticket video and the video screens' layer, on a small hand-built menu.
#include "menus/main_ctrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes/main_scene_names.h"
#include "core/bus/notification_center.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;
using qm::Handle;

// Records what reaches the bus under the two names it is bound to: each reward name in order, and
// how many tickets were announced. The handlers are bound by string, so the strings here must
// match the names passed to AddObserver in the fixture.
class Posts : public qm::Behaviour<Posts> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<Posts>& t) {
        t.on("RewardRequest", &Posts::RewardRequest);
        t.on("ticketConseguido", &Posts::ticketConseguido);
    }
    void RewardRequest(const Notification& n) { rewards.push_back(n.text() ? *n.text() : "<none>"); }
    void ticketConseguido() { ++tickets; }
    std::vector<std::string> rewards;
    int tickets = 0;
};

// Builds the long-lived objects once per test and the menu scene anew at every open(). The members
// ctrl and root therefore point into the latest menu, while catalogue, sfx, posts and the saved
// state carry on from one visit to the next, which is what the "next visit" tests rely on.
class MainMenuTest : public qmtest::EngineTest {
  protected:
    MainMenuTest() {
        engine->createObject("EstadoJuego").addComponent<EstadoJuego>();
        GameObject& sound = engine->createObject("SoundManager");
        sfx = &sound.addComponent<qm::AudioSource>();
        auto& music = sound.addComponent<qm::AudioSource>();
        auto& sm = sound.addComponent<SoundManager>();
        sm.sourceSfx = Handle<qm::AudioSource>(sfx);
        sm.sourceMusic = Handle<qm::AudioSource>(&music);
        catalogue = &engine->createObject("LevelController").addComponent<LevelController>();
        // The loops below add 2 x 30 = 60 levels, which fit in the reserve, so no push_back moves
        // the ones already stored.
        catalogue->levels.reserve(64);
        for (int w = 1; w <= 2; ++w)
            for (int n = 1; n <= 30; ++n) {
                Level l;
                l.numWorld = w;
                l.numLevel = n;
                catalogue->levels.push_back(l);
            }
        // Stands in for the coin pop-up's prefab. Its text starts as "+0" so a test can tell a
        // copy whose text was set from the untouched template.
        coinPopUp = &engine->createTemplate("AdCoinObtained");
        coinPopUp->addComponent<qm::RectTransform>();
        engine->createObject("Text", coinPopUp).addComponent<qm::UiText>().text = "+0";
        GameObject& recorder = engine->createObject("Posts");
        posts = &recorder.addComponent<Posts>();
        // The recorder has to outlive scene loads: its counts add up over several visits, and it
        // is registered as an observer only once.
        engine->dontDestroyOnLoad(recorder);
        engine->registerScene("MainScene", [this](qm::Engine& e, qm::Scene&) { build(e); });
        driver->frame();  // the saved state loads (first run: defaults)
        Bus().AddObserver(posts, "RewardRequest");
        Bus().AddObserver(posts, "ticketConseguido");
    }
    // These handles are static and would carry over into the next test. This body runs before the
    // base class destructor, so they are cleared ahead of the base fixture's own teardown.
    ~MainMenuTest() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }

    // A widget made with shown = false is inactive from the start, so when a test finds it active,
    // something in the menu switched it on.
    GameObject& widget(qm::Engine& e, const std::string& name, GameObject* parent, bool shown = true) {
        GameObject& o = e.createObject(name, parent);
        o.addComponent<qm::RectTransform>();
        o.setActive(shown);
        return o;
    }
    Handle<GameObject> hidden(qm::Engine& e, const std::string& name, GameObject* parent) {
        return Handle<GameObject>(&widget(e, name, parent, false));
    }
    Handle<qm::UiText> text(qm::Engine& e, const std::string& name, GameObject* parent) {
        return Handle<qm::UiText>(&widget(e, name, parent).addComponent<qm::UiText>());
    }

    // Runs inside every load of MainScene and sets up a full menu, with the MainCtrl fields filled
    // before open() runs the first frame. Everything the menu is expected to reveal starts hidden.
    void build(qm::Engine& e) {
        root = &widget(e, "Canvas", nullptr);
        root->addComponent<qm::UiCanvas>();
        auto& mc = widget(e, "MainCtrl", root).addComponent<MainCtrl>();
        ctrl = Handle<MainCtrl>(&mc);
        mc.globalStarsText = text(e, "Stars", root);
        mc.spinTicketsText = text(e, "Tickets", root);
        mc.globalAdCoinsText = text(e, "Coins", root);
        mc.spinAvaliable = hidden(e, "SpinAvailable", root);
        mc.panelGotTicket = hidden(e, scenes::mainmenu::kPanelGotTicket, root);
        // Both screens carry the same object name, so the missing-layer message, which quotes the
        // name, comes out identical for the two and is counted as 2 in the last test.
        for (Handle<GameObject>* screen : {&mc.pantallaDeVideo, &mc.pantallaDeVideo2}) {
            GameObject& o = e.createObject("VideoScreen");
            o.addComponent<qm::SpriteRenderer>();
            *screen = Handle<GameObject>(&o);
        }
        // All four sound buttons start hidden, so the one shown for each pair is the menu's choice
        // from the mute flags and not a leftover of the setup.
        mc.sfxButtonOn = hidden(e, "SfxOn", root);
        mc.sfxButtonOff = hidden(e, "SfxOff", root);
        mc.musicButtonOn = hidden(e, "MusicOn", root);
        mc.musicButtonOff = hidden(e, "MusicOff", root);
        // The guide panel: the guide, then the world message whose first child's first child holds one
        // message per world at the world's number.
        GameObject& guide = widget(e, scenes::mainmenu::kPanelGuide, root, false);
        widget(e, "Guide", &guide, false);
        GameObject& message = widget(e, "WorldMessage", &guide, false);
        GameObject& frame = widget(e, "Frame", &message);
        GameObject& list = widget(e, "Messages", &frame);
        // World0 is there so that a message's index equals its world number: world 2 is child 2.
        // The highest index is 4, which leaves world 9 without a message.
        for (int w = 0; w <= 4; ++w) widget(e, "World" + std::to_string(w), &list, false);
        mc.panelGuide = Handle<GameObject>(&guide);
        mc.buttonRuleta = hidden(e, scenes::mainmenu::kButtonRuleta, root);
        mc.buttonShop = hidden(e, scenes::mainmenu::kButtonShop, root);
        mc.prefab_AdCoinObtained = Handle<GameObject>(coinPopUp);
        auto clip = std::make_shared<qm::AudioClip>();
        clip->name = "success";
        mc.successSfx = clip;
    }

    // Each call is a new visit: it loads the scene again, runs one frame and returns the new
    // controller. References from an earlier call belong to the earlier visit, so read what you
    // need from them before opening again.
    MainCtrl& open() {
        engine->loadSceneNow("MainScene");
        driver->frame();
        return *ctrl;
    }
    // Every level before (w, n) completed with `stars`, the rest not.
    void progressAt(int w, int n, int stars = 1) {
        // Overwrites every level, so earlier progress doesn't mix in. With (1, 4, 3), levels 1 to
        // 3 of world 1 get 3 stars and the other 57 get -1; with (3, 1), all 60 count as
        // completed.
        for (Level& l : catalogue->levels)
            l.setStatus(l.numWorld < w || (l.numWorld == w && l.numLevel < n) ? stars : -1);
    }
    bool shown(const Handle<GameObject>& o) const { return o->activeSelf(); }
    // The two children are told apart by position alone, so build() must create the guide first
    // and the world message second.
    GameObject* guideSteps() { return ctrl->panelGuide->child(0); }
    GameObject* worldMessage() { return ctrl->panelGuide->child(1); }
    GameObject* messageOf(int w) { return worldMessage()->child(0)->child(0)->child(w); }
    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
    bool saveExists() const { return std::filesystem::exists(folder.path() / "datos.dat"); }
    // Counts direct children of the canvas only, so a pop-up placed anywhere else gives 0 and
    // fails the test.
    int popUps() const {
        int n = 0;
        for (const auto& c : root->children()) n += c->name == "AdCoinObtained";
        return n;
    }

    LevelController* catalogue = nullptr;
    qm::AudioSource* sfx = nullptr;
    GameObject* coinPopUp = nullptr;
    GameObject* root = nullptr;
    Posts* posts = nullptr;
    Handle<MainCtrl> ctrl;
};

TEST_F(MainMenuTest, ShowsTheTotalsAndTheMuteStateAtItsFirstFrame) {
    progressAt(1, 4, 3);                // three levels at 3 stars
    // Index 3 is level 4 of world 1. The total stays 3 x 3 + 0 = 9, which also shows that the -1
    // of levels not completed is not summed.
    catalogue->levels[3].setStatus(0);  // a level won with no star adds nothing
    state().adCoins = 40;
    state().spinTickets = 2;
    state().muteSfx = true;
    MainCtrl& mc = open();
    EXPECT_EQ(mc.globalStars, 9);
    EXPECT_EQ(mc.globalStarsText->text, "9");
    EXPECT_EQ(mc.globalAdCoinsText->text, "40");
    EXPECT_EQ(mc.spinTicketsText->text, "2");
    EXPECT_TRUE(shown(mc.spinAvaliable));
    EXPECT_TRUE(shown(mc.sfxButtonOff));
    EXPECT_FALSE(shown(mc.sfxButtonOn));
    EXPECT_TRUE(shown(mc.musicButtonOn));
    EXPECT_FALSE(shown(mc.musicButtonOff));

    // The wheel spends the last ticket: the mark goes out.
    state().spinTickets = 0;
    // The state was changed behind the menu's back, and this post makes it read the tickets again.
    // The checks follow without a frame, so the refresh has to happen during the post.
    Bus().PostNotification(nullptr, "checkSpinTickets");
    EXPECT_EQ(mc.spinTicketsText->text, "0");
    EXPECT_FALSE(shown(mc.spinAvaliable));

    mc.sfxButton();
    EXPECT_FALSE(state().muteSfx);
    EXPECT_TRUE(shown(mc.sfxButtonOn));
    EXPECT_FALSE(shown(mc.sfxButtonOff));
    mc.musicButton();
    EXPECT_TRUE(state().muteMusic);
    EXPECT_TRUE(shown(mc.musicButtonOff));
}

TEST_F(MainMenuTest, TheGuideShowsFromLevelFiveUntilItIsFinished) {
    struct Case {
        const char* name;
        bool guideCompleted;
        int w, n;  // progress point; 0: every level completed
        bool guide;
        bool wheelAndShop;
    };
    // The rows separate level number from overall progress: world 2 level 1 is further on than
    // world 1 level 5, yet shows no guide. While the guide is unfinished the wheel and shop stay
    // hidden, even in the rows where the guide doesn't show.
    const Case cases[] = {
        {"guide finished", true, 1, 7, false, true},    {"world 1 level 5", false, 1, 5, true, false},
        {"world 1 level 4", false, 1, 4, false, false}, {"world 2 level 1", false, 2, 1, false, false},
        {"world 2 level 8", false, 2, 8, true, false},  {"every level completed", false, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().guideCompleted = c.guideCompleted;
        // 7 is a marker: it must become exactly 2 when the guide shows and stay 7 when it doesn't,
        // so a mere increment would fail.
        state().gamesPlayed = 7;
        // The catalogue ends at world 2, so progressAt(3, 1) leaves no level uncompleted.
        if (c.w)
            progressAt(c.w, c.n);
        else
            progressAt(3, 1);
        // The sound source is shared by all the cases, so only the difference across this visit
        // counts.
        const int soundsBefore = sfx->oneShotsPlayed();
        MainCtrl& mc = open();
        EXPECT_EQ(shown(mc.panelGuide), c.guide);
        EXPECT_EQ(guideSteps()->activeSelf(), c.guide);
        EXPECT_EQ(state().gamesPlayed, c.guide ? 2 : 7);
        EXPECT_EQ(sfx->oneShotsPlayed() - soundsBefore, c.guide ? 1 : 0);
        EXPECT_EQ(shown(mc.buttonRuleta), c.wheelAndShop);
        EXPECT_EQ(shown(mc.buttonShop), c.wheelAndShop);
    }
}

TEST_F(MainMenuTest, FinishingTheGuideSavesItAndShowsTheWheelAndShop) {
    progressAt(1, 6);
    open();
    MainCtrl& mc = open();  // shown again at every visit until it is finished
    ASSERT_TRUE(shown(mc.panelGuide));
    // Takes effect at once: the flag, the save file and the buttons are all checked without
    // running another frame.
    mc.FinalGuideCompleted();
    EXPECT_TRUE(state().guideCompleted);
    EXPECT_TRUE(saveExists());
    EXPECT_FALSE(shown(mc.panelGuide));
    EXPECT_TRUE(shown(mc.buttonRuleta));
    EXPECT_TRUE(shown(mc.buttonShop));
    // The next visit shows the buttons and no guide.
    MainCtrl& again = open();
    EXPECT_FALSE(shown(again.panelGuide));
    EXPECT_TRUE(shown(again.buttonRuleta));
}

TEST_F(MainMenuTest, TheWorldCompletedMessageShowsOnceOnTheNextVisit) {
    state().guideCompleted = true;
    state().worldCompleted = 2;
    MainCtrl& mc = open();
    EXPECT_TRUE(shown(mc.panelGuide));
    EXPECT_TRUE(worldMessage()->activeSelf());
    EXPECT_TRUE(messageOf(2)->activeSelf());
    EXPECT_FALSE(messageOf(1)->activeSelf());
    EXPECT_FALSE(guideSteps()->activeSelf());
    // The pending world is cleared by the visit that shows it; otherwise the message would return
    // at each visit.
    EXPECT_EQ(state().worldCompleted, 0);

    MainCtrl& again = open();
    EXPECT_FALSE(shown(again.panelGuide));

    // A world with no message of its own shows no empty panel.
    state().worldCompleted = 9;
    // Messages end at world 4, so 9 finds none. The pending value must be cleared here too, or the
    // warning would repeat on every later visit.
    MainCtrl& other = open();
    EXPECT_FALSE(shown(other.panelGuide));
    EXPECT_EQ(state().worldCompleted, 0);
    EXPECT_EQ(logCount("MainCtrl: no world-completed message for world 9"), 1);
}

TEST_F(MainMenuTest, APendingTicketIsPaidOnceAndSaved) {
    state().guideCompleted = true;
    // The first-run state holds one ticket, as the video test below shows, so starting from 0
    // makes the paid ticket the only one and lets it light the wheel's mark.
    state().spinTickets = 0;
    state().ticketPrize = true;
    MainCtrl& mc = open();
    EXPECT_FALSE(state().ticketPrize);
    EXPECT_EQ(state().spinTickets, 1);
    EXPECT_TRUE(saveExists());
    EXPECT_EQ(posts->tickets, 1);
    EXPECT_TRUE(shown(mc.panelGotTicket));
    EXPECT_TRUE(shown(mc.spinAvaliable));
    EXPECT_EQ(mc.spinTicketsText->text, "1");

    // The prize flag went down on the first visit, so this one pays nothing, posts nothing and
    // leaves its own new panel hidden.
    MainCtrl& again = open();
    EXPECT_EQ(state().spinTickets, 1);
    EXPECT_EQ(posts->tickets, 1);
    EXPECT_FALSE(shown(again.panelGotTicket));
}

TEST_F(MainMenuTest, AWatchedTicketVideoGivesATicketAndTenCoinsAndASkippedOneNothing) {
    state().guideCompleted = true;
    state().adCoins = 5;
    MainCtrl& mc = open();
    // Asking only posts the request and logs the event. The reward waits for the separate
    // "gotSpinTicket" post, so nothing has to be undone when that never comes.
    mc.SpinTicketRequest();
    EXPECT_EQ(posts->rewards, (std::vector<std::string>{"gotSpinTicket"}));
    EXPECT_EQ(analytics.count("Anuncio: Ticket Request"), 1);
    // Skipped or failed: no "gotSpinTicket" follows and nothing changes.
    driver->frame();
    EXPECT_EQ(state().adCoins, 5);
    EXPECT_EQ(state().spinTickets, 1);
    EXPECT_FALSE(shown(mc.panelGotTicket));
    EXPECT_EQ(popUps(), 0);

    // Plays the part of a video watched to its end: coins go 5 + 10 = 15 and tickets 1 + 1 = 2,
    // with the texts, save and panel updated during the post.
    Bus().PostNotification(nullptr, "gotSpinTicket");
    EXPECT_EQ(state().adCoins, 15);
    EXPECT_EQ(mc.globalAdCoinsText->text, "15");
    EXPECT_EQ(state().spinTickets, 2);
    EXPECT_EQ(mc.spinTicketsText->text, "2");
    EXPECT_TRUE(saveExists());
    EXPECT_EQ(posts->tickets, 1);
    EXPECT_TRUE(shown(mc.panelGotTicket));
    // The pop-up goes under the menu's widget root and reads "+10"; the template keeps its own text.
    ASSERT_EQ(popUps(), 1);
    // The count was asserted just above, so the lookup has exactly one pop-up to find.
    GameObject* popUp = root->find("AdCoinObtained");
    EXPECT_EQ(popUp->getComponentInChildren<qm::UiText>(true)->text, "+10");
    EXPECT_EQ(coinPopUp->getComponentInChildren<qm::UiText>(true)->text, "+0");
}

TEST_F(MainMenuTest, VideoScreensGoOnTheTopLayerWhenItIsNamed) {
    // The layer has to be named before the menu opens, because the screens are expected to be on
    // it after that first frame.
    qm::SortingLayers::of(*engine).define("CanvasSuperior", 50);
    MainCtrl& mc = open();
    for (const Handle<GameObject>* screen : {&mc.pantallaDeVideo, &mc.pantallaDeVideo2}) {
        const auto* r = (*screen)->getComponent<qm::SpriteRenderer>();
        EXPECT_EQ(r->sortingLayer, 50);
        EXPECT_EQ(r->sortingOrder, 10);
    }
}

TEST_F(MainMenuTest, WithoutTheTopLayerTheScreensKeepTheirLayerAndTheOrderIsStillSet) {
    MainCtrl& mc = open();
    const auto* r = mc.pantallaDeVideo->getComponent<qm::SpriteRenderer>();
    EXPECT_EQ(r->sortingLayer, 0);
    EXPECT_EQ(r->sortingOrder, 10);
    // One message for each of the two screens.
    EXPECT_EQ(logCount("MainCtrl: no sorting layer 'CanvasSuperior' for 'VideoScreen'; it keeps its layer"),
              2);
}

}  // namespace
