/*
 * Counts requested videos per power-up and turns a reward notification into saved stock and coins
 * when no level's controller is in play. Either payer, this object or the level's GrantReward,
 * settles a request through the same counters.
 */
#include "powerups/pending_power_up_rewards.h"

#include <algorithm>

#include "core/bus/notification_center.h"
#include "core/save/counter.h"
#include "core/save/estado_juego.h"
#include "platform/engine/engine.h"
#include "powerups/power_ups_controller.h"
#include "powerups/powerup_places.h"

PendingPowerUpRewards& PendingPowerUpRewards::of(qm::Engine& engine) {
    if (PendingPowerUpRewards* live = instance_.get()) return *live;
    qm::GameObject& o = engine.createObject("PendingPowerUpRewards");
    engine.dontDestroyOnLoad(o);
    auto& pending = o.addComponent<PendingPowerUpRewards>();
    instance_ = qm::Handle<PendingPowerUpRewards>(&pending);
    // Reached only on creation, so later calls to of() do not register the instance again.
    Bus().AddObservers(&pending);
    return pending;
}

PendingPowerUpRewards* PendingPowerUpRewards::find() {
    return instance_.get();
}

void PendingPowerUpRewards::asking(int n) {
    if (powerups::isPowerUp(n)) ++asked[powerups::index(n)];
}

bool PendingPowerUpRewards::settle(int n) {
    if (!powerups::isPowerUp(n)) return false;
    int& count = asked[powerups::index(n)];
    // With no request outstanding the count stays at zero, and paid() then leaves the save
    // untouched.
    if (count <= 0) return false;
    --count;
    return true;
}

void PendingPowerUpRewards::paid(int n) {
    // A level in play pays the reward itself, with its pop-up and sound.
    if (PowerUpsController::inPlay()) return;
    if (!settle(n)) return;
    int* stock = PowerUpsController::stock(n);
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (!stock || !state) return;
    *stock = std::max(0, *stock);
    // A saved stock of -2 has just been raised to 0, so the unit brings it to 1, not -1.
    addToCounter(*stock, 1);
    addToCounter(state->adCoins, PowerUpsController::kVideoCoins);
    state->Guardar();  // a reward is kept the moment it is paid
}
