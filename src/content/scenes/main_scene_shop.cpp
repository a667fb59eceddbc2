// The main menu's shop: a window in which ad coins buy power-ups, opened by the shop button.
//
//   PanelShop (dimmer, ShopCtrl) / Card:
//       0 Title, 1 Coins (the balance), 2 Note, 3 OfferBomb, 4 OfferCross, 5 OfferTouch, 6 ShopCloseButton,
//       7 OfferIce (shown once world 3 level 4 is completed), 8 OfferIceLocked (its placeholder until then)
//   each offer: Picture, Name, Stock/Count (the stock held), Buy<Item>Button whose caption "Text" is the
//   price label, which shakes red when the coins do not suffice.
#include <string>

#include "content/kit/back_out.h"
#include "content/kit/burst.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/scenes/main_scene_names.h"
#include "content/scenes/menu_parts.h"
#include "menus/main_ctrl.h"
#include "menus/scene_audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_context.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/shop_ctrl.h"

namespace scenes {

using qm::GameObject;
using qm::Handle;
using qm::Vec2;

namespace {

// The purchase effect, in canvas units: a burst of stars out of the bought item. One template per engine.
Handle<GameObject> buyEffect(qm::Engine& e) {
    // The struct serves only as the key of this entry in the engine's context. Being local to the
    // function, it cannot be named, and so cannot be replaced, by other code.
    struct BuyEffect {
        Handle<GameObject> effect;
    };
    return e.context()
        .getOrMake<BuyEffect>([&e] {
            // The end colour differs from the start mainly in its zero alpha, so a star fades out
            // over its 0.45 to 0.8 seconds instead of vanishing at full strength.
            return BuyEffect{
                Handle<GameObject>(&kit::burstTemplate(e, "BuyEffect", kit::uiSprite("ParticleStar"),
                                                       {.burstCount = 18,
                                                        .lifeMinSec = 0.45f,
                                                        .lifeMaxSec = 0.8f,
                                                        .speedMin = 260.0f,
                                                        .speedMax = 620.0f,
                                                        .spreadDeg = 360.0f,
                                                        .sizeMin = 22.0f,
                                                        .sizeMax = 44.0f,
                                                        .gravity = -900.0f,
                                                        .drag = 2.0f,
                                                        .startColor = {1.0f, 0.9f, 0.35f, 1.0f},
                                                        .endColor = {1.0f, 0.7f, 0.2f, 0.0f}}))};
        })
        .effect;
}

// What differs from one power-up to the next. The last two members point into ShopCtrl, which lets
// the one offer function fill the right label field and hook up the right purchase without a
// branch per item.
struct Offer {
    const char* name;  // OfferBomb...
    const char* art;
    const char* title;
    const char* button;
    Handle<qm::UiText> ShopCtrl::*stock;
    // Takes the price label of the pressed button, so that ShopCtrl knows which label to act on
    // when the coins do not suffice.
    void (ShopCtrl::*buy)(Handle<qm::UiText>);
};

// Shared by the offers and the locked placeholder. At a spacing of 400 the width of 380 leaves a
// gap of 20 between neighbours.
constexpr Vec2 kOfferSize{380, 520};

// Builds one offer with its centre x units from the card's middle, and writes its stock label into
// the field of shop that o.stock names. The item is returned so that the caller can hide it.
GameObject& offer(MainSceneParts& p, GameObject& parent, ShopCtrl& shop, const Offer& o, float x) {
    qm::Engine& e = p.e;
    GameObject& item = kit::panel(
        e, parent,
        {.name = o.name, .place = kit::centred({0.5f, 0.5f}, kOfferSize, {x, -20}), .frame = "PanelInner"});
    picture(e, item, "Picture", o.art, {190, 190}, {0, 110});
    kit::text(e, item,
              {.name = "Name",
               .place = kit::centred({0.5f, 0.5f}, {350, 70}, {0, -20}),
               .label = {.text = o.title, .size = 40, .color = kBrown}});
    GameObject& stock = kit::panel(e, item,
                                   {.name = "Stock",
                                    .place = kit::centred({1.0f, 1.0f}, {110, 80}, {-50, -45}),
                                    .frame = "PanelInner",
                                    .color = {1.0f, 0.85f, 0.5f, 1.0f},
                                    .taps = kit::Taps::PassThrough});
    // Reads as shop.*(o.stock): for the bomb's row this sets shop.bombsText. The "0" is only the
    // starting text.
    shop.*o.stock = Handle<qm::UiText>(
        &kit::text(e, stock, {.name = "Count", .label = {.text = "0", .size = 50, .color = kBrown}}));
    // The caption starts 96 units in from the left to leave room for the coin, which is 72 wide
    // around 62 and so spans 26 to 98.
    qm::Button& buy = clicking(kit::captionButton(e, item,
                                                  {.name = o.button,
                                                   .place = kit::centred({0.5f, 0.0f}, {300, 120}, {0, 85}),
                                                   .face = "ButtonYellow",
                                                   .caption = std::to_string(ShopCtrl::kPrice),
                                                   .captionOffsetMin = {96.0f, 10.0f},
                                                   .captionOffsetMax = {-20.0f, -4.0f},
                                                   .captionScale = 0.5f}),
                               p.audio);
    kit::image(kit::widget(e, buy.gameObject(), "Coin", kit::centred({0.0f, 0.5f}, {72, 72}, {62, 4})),
               "Coin");
    // The caption child must be called "Text" and carry a UiText: the result of find is used
    // without a check.
    auto* price = buy.gameObject().find("Text")->getComponent<qm::UiText>();
    // The click sound was added by clicking above, ahead of this listener. The label is bound
    // here, once, so each button passes its own.
    buy.onClick.addPersistentListener(shop, o.buy, Handle<qm::UiText>(price));
    return item;
}

}  // namespace

// Copies globalAdCoinsText and looks up buttonShop during the call, so both must be set in
// MainCtrl beforehand; a handle assigned later would not reach the shop.
void buildShopPanel(MainSceneParts& p) {
    qm::Engine& e = p.e;
    GameObject& panel = dialog(e, p.ui, scenes::mainmenu::kPanelShop, {1700, 940}, "Shop");
    // The order in which the card's children are made below gives the indices listed at the top,
    // so a child inserted midway shifts those after it.
    GameObject& c = card(panel);
    auto& shop = panel.addComponent<ShopCtrl>();
    shop.adCoinsText = Handle<qm::UiText>(&kit::counter(
        e, c, {.name = "Coins", .place = kit::at({0, 1}, {250, 110}, {60, -55}), .icon = "Coin"}));
    // The price is written out in this sentence, while the buttons take theirs from
    // ShopCtrl::kPrice; a change of price has to be made in both places.
    paragraph(e, c, "Note", kit::centred({0.5f, 0.0f}, {1580, 70}, {0, 75}),
              "Watch videos to earn coins. Every power-up costs 20 coins.", 36);

    // Left to right as shown. The freeze touch is left out because it needs its own handling: it
    // starts hidden and shares its place with the lock.
    const Offer kOffers[] = {
        {scenes::mainmenu::kOfferBomb, "ColorBomb", "Colour bomb", scenes::mainmenu::kBuyBombButton,
         &ShopCtrl::bombsText, &ShopCtrl::buyBomb},
        {scenes::mainmenu::kOfferCross, "CrossBomb", "Cross bomb", scenes::mainmenu::kBuyCrossButton,
         &ShopCtrl::crossText, &ShopCtrl::buyCross},
        {scenes::mainmenu::kOfferTouch, "MagicTouch", "Magic touch", scenes::mainmenu::kBuyTouchButton,
         &ShopCtrl::magicText, &ShopCtrl::buyTouch},
    };
    constexpr float kStep = 400.0f;
    // Four places are centred on the card although the loop fills three: x is -600, -200 and 200,
    // and the freeze touch takes 600.
    for (size_t i = 0; i < std::size(kOffers); ++i)
        offer(p, c, shop, kOffers[i], -1.5f * kStep + kStep * static_cast<float>(i));
    qm::Button& close = clicking(kit::iconButton(e, c,
                                                 {.name = scenes::mainmenu::kShopCloseButton,
                                                  .place = kit::centred({1.0f, 1.0f}, {110, 110}, {-30, -30}),
                                                  .face = "RoundButtonRed",
                                                  .icon = "IconClose"}),
                                 p.audio);
    close.onClick.addPersistentListener(p.panels, &MenuPanels::hide, Handle<GameObject>(&panel));
    kit::backOut(panel, close);
    // The freeze touch, and in its place until it opens, the lock.
    GameObject& ice = offer(p, c, shop,
                            {scenes::mainmenu::kOfferIce, "FreezeTouch", "Freeze touch",
                             scenes::mainmenu::kBuyIceButton, &ShopCtrl::iceText, &ShopCtrl::buyIce},
                            1.5f * kStep);
    // Hidden but fully wired: its stock label and purchase are already connected, so showing it is
    // enough to open the offer.
    ice.setActive(false);
    // Same size and position as the freeze touch offer, so the row does not shift when one
    // replaces the other. It has no button, hence nothing to buy.
    GameObject& locked = kit::panel(e, c,
                                    {.name = "OfferIceLocked",
                                     .place = kit::centred({0.5f, 0.5f}, kOfferSize, {1.5f * kStep, -20}),
                                     .frame = "PanelInner",
                                     .color = {0.7f, 0.7f, 0.7f, 1.0f}});
    picture(e, locked, "Picture", "FreezeTouch", {190, 190}, {0, 110}).getComponent<qm::UiImage>()->color = {
        0.45f, 0.45f, 0.5f, 0.8f};
    // Made after the greyed picture and at the same centre, so that it lies over it.
    picture(e, locked, "Lock", "IconLock", {110, 110}, {0, 110});
    // This only words the condition; nothing in this function tests it, so the text must be kept
    // in step with the rule.
    paragraph(e, locked, "Text", kit::centred({0.5f, 0.5f}, {340, 210}, {0, -110}),
              "Complete level 4 of world 3 to open it.", 34);

    shop.adCoinsTextGlobal = p.mc.globalAdCoinsText;
    shop.successBuy = kit::soundClip("buy");
    shop.failedBuy = kit::soundClip("failure");
    shop.efectoBuy = buyEffect(e);

    // Without a shop button the panel is still built, but nothing here opens it.
    if (qm::GameObject* button = p.mc.buttonShop.get())
        if (auto* b = button->getComponent<qm::Button>())
            b->onClick.addPersistentListener(p.panels, &MenuPanels::show, Handle<GameObject>(&panel));
}

}  // namespace scenes
