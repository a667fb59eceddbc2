#include "content/powerups/powerup_bar.h"

#include <cassert>
#include <string>

#include "content/board/board_layout.h"
#include "content/game_scene/scene_assets.h"
#include "content/kit/back_out.h"
#include "content/kit/burst.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "menus/language_controller.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "play/a_destruir.h"
#include "play/game_controller.h"
#include "powerups/cono_dest_controller.h"
#include "powerups/power_up_magic_touch.h"
#include "powerups/power_ups_controller.h"
#include "powerups/powerup_places.h"

namespace powerupbar {

namespace {

using qm::Color;
using qm::GameObject;
using qm::Vec2;
using namespace powerups;

// The side panels' dark tint and the writing on the light windows, as the rest of the game scene has them.
constexpr Color kDarkPanel{0.26f, 0.21f, 0.42f, 0.92f};
constexpr Color kInk{0.36f, 0.2f, 0.45f, 1.0f};
constexpr Color kHighlight{1.0f, 0.84f, 0.25f, 1.0f};
constexpr Color kDimmer{0.02f, 0.03f, 0.08f, 0.62f};

// The bar: bottom left, under the tapped-tiles marker, four slots in a row (the freeze touch's two slots
// share the fourth place). Canvas units from the lower-left corner.
constexpr Vec2 kBarPos{30.0f, 24.0f};
constexpr Vec2 kBarSize{470.0f, 160.0f};
constexpr float kSlotSize = 116.0f;
constexpr float slotCentreX(int place) {
    return kBarSize.x * (2.0f * static_cast<float>(place) + 1.0f) / 8.0f;
}
constexpr float kSlotCentreY = kBarSize.y * 0.5f;
// The count sits on the slot's lower right; its in-use highlight frames the whole slot around it.
constexpr float kCountSize = 58.0f;
constexpr Vec2 kCountInset{14.0f, 14.0f};
constexpr float kHighlightSize = kSlotSize + 18.0f;
constexpr float kHighlightEdge = 7.0f;

// The world in canvas units: the camera shows exactly the board, five rows of one unit, centred on the
// origin.
constexpr float kCanvasPerWorld =
    qm::kCanvasHeight / (board::kRowsShown * board::kTileLocal / board::kLocalPerWorld);
// An armed bomb waits this far above its slot's centre, half out of the bar.
constexpr float kArmedRaise = 92.0f;

struct PowerUpLook {
    const char* name;   // object names
    const char* art;    // the picture
    const char* title;  // its name, in English (the texts file has both languages)
    const char* line1;  // what it does, on the new power-up page
    const char* line2;
};
// By powerups::index(n).
const std::array<PowerUpLook, kPowerUps> kLooks = {{
    {"ColorBomb", "ColorBomb", "Colour bomb",
     "Tap it, then tap a tile:", "every tile of that kind on the board goes."},
    {"CrossBomb", "CrossBomb", "Cross bomb",
     "Tap it, then tap a tile:", "its row and its column are cleared."},
    {"MagicTouch", "MagicTouch", "Magic touch", "For seven seconds,", "every tile you tap is cleared."},
    {"FreezeTouch", "FreezeTouch", "Freeze touch", "For seven seconds,", "the clock stands still."},
}};

// The canvas point of power-up n's slot centre.
Vec2 slotCanvasPoint(int n) {
    const int place = n == kFreezeTouch ? 3 : n - 1;
    return {kBarPos.x + slotCentreX(place), kBarPos.y + kSlotCentreY};
}

// A frame of four strips around a widget's rectangle, on its own object filling it.
void ring(qm::Engine& e, GameObject& o, Color color, float edge) {
    const kit::Place strips[] = {
        {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0, 1}, .size = {0, edge}},
        {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0, 0}, .size = {0, edge}},
        {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0}, .size = {edge, 0}},
        {.anchorMin = {1, 0}, .anchorMax = {1, 1}, .pivot = {1, 0}, .size = {edge, 0}},
    };
    for (const kit::Place& strip : strips) kit::plain(kit::widget(e, o, "Edge", strip), color);
}

// The count of a slot: a dark disc with the number, its in-use highlight as its first child.
qm::UiText& slotCount(qm::Engine& e, GameObject& slot) {
    const kit::Place place =
        kit::centred({1.0f, 0.0f}, {kCountSize, kCountSize}, {-kCountInset.x, kCountInset.y});
    kit::image(kit::widget(e, slot, "CountBack", place), "PageDot", {.color = {0.16f, 0.12f, 0.3f, 0.95f}});
    qm::UiText& count =
        kit::text(e, slot, {.name = "Count", .place = place, .label = {.text = "0", .size = 38}});
    // The highlight is centred on the slot, not on the count.
    const Vec2 toSlotCentre{kSlotSize * 0.5f - (kSlotSize - kCountInset.x), kSlotSize * 0.5f - kCountInset.y};
    GameObject& highlight =
        kit::widget(e, count.gameObject(), "InUse",
                    kit::centred({0.5f, 0.5f}, {kHighlightSize, kHighlightSize}, toSlotCentre));
    kit::image(kit::widget(e, highlight, "Glow", kit::fill()), "ParticleGlow",
               {.color = {kHighlight.r, kHighlight.g, kHighlight.b, 0.45f}, .preserveAspect = false});
    ring(e, highlight, kHighlight, kHighlightEdge);
    highlight.setActive(false);
    return count;
}

// The slot of a usable power-up: its button, picture, count and new power-up mark.
void usableSlot(qm::Engine& e, GameObject& bar, int n, PowerUpsController& pc, PowerUpsParts& parts) {
    const PowerUpLook& look = kLooks[index(n)];
    const Vec2 c = slotCanvasPoint(n) - kBarPos;
    qm::Button& button = kit::iconButton(e, bar,
                                         {.name = std::string(look.name) + "Slot",
                                          .place = kit::centred({0, 0}, {kSlotSize, kSlotSize}, c),
                                          .face = "RoundButtonBlue",
                                          .icon = look.art,
                                          .iconScale = 0.78f,
                                          .iconLift = 0.02f});
    button.onClick.addPersistentListener(pc, &PowerUpsController::CheckPowerUp, n);
    parts.slotButtons[index(n)] = qm::Handle<qm::Button>(&button);
    GameObject& slot = button.gameObject();
    pc.slot(n).count = qm::Handle<qm::UiText>(&slotCount(e, slot));

    GameObject& markObject =
        kit::widget(e, slot, "NewMark", kit::centred({1.0f, 1.0f}, {56.0f, 56.0f}, {-10.0f, -10.0f}));
    kit::image(markObject, "BadgeAlert", {.taps = kit::Taps::Take});
    auto& mark = markObject.addComponent<qm::Button>();
    mark.onClick.addPersistentListener(pc, &PowerUpsController::ShowNewPowerUp, n);
    mark.gameObject().setActive(false);
    pc.slot(n).newMark = qm::Handle<GameObject>(&mark.gameObject());
    parts.newPowerUpMarks[index(n)] = qm::Handle<qm::Button>(&mark);
    slot.setActive(false);
}

// The freeze touch before world 3 level 5: its picture greyed under a padlock; it takes no press.
void lockedSlot(qm::Engine& e, GameObject& bar) {
    const Vec2 c = slotCanvasPoint(kFreezeTouch) - kBarPos;
    GameObject& slot =
        kit::widget(e, bar, "FreezeTouchLocked", kit::centred({0, 0}, {kSlotSize, kSlotSize}, c));
    kit::image(slot, "RoundButtonBlue", {.color = {0.55f, 0.55f, 0.62f, 1.0f}});
    kit::image(
        kit::widget(e, slot, "Icon", kit::centred({0.5f, 0.5f}, {kSlotSize * 0.72f, kSlotSize * 0.72f})),
        "FreezeTouch", {.color = {0.6f, 0.62f, 0.7f, 0.7f}});
    kit::image(kit::widget(e, slot, "Lock", kit::centred({0.5f, 0.5f}, {64.0f, 64.0f}, {0.0f, -6.0f})),
               "IconLock");
    slot.setActive(false);
}

GameObject& buildBar(qm::Engine& e, PowerUpsController& pc, PowerUpsParts& parts) {
    // Drawn under the world: the armed bombs and the bursts of a touch starting show over the bar.
    GameObject& canvas = kit::canvas(e, "PowerUpBar", -1);
    GameObject& bar = kit::widget(e, canvas, "PowerUpBar", kit::at({0.0f, 0.0f}, kBarSize, kBarPos));
    assert(bar.childCount() == kBarBackground);
    kit::sliced(kit::widget(e, bar, "Background", kit::fill()), "PanelInner",
                {.taps = kit::Taps::Take, .color = kDarkPanel});
    for (int n = kColorBomb; n <= kMagicTouch; ++n) {
        assert(bar.childCount() == slotOf(n));
        usableSlot(e, bar, n, pc, parts);
    }
    assert(bar.childCount() == kLockedFreezeSlot);
    lockedSlot(e, bar);
    assert(bar.childCount() == kFreezeSlot);
    usableSlot(e, bar, kFreezeTouch, pc, parts);
    bar.setActive(false);  // world 1 level 1 has no power-ups
    pc.powerUpContainer = qm::Handle<GameObject>(&bar);
    parts.bar = pc.powerUpContainer;
    return bar;
}

kit::TextDef inkText(std::string name, std::string text, Vec2 pos, int size, Vec2 box = {820.0f, 80.0f}) {
    return {.name = std::move(name),
            .place = kit::centred({0.5f, 0.5f}, box, pos),
            .label = {.text = std::move(text), .size = size, .color = kInk}};
}

kit::PanelDef window(Vec2 size) {
    return {.name = "Window",
            .place = kit::centred({0.5f, 0.5f}, size),
            .title = kit::TextDef{.name = "Title",
                                  .place = kit::centred({0.5f, 1.0f}, {820.0f, 120.0f}, {0.0f, -85.0f}),
                                  .label = {.text = "", .size = 76, .color = kInk}}};
}

GameObject& buildOfferPanel(qm::Engine& e, GameObject& canvas, PowerUpsController& pc, PowerUpsParts& parts) {
    GameObject& panel = kit::overlay(e, canvas, "OfferPanel", kDimmer);
    kit::PanelDef def = window({900.0f, 680.0f});
    def.title->label.text = "Need one more?";
    assert(panel.childCount() == kOfferWindow);
    GameObject& w = kit::panel(e, panel, def);
    kit::text(e, w, inkText("Note", "Watch a video to get one for free", {0.0f, 165.0f}, 44));
    qm::Button& close =
        kit::iconButton(e, w,
                        {.name = "Close",
                         .place = kit::centred({1.0f, 1.0f}, {110.0f, 110.0f}, {-30.0f, -30.0f}),
                         .face = "RoundButtonRed",
                         .icon = "IconClose"});
    close.onClick.addPersistentListener(pc, &PowerUpsController::CloseRewardedPanel);
    parts.closeOffer = qm::Handle<qm::Button>(&close);
    kit::backOut(panel, close);
    // The coins that come with every video, under the offer.
    GameObject& coins =
        kit::widget(e, w, "Coins", kit::centred({0.5f, 0.0f}, {300.0f, 90.0f}, {0.0f, 95.0f}));
    kit::image(kit::widget(e, coins, "Coin", kit::at({0.0f, 0.5f}, {80.0f, 80.0f}, {40.0f, 0.0f})), "Coin");
    kit::text(e, coins,
              {.name = "Amount",
               .place = kit::at({0.0f, 0.5f}, {180.0f, 90.0f}, {135.0f, 0.0f}),
               .label = {.text = "+10", .size = 60, .align = qm::TextAnchor::MiddleLeft, .color = kInk}});
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) {
        const PowerUpLook& look = kLooks[index(n)];
        assert(w.childCount() == offerOf(n));
        GameObject& offer = kit::widget(e, w, std::string("Offer") + look.name, kit::fill());
        kit::image(
            kit::widget(e, offer, "Picture", kit::centred({0.5f, 0.5f}, {240.0f, 240.0f}, {-210.0f, -5.0f})),
            look.art);
        kit::text(e, offer, inkText("Name", look.title, {120.0f, 55.0f}, 60, {480.0f, 80.0f}));
        qm::Button& watch =
            kit::captionButton(e, offer,
                               {.name = "Watch",
                                .place = kit::centred({0.5f, 0.5f}, {420.0f, 130.0f}, {120.0f, -60.0f}),
                                .caption = "Watch",
                                .captionOffsetMin = {110.0f, 10.0f},
                                .captionOffsetMax = {-18.0f, -6.0f},
                                .captionScale = 0.4f});
        kit::image(kit::widget(e, watch.gameObject(), "Video",
                               kit::centred({0.0f, 0.5f}, {84.0f, 84.0f}, {68.0f, 0.0f})),
                   "IconVideo");
        watch.onClick.addPersistentListener(pc, &PowerUpsController::RewardedRequest, n);
        parts.videoButtons[index(n)] = qm::Handle<qm::Button>(&watch);
        offer.setActive(false);
    }
    panel.setActive(false);
    pc.rewardedPanel = qm::Handle<GameObject>(&panel);
    parts.offerPanel = pc.rewardedPanel;
    return panel;
}

GameObject& buildNewPowerUpPanel(qm::Engine& e, GameObject& canvas, PowerUpsController& pc,
                                 PowerUpsParts& parts) {
    GameObject& panel = kit::overlay(e, canvas, "NewPowerUpPanel", kDimmer);
    kit::PanelDef def = window({900.0f, 760.0f});
    def.title->label.text = "New power-up!";
    assert(panel.childCount() == kNewPowerUpWindow);
    GameObject& w = kit::panel(e, panel, def);
    qm::Button& ok = kit::captionButton(e, w,
                                        {.name = "GotIt",
                                         .place = kit::at({0.5f, 0.0f}, {420.0f, 130.0f}, {0.0f, 60.0f}),
                                         .caption = "Got it!"});
    ok.onClick.addPersistentListener(pc, &PowerUpsController::CierraPanelNewPowerUp);
    parts.closeNewPowerUp = qm::Handle<qm::Button>(&ok);
    kit::backOut(panel, ok);
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) {
        const PowerUpLook& look = kLooks[index(n)];
        assert(w.childCount() == newPowerUpPageOf(n));
        GameObject& page = kit::widget(e, w, std::string("Page") + look.name, kit::fill());
        kit::image(
            kit::widget(e, page, "Picture", kit::centred({0.5f, 0.5f}, {230.0f, 230.0f}, {0.0f, 120.0f})),
            look.art);
        kit::text(e, page, inkText("Name", look.title, {0.0f, -35.0f}, 64));
        // Small enough that the longest line, in either language, stays inside the window.
        kit::text(e, page, inkText("Line1", look.line1, {0.0f, -110.0f}, 34));
        kit::text(e, page, inkText("Line2", look.line2, {0.0f, -158.0f}, 34));
        page.setActive(false);
    }
    panel.setActive(false);
    pc.panelNewPowerUp = qm::Handle<GameObject>(&panel);
    parts.newPowerUpPanel = pc.panelNewPowerUp;
    return panel;
}

// ---------------------------------------------------------------------------------------------------------------
// Templates

// The world's drawing layer of effects, above the tiles and the spiders.
constexpr int kEffectLayer = board::kEffectLayer;

struct PowerUpTemplates {
    qm::Handle<GameObject> colorBomb;
    qm::Handle<GameObject> crossBomb;
    qm::Handle<GameObject> colorBurst;
    qm::Handle<GameObject> crossBurst;
    qm::Handle<GameObject> magicTouchArea;
};

qm::SpriteRenderer& sprite(GameObject& o, const char* art, float unitsHigh, int order = 0) {
    auto& r = o.addComponent<qm::SpriteRenderer>();
    r.sprite = kit::worldSprite(art, unitsHigh);
    r.sortingLayer = kEffectLayer;
    r.sortingOrder = order;
    return r;
}

GameObject& armedColorBomb(qm::Engine& e) {
    GameObject& o = e.createTemplate("ColorBomb");
    const WorldPoint p = armedBombPlace(kColorBomb);
    o.transform().localPosition = {p.x, p.y};
    sprite(o, "ColorBomb", 0.85f, 10);
    return o;
}

// A cone: a dynamic body of its own (no gravity, so it flies straight), a trigger across its column or row,
// its flame shown once fired, and a lifetime started then.
struct ConeLook {
    const char* name;
    Vec2 size;  // the trigger, world units: narrower than a column across its way, so it stays in its line
};
constexpr ConeLook kCones[4] = {
    {"ConeUp", {0.4f, 0.6f}},
    {"ConeRight", {0.6f, 0.4f}},
    {"ConeDown", {0.4f, 0.6f}},
    {"ConeLeft", {0.6f, 0.4f}},
};
constexpr float kConeLifetimeSec = 1.5f;
constexpr float kCrossBombLifetimeSec = 1.0f;

GameObject& armedCrossBomb(qm::Engine& e) {
    GameObject& o = e.createTemplate("CrossBomb");
    const WorldPoint p = armedBombPlace(kCrossBomb);
    o.transform().localPosition = {p.x, p.y};
    for (const ConeLook& look : kCones) {
        GameObject& cone = e.createObject(look.name, &o);
        auto& body = cone.addComponent<qm::RigidBody>();
        body.setBodyType(qm::BodyType::Dynamic);
        body.useAutoMass = false;
        body.mass = 1.0f;
        body.setGravityScale(0.0f);
        body.fixedRotation = true;
        body.linearDamping = 0.0f;
        auto& trigger = cone.addComponent<qm::BoxCollider>();
        trigger.size = look.size;
        trigger.isTrigger = true;
        // The default category, which the board's "GameBoard" frame and the tiles' bodies test against.
        trigger.maskBits = board::kCatTileBody | board::kCatEdge;
        cone.addComponent<ConoDestController>();
        auto& lifetime = cone.addComponent<ADestruir>();
        lifetime.tiempoVida = kConeLifetimeSec;
        lifetime.setEnabled(false);
        GameObject& flame = e.createObject("Flame", &cone);
        sprite(flame, look.name, 0.9f, 5);
        flame.setActive(false);
    }
    // The bomb's own picture after its cones, so that it is the first sprite found on it.
    sprite(o, "CrossBomb", 0.85f, 10);
    auto& lifetime = o.addComponent<ADestruir>();
    lifetime.tiempoVida = kCrossBombLifetimeSec;
    lifetime.setEnabled(false);
    return o;
}

// A rainbow of stars from the bombed tile.
constexpr kit::BurstDef kColorBurst{.burstCount = 36,
                                    .lifeMinSec = 0.5f,
                                    .lifeMaxSec = 1.0f,
                                    .speedMin = 2.5f,
                                    .speedMax = 7.0f,
                                    .sizeMin = 0.25f,
                                    .sizeMax = 0.5f,
                                    .gravity = -3.0f,
                                    .emitRadius = 0.3f,
                                    .startColor = {0.9f, 0.55f, 1.0f, 1.0f},
                                    .endColor = {0.4f, 0.8f, 1.0f, 0.0f},
                                    .sortingLayer = kEffectLayer};
// Fire sparks from the cross bomb, and from a touch's count when it starts.
constexpr kit::BurstDef kCrossBurst{.burstCount = 28,
                                    .lifeMinSec = 0.35f,
                                    .lifeMaxSec = 0.7f,
                                    .speedMin = 2.0f,
                                    .speedMax = 6.0f,
                                    .sizeMin = 0.2f,
                                    .sizeMax = 0.42f,
                                    .gravity = -2.0f,
                                    .startColor = {1.0f, 0.78f, 0.3f, 1.0f},
                                    .endColor = {1.0f, 0.3f, 0.1f, 0.0f},
                                    .sortingLayer = kEffectLayer};

// The magic-touch area: a small circle on the tapped tile, so that it rests on that tile alone.
constexpr float kMagicTouchRadius = 0.3f;
constexpr float kMagicTouchLifetimeSec = 0.5f;

GameObject& magicTouchArea(qm::Engine& e) {
    GameObject& o = e.createTemplate("MagicTouchArea");
    sprite(o, "MagicTouchArea", 1.0f, 8);
    auto& circle = o.addComponent<qm::CircleCollider>();
    circle.radius = kMagicTouchRadius;
    circle.isTrigger = true;
    circle.maskBits = board::kCatTileBody;
    o.addComponent<PowerUpMagicTouch>().efectoRompeSfx = gamescene::sceneClip("clear");
    o.addComponent<ADestruir>().tiempoVida = kMagicTouchLifetimeSec;
    return o;
}

PowerUpTemplates makeTemplates(qm::Engine& e) {
    PowerUpTemplates t;
    t.colorBomb = qm::Handle<GameObject>(&armedColorBomb(e));
    t.crossBomb = qm::Handle<GameObject>(&armedCrossBomb(e));
    t.colorBurst = qm::Handle<GameObject>(
        &kit::burstTemplate(e, "ColorBombBurst", kit::worldSprite("ParticleStar"), kColorBurst));
    t.crossBurst = qm::Handle<GameObject>(
        &kit::burstTemplate(e, "CrossBombBurst", kit::worldSprite("ParticleSpark"), kCrossBurst));
    t.magicTouchArea = qm::Handle<GameObject>(&magicTouchArea(e));
    return t;
}

const PowerUpTemplates& templates(qm::Engine& e) {
    return e.context().getOrMake<PowerUpTemplates>([&e] { return makeTemplates(e); });
}

// The engine's context slot for the parts built last.
struct BuiltPowerUps {
    PowerUpsParts parts;
};

// The texts of both languages: the "PowerUps" list of the texts file, by object path.
void bindTexts(qm::Engine& e) {
    GameObject& o = e.createObject("PowerUpsLanguage");
    o.addComponent<LanguageController>().multilanguageTexts =
        bindSceneTexts(e.activeScene(), loadSceneTexts("PowerUps"));
}

}  // namespace

WorldPoint armedBombPlace(int n) {
    const Vec2 c = slotCanvasPoint(n) + Vec2{0.0f, kArmedRaise};
    return {(c.x - qm::kCanvasWidth * 0.5f) / kCanvasPerWorld,
            (c.y - qm::kCanvasHeight * 0.5f) / kCanvasPerWorld};
}

PowerUpsParts buildPowerUps(qm::Engine& e, GameController& gc) {
    PowerUpsParts parts;
    const PowerUpTemplates& t = templates(e);
    GameObject& controllerObject = e.createObject("PowerUpsController");
    auto& pc = controllerObject.addComponent<PowerUpsController>();
    parts.controller = qm::Handle<PowerUpsController>(&pc);

    buildBar(e, pc, parts);
    // Over the interface: the panels stop the clock and take every tap while open.
    GameObject& panels = kit::canvas(e, "PowerUpPanels", 5);
    buildOfferPanel(e, panels, pc, parts);
    buildNewPowerUpPanel(e, panels, pc, parts);

    pc.slot(kColorBomb).bombPrefab = t.colorBomb;
    pc.slot(kCrossBomb).bombPrefab = t.crossBomb;
    pc.efectoColorBomb = t.colorBurst;
    pc.efectoCrossBomb = t.crossBurst;
    pc.activaToque = gamescene::sceneClip("powerUp");
    pc.successSfx = gamescene::sceneClip("prize");
    pc.prefab_AdCoinObtained = gamescene::sceneTemplates(e).coinPopup;
    gc.prefabMagicTouch = t.magicTouchArea;

    bindTexts(e);
    e.context().emplace<BuiltPowerUps>().parts = parts;
    return parts;
}

PowerUpsParts findPowerUps(qm::Engine& engine) {
    const BuiltPowerUps* built = engine.context().find<BuiltPowerUps>();
    return built ? built->parts : PowerUpsParts{};
}

}  // namespace powerupbar
