/*
 * Pays out the prize wheel by looking up the tag stored by the trigger callback in a fixed table
 * once the wheel has stopped. A match plays the sounds, adds to the saved counters, shows one
 * picture and saves; anything else posts a message and then saves. The tag must be in place before
 * the stop message arrives, and start() must have registered the object to receive it.
 */
#include "rewards/prize_wheel_ctrl.h"

#include "core/bus/notification_center.h"
#include "core/save/counter.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"

const PrizeWheelCtrl::Prize* PrizeWheelCtrl::prizeFor(std::string_view tag) {
    for (const Prize& p : kPrizes)
        if (p.tag == tag) return &p;
    return nullptr;
}

void PrizeWheelCtrl::start() {
    Bus().AddObservers(this);
}

void PrizeWheelCtrl::onTriggerStay(qm::Collider& other) {
    prizeTag = other.gameObject().tag;
}

void PrizeWheelCtrl::SuenaPremio() {
    if (SoundManager* sm = SoundManager::soundManager.get()) {
        sm->playSfx(successSfx, 0.2f);
        sm->playSfx(prizeSfx, 0.7f);
    }
}

void PrizeWheelCtrl::spinStopped() {
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (const Prize* prize = prizeFor(prizeTag)) {
        SuenaPremio();
        if (state) {
            // All three amounts are added whatever the prize, as the unused ones are 0: Gift1 adds
            // 1, 0 and 1, then shows child 5.
            addToCounter(state->bombasDeColor, prize->colourBombs);
            addToCounter(state->bombasEnCruz, prize->crossBombs);
            addToCounter(state->toquesMagicos, prize->magicTouches);
        } else {
            qm::debuglog::write("PrizeWheelCtrl: no saved state; the prize " + prizeTag + " is lost");
        }
        if (qm::GameObject* panel = panelPrize.get()) {
            panel->setActive(true);
            if (qm::GameObject* picture = panel->child(prize->picture)) picture->setActive(true);
        }
        if (state) state->Guardar();
        return;
    }
    if (prizeTag == kAxleTag)
        qm::debuglog::write("¡Vaya has caido en el eje de la ruleta, vuelta automática!");
    else
        qm::debuglog::write(prizeTag + "Ninguno de los casos registrados, buscar errores");
    Bus().PostNotification(this, msg::spinFail);
    if (state) state->Guardar();
}

void PrizeWheelCtrl::desactivaPrizes() {
    qm::GameObject* panel = panelPrize.get();
    if (!panel) return;
    // spinStopped() turns one picture on without hiding the others, so a picture left on here
    // would show beside the next prize.
    for (size_t i = 2; i <= 7; ++i)
        if (qm::GameObject* picture = panel->child(i)) picture->setActive(false);
}
