/*
 * Sells power-ups from working copies of the saved coins and stocks, taken each time the panel is
 * enabled. The four buy methods share one purchase path, which reaches the right copy, saved field
 * and label through the member pointers of an Item. A purchase changes the copies first, writes
 * them to the saved state and then saves. A refusal starts a coroutine that shakes the price
 * label; the list of shaken labels is shared with onDisable(), which undoes shakes cut short.
 */
#include "rewards/shop_ctrl.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "core/utils/show.h"
#include "platform/anim/motion_preference.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/services/analytics.h"
#include "platform/ui/text.h"

namespace {

void setText(const qm::Handle<qm::UiText>& widget, int value) {
    if (qm::UiText* t = widget.get()) t->text = std::to_string(value);
}

void play(const qm::AudioClipRef& clip) {
    show::playSfx(clip, 0.2f);
}

// Canvas units per world unit: the shake is in world units, the labels live in the canvas.
float canvasPerWorld() {
    const qm::Camera* camera = qm::Camera::main();
    return camera ? camera->canvasPerWorld() : qm::kCanvasHeight / 10.0f;
}

}  // namespace

const ShopCtrl::Item ShopCtrl::kBomb{&ShopCtrl::bombs, &EstadoJuego::bombasDeColor, &ShopCtrl::bombsText,
                                     "ShopBuy:BombaColor"};
const ShopCtrl::Item ShopCtrl::kCross{&ShopCtrl::cross, &EstadoJuego::bombasEnCruz, &ShopCtrl::crossText,
                                      "ShopBuy:BombaEnCruz"};
const ShopCtrl::Item ShopCtrl::kTouch{&ShopCtrl::magicTouchs, &EstadoJuego::toquesMagicos,
                                      &ShopCtrl::magicText, "ShopBuy:MagicTouch"};
const ShopCtrl::Item ShopCtrl::kIce{&ShopCtrl::iceTouchs, &EstadoJuego::toquesHelados, &ShopCtrl::iceText,
                                    "ShopBuy:IceTouch"};

void ShopCtrl::onEnable() {
    if (const EstadoJuego* state = EstadoJuego::estadoJuego.get()) {
        bombs = state->bombasDeColor;
        cross = state->bombasEnCruz;
        magicTouchs = state->toquesMagicos;
        iceTouchs = state->toquesHelados;
        adCoins = state->adCoins;
    } else {
        qm::debuglog::write("ShopCtrl: no saved state; the shop shows nothing to spend");
        // With 0 coins, below the price, every purchase is refused.
        bombs = cross = magicTouchs = iceTouchs = adCoins = 0;
    }
    setText(bombsText, bombs);
    setText(crossText, cross);
    setText(magicText, magicTouchs);
    setText(iceText, iceTouchs);
    setText(adCoinsText, adCoins);
    CheckLevelReached();
}

void ShopCtrl::onDisable() {
    // Shakes stopped with the panel: their labels go back, white.
    for (Shaken& s : shaken_) {
        if (qm::UiText* t = s.label.get()) {
            t->transform().localPosition.y -= s.offset;
            t->color = qm::Color::white();
        }
    }
    // The stopped coroutines never reach their own clean-up, so entries left here would carry an
    // old offset and running count into the next shake of the same label.
    shaken_.clear();
}

void ShopCtrl::CheckLevelReached() {
    LevelController* lc = LevelController::levelController.get();
    if (!lc || lc->levels.empty()) return;  // no catalogue: the offer stays locked
    const Level* first = firstUncompletedLevel(lc->levels);
    // No uncompleted level counts as open. Otherwise the first one must lie past world 3 level 4:
    // at 3-4 the test 4 > 4 fails and the offer stays locked, while 3-5 and 4-1 open it.
    const bool open = !first || first->numWorld > 3 || (first->numWorld == 3 && first->numLevel > 4);
    if (!open) return;
    qm::GameObject* offers = gameObject().child(0);
    if (!offers) return;
    if (qm::GameObject* locked = offers->child(8)) locked->setActive(false);
    if (qm::GameObject* offer = offers->child(7)) offer->setActive(true);
}

void ShopCtrl::buyBomb(qm::Handle<qm::UiText> priceLabel) {
    buy(kBomb, priceLabel);
}
void ShopCtrl::buyCross(qm::Handle<qm::UiText> priceLabel) {
    buy(kCross, priceLabel);
}
void ShopCtrl::buyTouch(qm::Handle<qm::UiText> priceLabel) {
    buy(kTouch, priceLabel);
}
void ShopCtrl::buyIce(qm::Handle<qm::UiText> priceLabel) {
    buy(kIce, priceLabel);
}

void ShopCtrl::buy(const Item& item, const qm::Handle<qm::UiText>& priceLabel) {
    int& copy = this->*item.copy;
    // Both limits are tested before anything changes: 20 coins pass and leave 0, 19 are refused,
    // and a full stock is caught before the increment could overflow.
    if (adCoins < kPrice || copy == INT_MAX) {
        startRoutine(efectoRojo(priceLabel));
        return;
    }
    play(successBuy);
    adCoins -= kPrice;
    copy += 1;
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (state) {
        // Coins and stock are both written before Guardar() below, so one save holds the payment
        // together with the unit it bought.
        state->adCoins = adCoins;
        state->*item.saved = copy;
    }
    setText(adCoinsText, adCoins);
    setText(adCoinsTextGlobal, adCoins);
    setText(this->*item.text, copy);
    if (state) state->Guardar();
    // The effect plays in the item's panel: the parent of the stock text's parent.
    const qm::UiText* stock = (this->*item.text).get();
    // A missing label or parent only skips the effect; by now the purchase is complete.
    qm::GameObject* holder = stock ? stock->gameObject().parent() : nullptr;
    qm::GameObject* itemPanel = holder ? holder->parent() : nullptr;
    if (const qm::GameObject* effect = efectoBuy.get(); effect && itemPanel)
        engine().instantiate(effect, itemPanel);
    engine().analytics().event(item.event);
}

void ShopCtrl::moveLabel(const qm::Handle<qm::UiText>& label, float dy) {
    qm::UiText* t = label.get();
    if (!t) return;
    const float units = dy * canvasPerWorld();
    // The label and its list entry move by the same canvas units, so subtracting the entry's
    // offset at any moment returns the label to its starting height.
    t->transform().localPosition.y += units;
    auto it = std::find_if(shaken_.begin(), shaken_.end(), [&](const Shaken& s) { return s.label == label; });
    if (it != shaken_.end()) it->offset += units;
}

// The handle is taken by value because the coroutine outlives the call: a reference could dangle
// after the first wait.
qm::Routine ShopCtrl::efectoRojo(qm::Handle<qm::UiText> label) {
    qm::UiText* t = label.get();
    if (!t) co_return;
    auto it = std::find_if(shaken_.begin(), shaken_.end(), [&](const Shaken& s) { return s.label == label; });
    if (it == shaken_.end()) {
        shaken_.push_back({label, 0.0f, 0});
        it = shaken_.end() - 1;
    }
    // Counted before the first wait, so that an overlapping shake of this label joins the same
    // entry. The iterator is not used after a wait, since other shakes may add or erase entries
    // meanwhile.
    it->running += 1;
    play(failedBuy);
    t->color = qm::Color{1.0f, 0.0f, 0.0f, 1.0f};
    constexpr float kMoves[] = {0.1f, -0.2f, 0.2f, -0.2f};
    for (float dy : kMoves) {
        if (!qm::motionReduced()) moveLabel(label, dy);  // with less motion asked for: red only
        co_await qm::waitSeconds(0.1f);
    }
    // The four moves add up to 0.1 - 0.2 + 0.2 - 0.2 = -0.1, and this one brings the sum to 0. If
    // they were skipped for reduced motion, the offset it leaves is taken back below.
    moveLabel(label, 0.1f);
    // The label is fetched again because it may have gone during the waits.
    if (qm::UiText* done = label.get()) done->color = qm::Color::white();
    // The last shake of a label to end forgets it; overlapping ones keep it listed until then.
    auto mine =
        std::find_if(shaken_.begin(), shaken_.end(), [&](const Shaken& s) { return s.label == label; });
    // With two overlapping shakes the count is 2: the first to end lowers it to 1 and leaves the
    // entry, the second reaches 0 and removes it.
    if (mine != shaken_.end() && --mine->running == 0) {
        // Rounding of the moves: put it exactly back.
        if (qm::UiText* back = label.get()) back->transform().localPosition.y -= mine->offset;
        shaken_.erase(mine);
    }
}
