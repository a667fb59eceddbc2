// The campaign player's spending on the main menu (CampaignOptions::spend): the prize wheel while it holds a
// ticket, the shop while it has the price of a power-up.
//
// The wheel is spun as a player spins it: pressed on its top handle, dragged round its centre for a few
// frames at a speed and in a way drawn from the run's seed, and let go, one pointer event a frame. It waits
// while the wheel turns and for the prize panel, reports the prize and closes the panel, spins again while a
// ticket is left, then closes the window. In the shop it buys the power-up it holds fewest of (the freeze
// touch only once its offer is open) while the coins last, then closes the shop.
//
// Without spend, a spin the hooks asked for (CampaignHooks::spinWanted) is one spin: the wheel opened with
// a ticket held, spun once, its prize reported to the hooks, the window closed; no shop.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "bot/campaign.h"
#include "content/scenes/main_scene_names.h"
#include "core/save/estado_juego.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "rewards/prize_wheel_ctrl.h"
#include "rewards/shop_ctrl.h"
#include "rewards/spin_wheel_ctrl.h"

namespace bot {
namespace {

// Where the drag starts: this far above the wheel's centre, on its top handle.
constexpr float kGripRadius = 230.0f;

struct ShopItem {
    const char* button;
    const char* offer;
    const char* stock;  // the saved stock's name, for the report
    int EstadoJuego::*saved;
};
constexpr ShopItem kShopItems[] = {
    {scenes::mainmenu::kBuyBombButton, scenes::mainmenu::kOfferBomb, "bombasDeColor",
     &EstadoJuego::bombasDeColor},
    {scenes::mainmenu::kBuyCrossButton, scenes::mainmenu::kOfferCross, "bombasEnCruz",
     &EstadoJuego::bombasEnCruz},
    {scenes::mainmenu::kBuyTouchButton, scenes::mainmenu::kOfferTouch, "toquesMagicos",
     &EstadoJuego::toquesMagicos},
    {scenes::mainmenu::kBuyIceButton, scenes::mainmenu::kOfferIce, "toquesHelados",
     &EstadoJuego::toquesHelados},
};

bool buttonsOut(const ScreenButtons& buttons) {
    return buttons.shown(scenes::mainmenu::kButtonRuleta) != nullptr &&
           buttons.shown(scenes::mainmenu::kButtonShop) != nullptr;
}

}  // namespace

bool Campaign::spendErrand() {
    const EstadoJuego* st = EstadoJuego::estadoJuego.get();
    return st && st->guideCompleted && (st->spinTickets > 0 || st->adCoins >= ShopCtrl::kPrice);
}

void Campaign::startDrag(qm::Vec2 centre) {
    // The run's seed and the number of drags so far pick the drag: 6 to 12 degrees a frame for 8 to 15
    // frames, either way round.
    std::mt19937_64 draw(options_.seed * 7919ULL + drags_++);
    const float speed = std::uniform_real_distribution<float>(6.0f, 12.0f)(draw);
    const int frames = std::uniform_int_distribution<int>(8, 15)(draw);
    const float way = std::bernoulli_distribution(0.5)(draw) ? 1.0f : -1.0f;
    dragPath_.clear();
    dragAt_ = 0;
    for (int i = 0; i <= frames + 1; ++i) {
        const float deg = 90.0f + way * speed * static_cast<float>(std::min(i, frames));
        const float rad = deg * 3.14159265f / 180.0f;
        dragPath_.push_back(centre + qm::Vec2{std::cos(rad), std::sin(rad)} * kGripRadius);
    }
}

void Campaign::dragStep() {
    qm::HeadlessDriver driver(engine_);
    const qm::Vec2 p = dragPath_[dragAt_];
    if (dragAt_ == 0)
        driver.pointerDown(p);
    else if (dragAt_ + 1 == dragPath_.size())
        driver.pointerUp(p);
    else
        driver.pointerDrag(p);
    lastProgressAt_ = now_;
    nextTapAt_ = now_ + options_.tapIntervalSec;
    if (++dragAt_ == dragPath_.size()) {
        dragPath_.clear();
        dragAt_ = 0;
    }
}

bool Campaign::glanceSpend() {
    EstadoJuego* st = EstadoJuego::estadoJuego.get();
    if (!st || !buttonsOut(buttons_)) {
        spinTurn_ = false;
        return false;
    }
    const bool oneSpin = !options_.spend;

    if (qm::GameObject* wheel = buttons_.shown(scenes::mainmenu::kPanelRuleta)) {
        const ButtonSight prizeClose = buttons_.look(scenes::mainmenu::kPrizeCloseButton, wheel);
        const bool prizeUp = buttons_.shown(scenes::mainmenu::kPanelPrize, wheel) != nullptr;
        if (prizeUp && !prizeShown_) {
            const PrizeWheelCtrl* marker = wheel->getComponentInChildren<PrizeWheelCtrl>();
            const std::string tag = marker ? marker->prizeTag : std::string();
            emit("{\"spin\":true,\"prize\":\"" + tag + "\"}");
            spinTurnPaid_ = true;
            if (options_.hooks) options_.hooks->prizePaid(tag);
        }
        prizeShown_ = prizeUp;
        if (prizeUp) {
            aimAndTap(prizeClose, "the prize panel's PrizeCloseButton");
            return true;
        }
        SpinWheelCtrl* spin = wheel->getComponentInChildren<SpinWheelCtrl>();
        if (!spin) return false;
        if (spin->busy()) {
            waiting_ = "the prize wheel to stop";
            if (spin->spinning()) lastProgressAt_ = now_;  // a turning wheel is getting somewhere
            return true;
        }
        if (st->spinTickets > 0 && !(oneSpin && spinTurnPaid_)) {
            if (!spin->handlesEnabled()) {
                waiting_ = "the prize wheel's handles";
                return true;
            }
            if (now_ < nextTapAt_) return true;
            qm::GameObject* body = spin->cuerpoRuleta.get();
            if (!body) return false;
            if (qm::UiCanvas* canvas = qm::UiCanvas::of(*body)) canvas->layout();
            startDrag(body->transform().position());
            waiting_ = "the prize wheel";
            return true;
        }
        aimAndTap(buttons_.look(scenes::mainmenu::kWheelCloseButton, wheel),
                  "the prize wheel's WheelCloseButton");
        return true;
    }

    if (oneSpin) {
        // The wheel closed after its spin (or never opened, with no ticket): the turn is over.
        if (spinTurnPaid_ || st->spinTickets <= 0) {
            spinTurn_ = false;
            return false;
        }
        const ButtonSight wheelButton = buttons_.look(scenes::mainmenu::kButtonRuleta);
        if (wheelButton.ready())
            aimAndTap(wheelButton, scenes::mainmenu::kButtonRuleta);
        else
            waitFor(scenes::mainmenu::kButtonRuleta, wheelButton);
        return true;
    }

    if (qm::GameObject* shop = buttons_.shown(scenes::mainmenu::kPanelShop)) {
        if (!buying_.empty() && !pressed_) {
            if (st->adCoins < coinsBeforeBuy_)
                emit("{\"purchase\":\"" + buying_ + "\",\"adCoins\":" + std::to_string(st->adCoins) + "}");
            buying_.clear();
        }
        if (st->adCoins >= ShopCtrl::kPrice) {
            const ShopItem* pick = nullptr;
            for (const ShopItem& item : kShopItems)
                if (buttons_.shown(item.offer, shop) && (!pick || st->*item.saved < st->*pick->saved))
                    pick = &item;
            if (pick) {
                const ButtonSight buy = buttons_.look(pick->button, shop);
                const bool wasPressed = pressed_;
                aimAndTap(buy, std::string("the shop's ") + pick->button);
                if (pressed_ && !wasPressed) {
                    buying_ = pick->stock;
                    coinsBeforeBuy_ = st->adCoins;
                }
                return true;
            }
        }
        aimAndTap(buttons_.look(scenes::mainmenu::kShopCloseButton, shop), "the shop's ShopCloseButton");
        return true;
    }

    if (st->spinTickets > 0) {
        const ButtonSight wheelButton = buttons_.look(scenes::mainmenu::kButtonRuleta);
        if (wheelButton.ready()) {
            aimAndTap(wheelButton, scenes::mainmenu::kButtonRuleta);
            return true;
        }
    }
    if (st->adCoins >= ShopCtrl::kPrice) {
        const ButtonSight shopButton = buttons_.look(scenes::mainmenu::kButtonShop);
        if (shopButton.ready()) {
            aimAndTap(shopButton, scenes::mainmenu::kButtonShop);
            return true;
        }
    }
    // Something to spend whose button is not ready yet (the menu still fading in): wait for it.
    if (spendErrand()) {
        waiting_ = "the prize wheel's or the shop's button";
        return true;
    }
    return false;
}

}  // namespace bot
