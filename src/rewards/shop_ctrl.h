#pragma once
// ShopCtrl: the shop panel of the main menu, where ad coins buy power-ups at 20 coins each. When the panel
// is shown it copies the saved coins and stocks and shows them, and opens the freeze-touch offer once every
// level up to world 3 level 4 is completed. A purchase spends 20 coins, adds one to the stock, shows both,
// saves at once, plays the purchase sound and effect and sends its analytics event; too few coins shake the
// item's price label in red with the refusal sound, and change nothing.
//
// The balance never goes below 0 and a stock never passes the largest int (a purchase that would is
// refused as if it were too dear: nothing is spent). A shake stopped half-way (the panel closed) puts its
// label back where it started, white.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/routine/routine.h"

namespace qm {
class GameObject;
class UiText;
}  // namespace qm

class EstadoJuego;

class ShopCtrl : public qm::Behaviour<ShopCtrl> {
  public:
    // --- set in the scene
    qm::Handle<qm::UiText> bombsText;
    qm::Handle<qm::UiText> crossText;
    qm::Handle<qm::UiText> magicText;
    qm::Handle<qm::UiText> iceText;
    qm::Handle<qm::UiText> adCoinsText;
    qm::Handle<qm::UiText> adCoinsTextGlobal;  // the menu's own coin counter
    qm::AudioClipRef successBuy;
    qm::AudioClipRef failedBuy;
    qm::Handle<qm::GameObject> efectoBuy;  // template of the purchase effect
    // --- copies of the saved values, taken when the panel is shown
    int bombs = 0;
    int cross = 0;
    int magicTouchs = 0;
    int iceTouchs = 0;
    int adCoins = 0;

    static constexpr int kPrice = 20;

    // --- bound to the buy controls, each with its own price label
    void buyBomb(qm::Handle<qm::UiText> priceLabel);
    void buyCross(qm::Handle<qm::UiText> priceLabel);
    void buyTouch(qm::Handle<qm::UiText> priceLabel);
    void buyIce(qm::Handle<qm::UiText> priceLabel);

    // Shows the freeze-touch offer (child 7 of the panel's first child) in place of its locked placeholder
    // (child 8) when every level up to world 3 level 4 is completed.
    void CheckLevelReached();
    // The refusal: the label shakes up and down for 0.4 s in red, then stands where it was, white.
    qm::Routine efectoRojo(qm::Handle<qm::UiText> label);

    void onEnable() override;
    void onDisable() override;

  private:
    struct Item {
        int ShopCtrl::*copy;
        int EstadoJuego::*saved;
        qm::Handle<qm::UiText> ShopCtrl::*text;
        const char* event;
    };
    static const Item kBomb, kCross, kTouch, kIce;
    void buy(const Item& item, const qm::Handle<qm::UiText>& priceLabel);
    void moveLabel(const qm::Handle<qm::UiText>& label, float dy);

    // How far each shaking label is from where it started.
    struct Shaken {
        qm::Handle<qm::UiText> label;
        float offset = 0.0f;
        int running = 0;
    };
    std::vector<Shaken> shaken_;
};
