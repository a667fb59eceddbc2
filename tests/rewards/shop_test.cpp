// The shop of the main menu as the game builds it, pressed through its buttons: purchases at 20 coins and
// refusals at 19, the freeze-touch lock, what is saved, and purchases and refusals in quick succession.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "content/scenes/main_scene_names.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/main_ctrl.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "rewards/shop_ctrl.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;

struct Item {
    const char* offer;
    const char* button;
    int EstadoJuego::*stock;
    const char* event;
};
const Item kItems[] = {
    {scenes::mainmenu::kOfferBomb, scenes::mainmenu::kBuyBombButton, &EstadoJuego::bombasDeColor,
     "ShopBuy:BombaColor"},
    {scenes::mainmenu::kOfferCross, scenes::mainmenu::kBuyCrossButton, &EstadoJuego::bombasEnCruz,
     "ShopBuy:BombaEnCruz"},
    {scenes::mainmenu::kOfferTouch, scenes::mainmenu::kBuyTouchButton, &EstadoJuego::toquesMagicos,
     "ShopBuy:MagicTouch"},
    {scenes::mainmenu::kOfferIce, scenes::mainmenu::kBuyIceButton, &EstadoJuego::toquesHelados,
     "ShopBuy:IceTouch"},
};

class Shop : public qmtest::EngineTest {
  protected:
    Shop() {
        scenes::registerScenes(*engine);
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
        state().guideCompleted = true;
    }
    ~Shop() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }

    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
    ShopCtrl& shop() { return *engine->findObjectOfType<ShopCtrl>(); }
    GameObject* shown(const std::string& name) { return engine->findByName(name); }
    void tap(const std::string& name) {
        GameObject* o = shown(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        driver->tapObject(*o);
    }
    // Every catalogue level before world `w` level `l` completed, that one and the rest not.
    void completedUpTo(int w, int l) {
        for (Level& level : LevelController::levelController->levels)
            level.setStatus(level.numWorld < w || (level.numWorld == w && level.numLevel < l) ? 1 : -1);
    }
    void open(int coins) {
        state().adCoins = coins;
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
        tap(scenes::mainmenu::kButtonShop);
        driver->runFor(0.5f);  // the window has popped in
    }
    qm::UiText& price(const Item& item) {
        return *shown(item.button)->find("Text")->getComponent<qm::UiText>();
    }
    float y(const qm::UiText& t) {
        qm::UiCanvas::of(t.gameObject())->layout();
        return t.transform().position().y;
    }
    std::string count(const Item& item) {
        return shown(item.offer)->find("Stock/Count")->getComponent<qm::UiText>()->text;
    }
};

TEST_F(Shop, EachItemSellsAtTwentyCoinsAndIsRefusedAtNineteen) {
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.offer);
        completedUpTo(3, 5);
        state().*item.stock = 2;
        open(20);
        analytics.events.clear();
        tap(item.button);
        EXPECT_EQ(state().adCoins, 0);
        EXPECT_EQ(state().*item.stock, 3);
        EXPECT_EQ(count(item), "3");
        EXPECT_EQ(shop().adCoinsText->text, "0");
        EXPECT_EQ(engine->findObjectOfType<MainCtrl>()->globalAdCoinsText->text, "0") << "the menu's counter";
        EXPECT_EQ(analytics.count(item.event), 1);
        EXPECT_NE(shown(item.offer)->find("BuyEffect"), nullptr) << "the effect plays in the offer";
        // Saved at once.
        state().Cargar();
        EXPECT_EQ(state().adCoins, 0);
        EXPECT_EQ(state().*item.stock, 3);

        // 19 coins (held in memory only): refused with the shake, nothing spent, saved or sent.
        open(19);
        analytics.events.clear();
        qm::UiText& label = price(item);
        const float home = y(label);
        tap(item.button);
        EXPECT_EQ(label.color, (qm::Color{1, 0, 0, 1}));
        EXPECT_NE(y(label), home);
        EXPECT_EQ(state().adCoins, 19);
        EXPECT_EQ(state().*item.stock, 3);
        EXPECT_TRUE(analytics.events.empty());
        driver->runFor(0.45f);
        EXPECT_EQ(label.color, qm::Color::white());
        EXPECT_NEAR(y(label), home, 1e-3f);
        state().Cargar();
        EXPECT_EQ(state().adCoins, 0) << "nothing was saved";
    }
}

TEST_F(Shop, TheFreezeTouchOpensOnceWorldThreeLevelFourIsCompleted) {
    struct Case {
        int world, level;  // the first uncompleted level; 0: none
        bool open;
    };
    for (const Case& c :
         {Case{1, 1, false}, Case{3, 4, false}, Case{3, 5, true}, Case{4, 2, true}, Case{0, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.world) + "-" + std::to_string(c.level));
        if (c.world)
            completedUpTo(c.world, c.level);
        else
            completedUpTo(99, 1);
        open(100);
        EXPECT_EQ(shown(scenes::mainmenu::kOfferIce) != nullptr, c.open);
        EXPECT_EQ(shown("OfferIceLocked") != nullptr, !c.open);
    }
}

TEST_F(Shop, QuickPurchasesAndOverlappingRefusalsKeepTheBalanceAndTheLabelsRight) {
    completedUpTo(1, 1);
    open(70);
    // Presses faster than anything shows: three bought, the rest refused; the balance never below 0.
    for (int i = 0; i < 5; ++i) shop().buyBomb(qm::Handle<qm::UiText>(&price(kItems[0])));
    EXPECT_EQ(state().adCoins, 10);
    EXPECT_EQ(state().bombasDeColor, 3);
    EXPECT_EQ(count(kItems[0]), "3");
    EXPECT_EQ(analytics.count("ShopBuy:BombaColor"), 3);

    // Two refusals on one label a frame apart: the shakes overlap and the label still ends where it was.
    qm::UiText& label = price(kItems[1]);
    const float home = y(label);
    tap(kItems[1].button);
    tap(kItems[1].button);
    driver->runFor(0.5f);
    EXPECT_NEAR(y(label), home, 1e-3f);
    EXPECT_EQ(label.color, qm::Color::white());

    // Closed in the middle of a shake: the label is back in place, white, when the shop opens again.
    tap(kItems[1].button);
    tap(scenes::mainmenu::kShopCloseButton);
    EXPECT_NEAR(y(label), home, 1e-3f);
    EXPECT_EQ(label.color, qm::Color::white());

    // A stock at the largest int takes no more, and costs nothing.
    state().toquesMagicos = INT_MAX;
    open(40);
    tap(kItems[2].button);
    EXPECT_EQ(state().toquesMagicos, INT_MAX);
    EXPECT_EQ(state().adCoins, 40);
}

}  // namespace
