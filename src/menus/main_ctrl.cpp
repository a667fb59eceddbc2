/*
 * Fills the main menu's counters and hands out rewards waiting in the saved state. start() shows
 * the totals first, then registers for notifications, sets the mute buttons and runs
 * CheckLevelReached, which may change the ticket count again. EstadoJuego is the shared store: the
 * tickets and ad coins shown are read back from it, and a missing instance gives zeros or an early
 * return. Ticket changes go through the state first, then Guardar, then a notification, then a
 * redraw of the menu's own count.
 */
#include "menus/main_ctrl.h"

#include <string>

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/counter.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "core/utils/show.h"
#include "menus/mute_buttons.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/analytics.h"
#include "platform/ui/text.h"

namespace {

using show::setShown;

void setText(const qm::Handle<qm::UiText>& widget, int value) {
    if (qm::UiText* t = widget.get()) t->text = std::to_string(value);
}

// The guide shows from level 5 of a world on; with every level completed there is no progress point, and the
// player is past level 4 anyway. An empty (or missing) catalogue shows nothing.
bool pastLevelFour() {
    // A null from firstUncompletedLevel counts as every level completed, so it gives true.
    // Otherwise numLevel decides: 4 gives false, 5 gives true. The empty check comes first because
    // an empty list must not pass for a finished game.
    LevelController* lc = LevelController::levelController.get();
    if (!lc || lc->levels.empty()) return false;
    const Level* first = firstUncompletedLevel(lc->levels);
    return !first || first->numLevel >= 5;
}

}  // namespace

void MainCtrl::awake() {
    // Video draws above the menu's widgets.
    for (const qm::Handle<qm::GameObject>* screen : {&pantallaDeVideo, &pantallaDeVideo2}) {
        qm::GameObject* o = screen->get();
        auto* renderer = o ? o->getComponent<qm::SpriteRenderer>() : nullptr;
        if (!renderer) continue;
        // A failed layer change is only logged. The sorting order below is set either way, so it
        // then applies within the layer the renderer already had.
        if (!renderer->setSortingLayerName(kVideoSortingLayer))
            qm::debuglog::write(std::string("MainCtrl: no sorting layer '") + kVideoSortingLayer + "' for '" +
                                o->name + "'; it keeps its layer");
        renderer->sortingOrder = kVideoSortingOrder;
    }
}

void MainCtrl::start() {
    const LevelController* lc = LevelController::levelController.get();
    globalStars = lc ? totalStars(lc->levels) : 0;
    checkSpinTickets();
    setText(globalStarsText, globalStars);
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    setText(globalAdCoinsText, state ? state->adCoins : 0);
    Bus().AddObservers(this);
    checkAudioState();
    CheckLevelReached();
}

// Copies the count from the saved state instead of adjusting the member, so it can be called after
// any change, in any number, without drifting. With no saved state the count is 0 and the mark is
// hidden.
void MainCtrl::checkSpinTickets() {
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    spinTickets = state ? state->spinTickets : 0;
    setText(spinTicketsText, spinTickets);
    setShown(spinAvaliable, spinTickets > 0);
}

void MainCtrl::checkAudioState() {
    muteButtons().show();
}

void MainCtrl::CheckLevelReached() {
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (!state) {
        qm::debuglog::write("MainCtrl: no saved state; nothing handed out");
        return;
    }
    qm::GameObject* guide = panelGuide.get();
    if (state->guideCompleted) {
        setShown(buttonRuleta, true);
        setShown(buttonShop, true);
    } else if (pastLevelFour()) {
        // Child 0 is switched on as well as the panel, since showing the panel alone would leave
        // an inactive child hidden.
        if (qm::GameObject* steps = guide ? guide->child(0) : nullptr) steps->setActive(true);
        setShown(panelGuide, true);
        state->gamesPlayed = 2;
        SuenaSuccess();
    }

    if (state->worldCompleted > 0) {
        qm::GameObject* message = guide ? guide->child(1) : nullptr;
        // Walks down one level at a time and stops at the first missing object. With
        // worldCompleted at 2, the message is child(2) of the list; the test above keeps 0 and
        // negative values from becoming an index.
        qm::GameObject* list = message && message->child(0) ? message->child(0)->child(0) : nullptr;
        if (qm::GameObject* world =
                list ? list->child(static_cast<size_t>(state->worldCompleted)) : nullptr) {
            // No null check is needed on guide or message here: world can only be found by going
            // through both.
            guide->setActive(true);
            world->setActive(true);
            message->setActive(true);
        } else {
            qm::debuglog::write("MainCtrl: no world-completed message for world " +
                                std::to_string(state->worldCompleted));
        }
        // Cleared whether or not a message was found, so a world without one is not tried again at
        // the next visit in this run.
        state->worldCompleted = 0;
    }

    if (state->ticketPrize) {
        // The flag is cleared before Guardar so that the spent prize and the added ticket go into
        // the same save. Saving before clearing could hand out the same ticket again after a
        // reload.
        state->ticketPrize = false;
        addToCounter(state->spinTickets, 1);
        state->Guardar();
        Bus().PostNotification(this, msg::ticketConseguido);
        // Called directly because declareHandlers does not bind ticketConseguido here: the post
        // above does not refresh this menu's own count.
        checkSpinTickets();
        setShown(panelGotTicket, true);
    }
}

void MainCtrl::SuenaSuccess() {
    show::playSfx(successSfx, 0.2f);
}

// Shows the two buttons at once, as CheckLevelReached does that only when the scene starts. From
// the next start on, the saved flag takes its first branch and the guide stays closed.
void MainCtrl::FinalGuideCompleted() {
    if (EstadoJuego* state = EstadoJuego::estadoJuego.get()) {
        state->guideCompleted = true;
        state->Guardar();
    }
    setShown(buttonRuleta, true);
    setShown(buttonShop, true);
    setShown(panelGuide, false);
}

void MainCtrl::SpinTicketRequest() {
    // The payload is the name of the message that declareHandlers binds to gotSpinTicket. Nothing
    // is granted here; the reward is added only when that message arrives.
    Bus().PostNotification(this, msg::RewardRequest, std::string(msg::gotSpinTicket));
    engine().analytics().event("Anuncio: Ticket Request");
}

void MainCtrl::gotSpinTicket() {
    if (const qm::GameObject* tmpl = prefab_AdCoinObtained.get()) {
        const qm::GameObject* guide = panelGuide.get();
        // The pop-up goes beside the guide panel, under the same parent, rather than inside it, so
        // it does not depend on the guide being active.
        if (qm::GameObject* popUp = engine().instantiate(tmpl, guide ? guide->parent() : nullptr))
            if (auto* text = popUp->getComponentInChildren<qm::UiText>(true)) text->text = "+10";
    }
    setShown(panelGotTicket, true);
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (!state) {
        qm::debuglog::write("MainCtrl: no saved state; the ticket video's reward is lost");
        return;
    }
    addToCounter(state->adCoins, 10);
    setText(globalAdCoinsText, state->adCoins);
    addToCounter(state->spinTickets, 1);
    state->Guardar();
    Bus().PostNotification(this, msg::ticketConseguido);
    checkSpinTickets();
}

void MainCtrl::sfxButton() {
    muteButtons().switchSfx("MainCtrl");
}

void MainCtrl::musicButton() {
    muteButtons().switchMusic("MainCtrl");
}
