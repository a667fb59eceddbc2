#pragma once
// PowerUpsController: the four power-ups of a level. It shows the power-up bar with the four stocks of the
// saved state (colour bomb, cross bomb, magic touch, freeze touch), decides which of them this level offers
// and gives a free first unit of each as it is unlocked (world 1 levels 2, 3 and 4, world 3 level 5), arms a
// bomb or starts a touch when its button is pressed, and offers one unit for a rewarded video when the stock
// is empty. It also sets the bombs off on the board (msg::InstanciaColorBomb, msg::InstanciaCrossBomb).
//
// Arming a bomb spends nothing: the bomb goes off on the next tapped tile, which is when the stock drops. A
// touch is spent when it starts and lasts 7 seconds of game time. The level controller keeps the power-up
// modes (msg::UsingColorBomb and the others); this controller keeps its own in-use flags, at most one of
// which is set at a time. What differs from one power-up to another is in two tables indexed by power-up
// (powerups/power_up_slot.h): the fixed rules, and the slots this controller holds.
//
// The stocks live in EstadoJuego and only there; the changes reach the save file with its next save.
//
// Every field marked "scene" is set by the scene builder; the child places it counts are in
// powerups/powerup_places.h.
#include <array>

#include "core/bus/notification.h"
#include "core/bus/notification_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/routine/routine.h"
#include "powerups/power_up_slot.h"

namespace qm {
class UiText;
}

class PowerUpsController : public qm::Behaviour<PowerUpsController> {
  public:
    // How long a touch lasts, seconds of game time.
    static constexpr float kTouchSec = 7.0f;
    // Ad coins that come with every power-up earned by a video.
    static constexpr int kVideoCoins = 10;

    qm::Handle<qm::GameObject> powerUpContainer;       // scene: the bar; slots at children 1-5
    qm::Handle<qm::GameObject> efectoCrossBomb;        // scene: cross bomb burst, also when a touch starts
    qm::Handle<qm::GameObject> efectoColorBomb;        // scene: colour bomb burst
    qm::AudioClipRef activaToque;                      // scene: a touch starts
    qm::AudioClipRef successSfx;                       // scene: a video reward is granted
    qm::Handle<qm::GameObject> rewardedPanel;          // scene: the offer panel; offers under its window
    qm::Handle<qm::GameObject> prefab_AdCoinObtained;  // scene: the "+10" pop-up; a text in its children
    qm::Handle<qm::GameObject> panelNewPowerUp;        // scene: the new power-up panel, a page per power-up
    // The four power-ups, by powerups::index(n).
    std::array<PowerUpSlot, powerups::kPowerUps> slots;

    PowerUpSlot& slot(int n) { return slots[powerups::index(n)]; }
    const PowerUpSlot& slot(int n) const { return slots[powerups::index(n)]; }

    static void declareHandlers(qm::HandlerTable::Builder<PowerUpsController>& t) {
        using namespace powerups;
        t.on(msg::GameOverActivo, &PowerUpsController::GameOverActivo);
        t.on(msg::InstanciaCrossBomb, &PowerUpsController::InstanciaCrossBomb);
        t.on(msg::InstanciaColorBomb, &PowerUpsController::InstanciaColorBomb);
        for (PowerUp n : kAllPowerUps) t.on(rulesOf(n).rewardName, rewardReceiver(n));
        t.on(msg::nivelTerminado, &PowerUpsController::nivelTerminado);
    }

    void start() override;

    // The controller of the level in play, once it has registered with the bus; null between levels. A
    // reward that arrives while there is none is paid by PendingPowerUpRewards.
    static PowerUpsController* inPlay();

    // --- the bar
    // The slots this level offers and the free first units (at the first frame).
    void CheckLevelActual();
    // Shows slots 1-3, and the freeze touch locked up to world 3 level 4, usable from level 5 on.
    void ActivaTodo(int numLevel, int numWorld);
    // A power-up button, n = 1 colour bomb, 2 cross bomb, 3 magic touch, 4 freeze touch: arms or starts it,
    // or, with an empty stock, opens its offer. A press counts only while the level is being played (clock
    // running, level not over) and only the first of a frame; a power-up whose slot is not shown is locked.
    void CheckPowerUp(int n);

    // --- the bombs going off (n.object() is the tapped tile)
    void InstanciaColorBomb(const Notification& n);
    void InstanciaCrossBomb(const Notification& n);

    // --- offers: a unit of a power-up for a video
    void ShowRewardedPanel(int n);
    void CloseRewardedPanel();
    // The video button of power-up n's offer: asks for a video that pays one unit.
    void RewardedRequest(int n);
    // The receiver of power-up P's reward notification (msg::RewardedColorBomb and the others).
    template <powerups::PowerUp P>
    void Rewarded() {
        GrantReward(P);
    }

    // --- the level's end: every armed bomb is put away unspent
    void GameOverActivo();
    void nivelTerminado();

    // --- the new power-up panel
    void AbrePanelNewPowerUp();
    void CierraPanelNewPowerUp();
    // Opens the panel on power-up n's page (the control on its slot's mark).
    void ShowNewPowerUp(int n);

    // The saved stock of power-up n, or null without a saved state.
    static int* stock(int n);
    // The count text of power-up n.
    qm::UiText* countText(int n) const;

  private:
    using RewardReceiver = void (PowerUpsController::*)();
    static constexpr RewardReceiver rewardReceiver(powerups::PowerUp n) {
        using namespace powerups;
        constexpr RewardReceiver receivers[kPowerUps] = {
            &PowerUpsController::Rewarded<kColorBomb>, &PowerUpsController::Rewarded<kCrossBomb>,
            &PowerUpsController::Rewarded<kMagicTouch>, &PowerUpsController::Rewarded<kFreezeTouch>};
        return receivers[index(n)];
    }

    // A touch's seven seconds of game time, from its start.
    qm::Routine TimeTouch(powerups::PowerUp n, unsigned generation);

    bool acceptsPress();
    void StartTouch(int n);
    void ArmBomb(int n);
    void GrantReward(int n);
    void Disarm();
    void showHighlight(int n, bool shown) const;
    void showOnlyHighlight(int n) const;
    void refreshCount(int n) const;
    void giveFreeUnit(int n);
    void showSlot(size_t slot) const;
    bool slotShown(int n) const;

    long lastPressFrame_ = -1;
    long lastRequestFrame_ = -1;
};
