// The main menu's promotion banner as the game builds it, and its two video screens playing their clips.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "content/scenes/menu_video_screen.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/services/address_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "services/promotion/cross_promotion_controller.h"
#include "support/engine_fixture.h"
#include "support/test_environment.h"

namespace {

using qm::GameObject;

class MainScenePromo : public qmtest::EngineTest {
  protected:
    ~MainScenePromo() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    // Frames with real time passing (workers need it), until `done` or `seconds` pass.
    template <class Done>
    void realFrames(double seconds, Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            driver->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

// With no promotion server in this build's tests, the packaged copy serves: one of its games, with the
// art book's card, and a click that opens that game's page.
TEST_F(MainScenePromo, BannerShowsAPackagedGameWithItsCard) {
    scenes::registerScenes(*engine);
    engine->loadSceneNow(scenes::kMainScene);
    driver->frames(3);
    GameObject* banner = engine->findByName("PromoBanner");
    ASSERT_NE(banner, nullptr);
    auto* promo = banner->getComponent<CrossPromotionController>();
    ASSERT_NE(promo, nullptr);
    const std::set<std::string> titles = {"GNOME Mines", "GNOME Sudoku", "GNOME Tetravex", "Lights Off",
                                          "Hitori"};
    EXPECT_EQ(titles.count(banner->getComponentInChildren<qm::UiText>(true)->text), 1u);
    std::vector<qm::UiImage*> images;
    banner->getComponentsInChildren(images, true);
    ASSERT_GE(images.size(), 2u);
    ASSERT_NE(images[1]->sprite, nullptr);
    EXPECT_EQ(images[1]->sprite->name.rfind("Promo", 0), 0u) << images[1]->sprite->name;
    EXPECT_TRUE(images[1]->gameObject().activeInHierarchy());
    EXPECT_EQ(
        logCount("Se ha producido el siguiente error al intentar la solicitud: no promotion server is set - "
                 "Recuperando objeto json por defecto."),
        1);

    qm::RecordingAddressOpener opener;
    promo->opener = &opener;
    engine->findByName("PromoButton")->getComponent<qm::Button>()->onClick.invoke();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].rfind("https://wiki.gnome.org/Apps/", 0), 0u) << opener.opened[0];
    EXPECT_EQ(analytics.count("Promo pulsada"), 1);
}

// A screen's clip is made once into the data folder and plays over the still; one that cannot be made
// leaves the still (and its play glyph) showing.
TEST_F(MainScenePromo, VideoScreenPlaysItsClipOrKeepsItsStill) {
    qmtest::WithMedia media;
    struct Row {
        const char* subject;
        bool plays;
    };
    for (const Row row : {Row{"Coin", true}, Row{"NoSuchArt", false}}) {
        scenes::MenuVideoScreen* screen = nullptr;
        loadScene("Screens", [&](qm::Engine& e, qm::Scene&) {
            GameObject& still = e.createObject("PantallaDeVideo");
            e.createObject("Play", &still);
            scenes::addMenuVideo(
                e, still, {4.0f, 2.25f},
                {.backdrop = "", .subject = row.subject, .seconds = 1, .width = 160, .height = 90},
                std::string(row.subject) + ".mp4");
            screen = still.getComponent<scenes::MenuVideoScreen>();
        });
        ASSERT_NE(screen, nullptr);
        // A clip that cannot be made fails at once; a little time shows the still stays.
        realFrames(row.plays ? 15.0 : 1.0, [&] { return screen->surface->activeSelf(); });
        EXPECT_EQ(screen->surface->activeSelf(), row.plays) << row.subject;
        EXPECT_EQ(screen->playGlyph->activeSelf(), !row.plays) << row.subject;
        if (row.plays) {
            EXPECT_TRUE(screen->player->isPlaying());
            EXPECT_TRUE(std::filesystem::is_regular_file(screen->clipPath()));
        } else {
            EXPECT_FALSE(std::filesystem::exists(screen->clipPath()));
        }
    }
}

}  // namespace
