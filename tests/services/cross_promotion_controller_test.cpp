// The promotion banner and list: which game shows where, the click, the loading bar, and what is shown when
// the catalogue has nothing for this app or a video does not come.
#include "services/promotion/cross_promotion_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/save/estado_juego.h"
#include "platform/log/log.h"
#include "platform/services/address_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "services/promotion/promotion_settings.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

namespace {

using qm::GameObject;

// The picture name is built from the title, and the fixture knows only "PictureB", so a game
// titled B is the one whose picture can be found. Without a store argument the address ends in the
// title, which lets a test tell from the opened address which game was clicked.
GameData game(std::string title, int order, int frequency, std::string store = "") {
    GameData g;
    g.title = title;
    g.androidMarketURL = store.empty() ? "https://wiki.gnome.org/Apps/" + title : store;
    // The page to open comes out of the address checker, so a market: address given by a test
    // turns into its https store page here.
    g.storePage = qm::checkAddress(g.androidMarketURL, {{"wiki.gnome.org", "play.google.com"}, true}).address;
    g.imageURL = "Picture" + title;
    g.order = order;
    g.frequency = frequency;
    return g;
}

GamesPromotion catalogue(std::string rule, std::vector<GameData> games,
                         std::string target = std::string(promo::kOwnPackageName)) {
    GamesPromotion c;
    // Another app's group comes first with full weight, so code that took the first group without
    // matching the target would show "Other".
    c.gamesPromotion.push_back({"com.other.App", "frequency", {game("Other", 1, 100)}});
    c.gamesPromotion.push_back({std::move(target), std::move(rule), std::move(games)});
    return c;
}

// One showing place: a frame, the title, the button, the video display (its picture and surface).
GameObject& place(qm::Engine& e, GameObject& parent, const std::string& name) {
    // Creation order matters: tests take the first image under the root as the frame and the
    // second as the picture. The text "authored" marks a title the controller has not touched.
    GameObject& root = e.createObject(name, &parent);
    root.addComponent<qm::UiImage>();
    e.createObject("Title", &root).addComponent<qm::UiText>().text = "authored";
    e.createObject("Button", &root).addComponent<qm::Button>();
    GameObject& display = e.createObject("Display", &root);
    auto& player = display.addComponent<qm::VideoPlayer>();
    GameObject& picture = e.createObject("Picture", &display);
    picture.addComponent<qm::UiImage>();
    picture.setActive(false);
    GameObject& surface = e.createObject("Surface", &display);
    surface.addComponent<qm::VideoSurface>().player = qm::Handle<qm::VideoPlayer>(&player);
    surface.setActive(false);
    // The resting height is not zero, so a test can see whether the display is put back after
    // being moved out of view.
    display.transform().localPosition = {0.0f, -3.0f};
    display.setActive(false);
    return root;
}

// The order of use is build(), then any change to the controller or the saved turn, then enable().
// The tests of the real fetch swap startFetch and setup in that gap, before loading starts.
class CrossPromotionTest : public qmtest::EngineTest {
  protected:
    // A banner (or, with `slots`, a list of that many slots), its catalogue handed over finished, hidden
    // until enable() shows it.
    void build(GamesPromotion served, int slots = 0) {
        // Kept in the fixture because the startFetch callback reads it when the controller calls
        // it, after build() has returned.
        served_ = std::move(served);
        loadScene("Promo", [this, slots](qm::Engine& e, qm::Scene&) {
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
            GameObject& root =
                slots == 0 ? place(e, e.createObject("Holder"), "Banner") : e.createObject("List");
            GameObject& bar = e.createObject("LoadingBar", &root);
            bar.addComponent<qm::Slider>();
            bar.setActive(false);
            for (int i = 0; i < slots; ++i) {
                GameObject& slot = place(e, root, "Slot" + std::to_string(i));
                slot.addComponent<qm::LayoutElement>();
                slot.setActive(false);
            }
            auto& c = root.addComponent<CrossPromotionController>();
            // A banner shows one picked game; with this off, the games are spread over the slots
            // in their order.
            c.oneVideo = slots == 0;
            c.opener = &opener;
            // Each call makes a new finished outcome with its own copy of the catalogue, so a
            // second enable() gets the full catalogue again.
            c.startFetch = [this] {
                promo::CatalogueOutcome outcome;
                outcome.source = promo::CatalogueSource::Server;
                outcome.catalogue = served_;
                return promo::CatalogueFetch::finished(std::move(outcome));
            };
            c.pictureByName = [this](std::string_view name) -> qm::SpriteRef {
                return name == "PictureB" ? picture : nullptr;
            };
            // Switched off while the scene is still being built, so a test can change the
            // controller before it is first shown.
            root.setActive(false);
            controller = &c;
        });
        driver->frame();
    }
    GameObject& root() { return controller->gameObject(); }
    void enable() {
        root().setActive(true);
        driver->frame();
    }
    void disable() {
        root().setActive(false);
        driver->frame();
    }
    // The true argument includes inactive children, so the title of a hidden place can be read
    // too.
    std::string shownTitle(GameObject& target) {
        return target.getComponentInChildren<qm::UiText>(true)->text;
    }
    // Calls the handlers directly, without pointer input, so it reaches a hidden button as well.
    // The test for nothing to show relies on this to prove that no handler opens a page.
    void click(GameObject& target) { target.getComponentInChildren<qm::Button>(true)->onClick.invoke(); }

    GamesPromotion served_;
    qm::RecordingAddressOpener opener;
    // Tests compare this pointer, so a match means this very sprite was assigned.
    qm::SpriteRef picture = std::make_shared<qm::Sprite>();
    CrossPromotionController* controller = nullptr;
};

TEST_F(CrossPromotionTest, WeightsGiveTheirShares) {
    build(catalogue("frequency", {game("A", 1, 50), game("B", 2, 30), game("C", 3, 20)}));
    ASSERT_NE(controller, nullptr);
    std::map<std::string, int> seen;
    // For 3000 independent draws the standard deviation of the largest share is about sqrt(0.5 *
    // 0.5 / 3000) = 0.009, so the tolerance of 0.03 is more than three times that.
    constexpr int kEnables = 3000;
    for (int i = 0; i < kEnables; ++i) {
        enable();
        ++seen[shownTitle(root())];
        root().setActive(false);
    }
    // Exactly three titles also rules out "authored", "Other" and an empty title, since one of
    // those would add a fourth key.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen["A"] / double(kEnables), 0.50, 0.03);
    EXPECT_NEAR(seen["B"] / double(kEnables), 0.30, 0.03);
    EXPECT_NEAR(seen["C"] / double(kEnables), 0.20, 0.03);
}

TEST_F(CrossPromotionTest, WeightsShortOfAHundredLeaveTheRestToTheFirst) {
    // The weights add up to 10, so about 90 draws in 100 fall past them and go to the first game,
    // although its own weight is 0.
    build(catalogue("frequency", {game("A", 1, 0), game("B", 2, 10)}));
    int first = 0;
    for (int i = 0; i < 1000; ++i) {
        enable();
        first += shownTitle(root()) == "A";
        root().setActive(false);
    }
    EXPECT_NEAR(first / 1000.0, 0.90, 0.03);
}

TEST_F(CrossPromotionTest, InTurnPicksTheSavedTurnAndAdvancesIt) {
    build(catalogue("inTurn", {game("A", 1, 0), game("B", 2, 0), game("C", 3, 0)}));
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    ASSERT_NE(state, nullptr);
    // A saved turn beyond the list wraps: 4 over three games is 4 mod 3 = 1, which is B. The turn
    // then becomes 2, and after C it wraps to 0.
    state->nextPromo = 4;
    enable();
    EXPECT_EQ(shownTitle(root()), "B");
    EXPECT_EQ(state->nextPromo, 2);
    disable();
    enable();
    EXPECT_EQ(shownTitle(root()), "C");
    EXPECT_EQ(state->nextPromo, 0);
}

TEST_F(CrossPromotionTest, ListFillsSlotsByOrderAndLeavesTheRestAsAuthored) {
    // The games arrive as 3, 1, 2, so the expected titles prove sorting by `order` and not by
    // position. Weights of 0 keep no game out of a list.
    build(catalogue("frequency", {game("Third", 3, 0), game("First", 1, 0), game("Second", 2, 0)}), 5);
    enable();
    std::vector<qm::LayoutElement*> slots;
    // Inactive children must be included, because the two spare slots stay hidden and would
    // otherwise be missing from the count of five.
    root().getComponentsInChildren(slots, true);
    ASSERT_EQ(slots.size(), 5u);
    const char* expected[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shownTitle(slots[i]->gameObject()), expected[i]) << i;
        EXPECT_TRUE(slots[i]->gameObject().activeSelf()) << i;
    }
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(shownTitle(slots[i]->gameObject()), "authored") << i;
        EXPECT_FALSE(slots[i]->gameObject().activeSelf()) << i;
    }
    // The third slot must open its own game; handlers sharing one address between slots would fail
    // here.
    click(slots[2]->gameObject());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "https://wiki.gnome.org/Apps/Third");
}

TEST_F(CrossPromotionTest, EnabledTwiceOneClickOpensOnceAndSendsOneEvent) {
    build(catalogue("frequency", {game("A", 1, 100, "market://details?id=com.example.game")}));
    enable();
    disable();
    // Showing the banner again must not leave two click handlers on the button, or a single click
    // would open two pages and send two events.
    enable();
    click(root());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "https://play.google.com/store/apps/details?id=com.example.game");
    ASSERT_EQ(analytics.count("Promo pulsada"), 1);
    // The key is matched exactly, with its colon and trailing space. The value is the short name,
    // the text after the last full stop of the address.
    const auto& params = analytics.events.back().params;
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].first, "Juego pulsado: ");
    EXPECT_EQ(params[0].second, "game");
}

// Only the last full stop counts, wherever it stands. In the wiki address it is the one inside the
// host, hence "org/Apps/Mines". Without a full stop the whole text is the name, and after a final
// one nothing is left.
TEST(CrossPromotionShortName, IsThePartAfterTheLastFullStop) {
    const std::pair<const char*, const char*> rows[] = {
        {"market://details?id=com.example.puzzle", "puzzle"},
        {"https://play.google.com/store/apps/details?id=com.Tarnweld.Quillmoor", "Quillmoor"},
        {"https://wiki.gnome.org/Apps/Mines", "org/Apps/Mines"},
        {"nodots", "nodots"},
        {"trailing.", ""},
    };
    for (const auto& [address, name] : rows) EXPECT_EQ(CrossPromotionController::shortName(address), name);
}

TEST_F(CrossPromotionTest, PictureShowsByNameAndAnUnknownNameShowsNothing) {
    // Picking in turn makes the choice predictable: turn 1 shows B and, with two games, moves the
    // turn to 0, so the second enable() shows A.
    build(catalogue("inTurn", {game("A", 1, 0), game("B", 2, 0)}));
    qm::VideoPlayer* player = root().getComponentInChildren<qm::VideoPlayer>(true);
    std::vector<qm::UiImage*> images;
    root().getComponentsInChildren(images, true);
    ASSERT_EQ(images.size(), 2u);
    // images[0] is the frame that place() puts on the root; images[1] is the picture under the
    // display.
    qm::UiImage& shown = *images[1];
    qm::Slider* bar = root().getComponentInChildren<qm::Slider>(true);

    EstadoJuego::estadoJuego->nextPromo = 1;  // B: a picture of ours
    enable();
    EXPECT_EQ(shown.sprite, picture);
    EXPECT_TRUE(shown.gameObject().activeSelf());
    EXPECT_TRUE(player->gameObject().activeSelf());
    EXPECT_EQ(player->transform().localPosition.y, -3.0f);  // back where it rests
    EXPECT_FALSE(bar->gameObject().activeSelf());

    disable();
    EXPECT_FALSE(shown.gameObject().activeSelf());
    EXPECT_FALSE(player->gameObject().activeSelf());
    // Switching off empties the title, so the next showing cannot begin with the previous game's
    // text.
    EXPECT_EQ(shownTitle(root()), "");
    enable();  // A: its name is none of ours
    EXPECT_EQ(shownTitle(root()), "A");
    // B's sprite must not linger under A's title: an unknown name clears the sprite and makes the
    // image fully transparent.
    EXPECT_EQ(shown.sprite, nullptr);
    EXPECT_EQ(shown.color.a, 0.0f);
}

TEST_F(CrossPromotionTest, NothingForThisAppShowsNothingAndOpensNothing) {
    struct Row {
        GamesPromotion served;
        const char* reason;
    };
    // Three ways to have nothing: no groups at all, no group whose target matches because the
    // comparison is case-sensitive, and a matching group without games. Each gives its own reason.
    std::vector<Row> rows;
    rows.push_back({GamesPromotion{}, "no catalogue"});
    rows.push_back({catalogue("frequency", {game("A", 1, 100)}, "com.tarnweld.quillmoor"), "no group"});
    rows.push_back({catalogue("frequency", {}), "no games"});
    for (Row& row : rows) {
        build(row.served);
        enable();
        EXPECT_EQ(controller->nothingShownReason(), row.reason);
        EXPECT_FALSE(root().getComponentInChildren<qm::Slider>(true)->gameObject().activeSelf())
            << row.reason;
        EXPECT_FALSE(root().getComponentInChildren<qm::Button>(true)->gameObject().activeSelf())
            << row.reason;
        EXPECT_FALSE(root().getComponentInChildren<qm::VideoPlayer>(true)->gameObject().activeSelf());
        // The reason is part of the text searched for, so a count of 1 holds for each row even
        // with the messages of earlier rows in the log.
        EXPECT_EQ(logCount(std::string("promo: nothing to show (") + row.reason + ")"), 1);
        click(root());
        EXPECT_TRUE(opener.opened.empty());
    }
}

// A video that fails gives way to the picture as soon as the player says so; one that stays preparing, when
// its time is up.
TEST_F(CrossPromotionTest, VideoThatDoesNotComeGivesWayToThePicture) {
    for (const bool hangs : {false, true}) {
        // The game is B because the fixture can supply its picture; with another title the
        // fallback would look the same as nothing shown.
        GameData b = game("B", 1, 100);
        b.videoURL = "https://videos.example.org/clip.mp4";
        build(catalogue("frequency", {b}));
        qm::VideoPlayer* player = root().getComponentInChildren<qm::VideoPlayer>(true);
        player->playback().setCacheFolder(folder.str() + "/videos");
        // This fetcher never delivers a clip. In the failing case it returns at once with a
        // reason; in the hanging case it polls `stop` every 5 ms, so the worker can end as soon as
        // it is told to.
        player->playback().setFetcher(
            [hangs](const std::string&, std::size_t, const std::atomic<bool>& stop) {
                while (hangs && !stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                qm::video::VideoDownload d;
                d.reason = "status 404";
                return d;
            });
        enable();
        EXPECT_TRUE(player->gameObject().activeSelf());
        // The display is active but far above its place, so the player can prepare without being
        // seen.
        EXPECT_GT(player->transform().localPosition.y, 1000.0f);  // out of view while it prepares
        std::vector<qm::UiImage*> images;
        root().getComponentsInChildren(images, true);
        // Real time for the worker. A failing download frames at the game's pace (a frame of real time a
        // frame), so the controller's limit, on the game's real-time clock, is as long as on a player's
        // machine however busy this one is; a hanging one runs 200 quick frames, well inside the limit.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(hangs ? 0 : 20);
        // In the hanging case giveUp is already reached, so only the count of 200 frames keeps the
        // loop going, about 0.4 s of sleep. In the failing case it runs until the sprite appears,
        // for about 20 s at most.
        for (int i = 0;
             (i < 200 || std::chrono::steady_clock::now() < giveUp) && images[1]->sprite == nullptr; ++i) {
            driver->frame();
            std::this_thread::sleep_for(hangs ? std::chrono::microseconds(2000)
                                              : std::chrono::microseconds(16667));
            if (hangs && i >= 200) break;
        }
        if (!hangs) {
            // However busy the machine (the worker's answer takes what it takes), well before the limit.
            EXPECT_LT(engine->time().unscaledTime, CrossPromotionController::kVideoPrepareLimitSeconds)
                << "a failure gives way at once";
        }
        if (hangs) {
            EXPECT_EQ(images[1]->sprite, nullptr) << "within the time limit it keeps waiting";
            // The frames run so far already count towards the limit, so running for one more full
            // limit passes it however long the loop above took.
            driver->runFor(CrossPromotionController::kVideoPrepareLimitSeconds);
            driver->frame();
        }
        EXPECT_EQ(images[1]->sprite, picture) << hangs;
        EXPECT_TRUE(images[1]->gameObject().activeSelf());
        // Both ways of failing must end in the same state: picture shown, display back at rest,
        // player stopped and loading bar hidden.
        EXPECT_EQ(player->transform().localPosition.y, -3.0f);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(controller->loadingSlider->gameObject().activeSelf());
    }
}

// Frames with real time passing, until `done` or `seconds` of real time.
template <class Done>
void realFrames(qm::HeadlessDriver& driver, double seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // `done` is tested before each frame, so no frame runs if it already holds. The short sleep
    // leaves background threads time to work.
    while (!done() && std::chrono::steady_clock::now() < end) {
        driver.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The packaged copy through the real fetch: no server set is a network failure, logged once, and the
// packaged group shows; the loading bar runs back and forth until then.
TEST_F(CrossPromotionTest, PackagedCopyServesWhenTheServerDoesNotAnswer) {
    qmtest::LoopbackServer server(std::string(QM_TEST_DIR) + "/services/data/server_catalogue.json");
    ASSERT_TRUE(server.ok()) << server.error();
    build(catalogue("frequency", {}));
    // Without startFetch the controller fetches by its own setup, so the address, CA file, limits,
    // packaged path and checks must be in place before enable().
    controller->startFetch = nullptr;
    controller->setup.address =
        "https://127.0.0.1:" + std::to_string(server.silentPort) + "/CrossPromotionGames.json";
    controller->setup.http.caFile = server.caFile;
    // The connection attempt ends after 1.5 s; the wait of up to 4 s further down leaves room for
    // the packaged copy to be read and shown.
    controller->setup.http.limits.connectTimeoutMs = 1500;
    controller->setup.packagedPath = std::string(QM_DATA_DIR_FOR_TESTS) + "/CrossPromotionGames.json";
    controller->setup.checks =
        promo::catalogueChecks([](std::string_view n) { return n.rfind("Promo", 0) == 0; });
    enable();
    qm::Slider* bar = controller->loadingSlider.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    float highest = 0.0f;
    bool cameBack = false, reversed = false;
    for (int i = 0; i < 90; ++i) {
        driver->frame();
        highest = std::max(highest, bar->value());
        reversed = reversed || bar->direction == qm::Slider::Direction::RightToLeft;
        // `highest` must reach exactly 1 before this can become true, so a bar that merely starts
        // low does not count as having come back.
        cameBack = cameBack || (highest == 1.0f && bar->value() < 0.5f);
    }
    EXPECT_EQ(highest, 1.0f);
    EXPECT_TRUE(reversed);
    EXPECT_TRUE(cameBack);
    EXPECT_EQ(shownTitle(root()), "authored");  // still loading
    realFrames(*driver, 4.0, [&] { return shownTitle(root()) != "authored"; });
    EXPECT_NE(shownTitle(root()), "authored");
    EXPECT_FALSE(bar->gameObject().activeSelf());
    int failures = 0;
    // The start and the end of the message are matched and the error text between them is left
    // open, as it can differ between systems.
    for (const std::string& line : qm::debuglog::captured())
        failures += line.rfind("Se ha producido el siguiente error al intentar la solicitud: ", 0) == 0 &&
                    line.find(" - Recuperando objeto json por defecto.") != std::string::npos;
    EXPECT_EQ(failures, 1);
}

TEST_F(CrossPromotionTest, DisablingWhileLoadingStopsTheDownloadAndTheBar) {
    qmtest::LoopbackServer server(std::string(QM_TEST_DIR) + "/services/data/server_catalogue.json");
    ASSERT_TRUE(server.ok()) << server.error();
    build(catalogue("frequency", {}));
    controller->startFetch = nullptr;
    controller->setup.address =
        "https://127.0.0.1:" + std::to_string(server.silentPort) + "/CrossPromotionGames.json";
    controller->setup.http.caFile = server.caFile;
    enable();
    // The request is still unanswered after these frames, so the banner is switched off in the
    // middle of loading.
    driver->frames(10);
    const auto begin = std::chrono::steady_clock::now();
    disable();
    // Switching off must cancel the request; waiting for a network timeout instead would show up
    // here as a slow disable().
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 1.0);
    const float frozen = controller->loadingSlider->value();
    root().setActive(false);
    driver->frames(10);
    // The value was taken after disable(), so anything still driving the bar would show as a
    // change over these ten frames.
    EXPECT_EQ(controller->loadingSlider->value(), frozen);
    // Empty and not "authored": the title is cleared on switching off even though no game was ever
    // shown.
    EXPECT_EQ(shownTitle(root()), "");
}

}  // namespace
