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
// which is set at a time.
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

namespace qm {
class UiText;
}

class PowerUpsController : public qm::Behaviour<PowerUpsController> {
  public:
    // How long a touch lasts, seconds of game time.
    static constexpr float kTouchSec = 7.0f;
    // Ad coins that come with every power-up earned by a video.
    static constexpr int kVideoCoins = 10;

    qm::Handle<qm::GameObject> powerUpContainer;  // scene: the bar; slots at children 1-5
    qm::Handle<qm::GameObject> prefab_ColorBomb;  // scene: the armed colour bomb
    qm::Handle<qm::GameObject> prefab_CrossBomb;  // scene: the armed cross bomb with its four cones
    qm::Handle<qm::GameObject> efectoCrossBomb;   // scene: cross bomb burst, also when a touch starts
    qm::Handle<qm::GameObject> efectoColorBomb;   // scene: colour bomb burst
    qm::AudioClipRef activaToque;                 // scene: a touch starts
    qm::AudioClipRef successSfx;                  // scene: a video reward is granted
    // scene: the four stock counts; the first child of each is its in-use highlight.
    qm::Handle<qm::UiText> texto_ColorBomb;
    qm::Handle<qm::UiText> texto_CrossBomb;
    qm::Handle<qm::UiText> texto_MagicTouch;
    qm::Handle<qm::UiText> texto_FreezeTouch;
    qm::Handle<qm::GameObject> rewardedPanel;          // scene: the offer panel; offers under its window
    qm::Handle<qm::GameObject> prefab_AdCoinObtained;  // scene: the "+10" pop-up; a text in its children
    qm::Handle<qm::GameObject> panelNewPowerUp;        // scene: the new power-up panel, a page per power-up
    qm::Handle<qm::GameObject> clone_ColorBomb;        // the armed colour bomb, none when not armed
    qm::Handle<qm::GameObject> clone_CrossBomb;        // the armed cross bomb, none when not armed
    bool usandoColorBomb = false;
    bool usandoCrossBomb = false;
    bool usandoMagicTouch = false;
    bool usandoFreezeTouch = false;
    // scene: the marks that open the new power-up panel on the page of a power-up, one per power-up (in
    // power-up order). A mark is shown on its slot when the level gives that power-up's free first unit.
    std::array<qm::Handle<qm::GameObject>, 4> newPowerUpMarks;

    static void declareHandlers(qm::HandlerTable::Builder<PowerUpsController>& t) {
        t.on(msg::GameOverActivo, &PowerUpsController::GameOverActivo);
        t.on(msg::InstanciaCrossBomb, &PowerUpsController::InstanciaCrossBomb);
        t.on(msg::InstanciaColorBomb, &PowerUpsController::InstanciaColorBomb);
        t.on(msg::RewardedColorBomb, &PowerUpsController::RewardedColorBomb);
        t.on(msg::RewardedCrossBomb, &PowerUpsController::RewardedCrossBomb);
        t.on(msg::RewardedMagicTouch, &PowerUpsController::RewardedMagicTouch);
        t.on(msg::RewardedFreezeTouch, &PowerUpsController::RewardedFreezeTouch);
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
    void ButtonColorBomb();
    void ButtonCrossBomb();
    void ButtonMagicTouch();
    void ButtonFreezeTouch();

    // --- the bombs going off (n.object() is the tapped tile)
    void InstanciaColorBomb(const Notification& n);
    void InstanciaCrossBomb(const Notification& n);

    // --- offers: a unit of a power-up for a video
    void ShowRewardedPanel(int n);
    void CloseRewardedPanel();
    void RewardedColorBombRequest();
    void RewardedCrossBombRequest();
    void RewardedMagicTouchRequest();
    void RewardedFreezeTouchRequest();
    void RewardedColorBomb();
    void RewardedCrossBomb();
    void RewardedMagicTouch();
    void RewardedFreezeTouch();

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
    qm::Routine TimeMagicTouch(unsigned generation);
    qm::Routine TimeFreezeTouch(unsigned generation);

    bool acceptsPress();
    void StartTouch(int n);
    void ArmBomb(int n);
    void RequestReward(int n);
    void GrantReward(int n);
    void Disarm();
    void showHighlight(int n, bool shown) const;
    void showOnlyHighlight(int n) const;
    void refreshCount(int n) const;
    void giveFreeUnit(int n);
    void showSlot(size_t slot) const;
    bool slotShown(int n) const;
    bool& inUse(int n);
    qm::Handle<qm::GameObject>& armedClone(int n);
    const qm::Handle<qm::GameObject>& bombTemplate(int n) const;

    long lastPressFrame_ = -1;
    long lastRequestFrame_ = -1;
    // Counts the touches started, so that the end of an earlier touch's seven seconds cannot end a later
    // one (a touch pressed again after another power-up cleared its flag).
    std::array<unsigned, 4> touchGeneration_{};
};
