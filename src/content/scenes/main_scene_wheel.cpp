// The main menu's prize wheel: a window with the wheel, its marker and the prize panel, opened by the
// prize-wheel button.
//
//   PanelRuleta (dimmer) / Card: Title, Tickets (the tickets held), HintSpin / HintNoTickets,
//       WheelCloseButton (only while the wheel is at rest),
//       Ruleta: SpinWheelCtrl and its four box handles, a square ring round the hub
//           CuerpoRuleta: the wheel face, which turns
//               Segment1..Segment8: a prize picture each and a box trigger tagged with the prize
//               EjeRuleta: the axle (hub circle) and its eight spokes between the segments
//           Marcador: the pin over the top of the wheel, PrizeWheelCtrl, its line trigger along the radius
//       PanelPrize (dimmer): 0 Card (title, PrizeCloseButton), 1 Glow, 2..7 the six prize pictures
//
// The wheel's physics lives in the canvas's units (1 unit = 1 reference pixel): its shapes are a few hundred
// units across, sit far from anything in the world (the menu has no other physics), only overlap and never
// move under the solver (the wheel is turned by its transform), so none of Box2D's metre-scale tolerances
// applies. The marker carries a kinematic body so that its pairs with the segments (bodiless, static) are
// reported; the filter bits keep the handles out of every pair.
#include <array>
#include <string>

#include "content/kit/back_out.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/scenes/main_scene_names.h"
#include "content/scenes/menu_parts.h"
#include "core/save/estado_juego.h"
#include "core/utils/show.h"
#include "menus/main_ctrl.h"
#include "menus/scene_audio.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "rewards/prize_wheel_ctrl.h"
#include "rewards/spin_wheel_ctrl.h"

namespace scenes {

using qm::GameObject;
using qm::Handle;
using qm::Vec2;

namespace {

// The panel's moving parts while it is shown: the close button only while the wheel is at rest, the
// tickets held, and which hint shows.
class WheelPanelState : public qm::Behaviour<WheelPanelState> {
  public:
    Handle<SpinWheelCtrl> wheel;
    Handle<qm::Button> closeButton;
    Handle<qm::UiText> tickets;
    Handle<GameObject> hintSpin;
    Handle<GameObject> hintNoTickets;

    void onEnable() override { update(); }
    void update() override {
        const SpinWheelCtrl* w = wheel.get();
        if (qm::Button* b = closeButton.get()) b->setInteractable(!w || !w->busy());
        const EstadoJuego* state = EstadoJuego::estadoJuego.get();
        const int held = state ? state->spinTickets : 0;
        if (qm::UiText* t = tickets.get()) t->text = std::to_string(held);
        show::setShown(hintSpin, held > 0 || (w && w->busy()));
        show::setShown(hintNoTickets, held <= 0 && !(w && w->busy()));
    }
};

}  // namespace

// The wheel's layout, in canvas units around its centre. Segment i is centred at 90° - 45° × i (the first at
// the top, then clockwise), as the face is drawn.
constexpr float kWheelSize = 640.0f;        // the face's widget; its segments reach 0.4 of it (256)
constexpr float kMarkerInner = 200.0f;      // the marker's line, from this radius...
constexpr float kMarkerOuter = 250.0f;      // ...to this one
constexpr float kSegmentBoxInner = 190.0f;  // each segment's box, from this radius...
constexpr float kSegmentBoxOuter = 255.0f;  // ...to this one,
constexpr float kSegmentBoxWidth = 147.0f;  // covering ±21.15° of its middle on the marker's line
constexpr float kSpokeWidth = 11.0f;        // a spoke covers ±1.6° of its boundary there (a little overlap)
constexpr float kSpokeInner = 45.0f;
constexpr float kSpokeOuter = 256.0f;
constexpr float kHubRadius = 51.0f;

// The tag of each segment (prizes and the two try-again segments) and the pictures laid over it.
struct SegmentDef {
    const char* tag;
    std::array<const char*, 2> art;
};
constexpr SegmentDef kSegments[8] = {
    {"BombPrize", {"ColorBomb", nullptr}},   {"Gift1", {"ColorBomb", "MagicTouch"}},
    {"CrossPrize", {"CrossBomb", nullptr}},  {"NoPrize", {"IconRetry", nullptr}},
    {"TouchPrize", {"MagicTouch", nullptr}}, {"Gift2", {"CrossBomb", "MagicTouch"}},
    {"Gift3", {"CrossBomb", "ColorBomb"}},   {"NoPrize", {"IconRetry", nullptr}},
};

// Filter bits of the wheel's shapes: the marker meets the segments and spokes only; the handles meet nothing.
constexpr uint16_t kWheelPartBits = 0x0100;
constexpr uint16_t kMarkerBits = 0x0200;
constexpr uint16_t kHandleBits = 0x0400;

namespace {

qm::BoxCollider& box(GameObject& o, Vec2 size, Vec2 offset, uint16_t category, uint16_t mask) {
    auto& b = o.addComponent<qm::BoxCollider>();
    b.isTrigger = true;
    b.size = size;
    b.setOffset(offset);
    b.categoryBits = category;
    b.maskBits = mask;
    return b;
}

// A prize picture: one or two power-ups, each with "+1" under it.
void prizeIcons(qm::Engine& e, GameObject& parent, const std::array<const char*, 2>& art, float size) {
    const bool two = art[1] != nullptr;
    for (size_t i = 0; i < (two ? 2u : 1u); ++i) {
        const float x = two ? (i == 0 ? -0.62f : 0.62f) * size : 0.0f;
        GameObject& icon = picture(e, parent, "Icon" + std::to_string(i + 1), art[i], {size, size}, {x, 20});
        kit::text(e, icon,
                  {.name = "Amount",
                   .place = kit::centred({0.5f, 0.0f}, {200, 70}, {0, -30}),
                   .label = {.text = "+1", .size = 60, .color = kBrown}});
    }
}

}  // namespace

void buildWheelPanel(MainSceneParts& p) {
    qm::Engine& e = p.e;
    GameObject& panel = dialog(e, p.ui, scenes::mainmenu::kPanelRuleta, {1000, 1000}, "Prize wheel");
    GameObject& c = card(panel);
    auto& state = panel.addComponent<WheelPanelState>();

    // The tickets held, at the lower left of the window, and the hint beside them.
    state.tickets = Handle<qm::UiText>(&kit::counter(
        e, c, {.name = "Tickets", .place = kit::at({0, 0}, {230, 100}, {45, 40}), .icon = "SpinTicket"}));
    state.hintSpin =
        Handle<GameObject>(&paragraph(e, c, "HintSpin", kit::centred({0.5f, 0.0f}, {680, 100}, {120, 90}),
                                      "Turn the wheel round with your finger and let go!", 38)
                                .gameObject());
    state.hintNoTickets = Handle<GameObject>(
        &paragraph(e, c, "HintNoTickets", kit::centred({0.5f, 0.0f}, {680, 100}, {120, 90}),
                   "No tickets left. Win levels or watch a video for more.", 38)
             .gameObject());

    // The wheel and its handles.
    GameObject& ruleta = kit::widget(e, c, "Ruleta", kit::centred({0.5f, 0.5f}, {700, 700}, {0, -15}));
    GameObject& body =
        kit::widget(e, ruleta, "CuerpoRuleta", kit::centred({0.5f, 0.5f}, {kWheelSize, kWheelSize}));
    kit::image(body, "PrizeWheelFace", {.taps = kit::Taps::Take});
    for (size_t i = 0; i < std::size(kSegments); ++i) {
        GameObject& segment =
            kit::widget(e, body, "Segment" + std::to_string(i + 1), kit::centred({0.5f, 0.5f}, {10, 10}));
        segment.transform().localRotationDeg = -45.0f * static_cast<float>(i);
        segment.tag = kSegments[i].tag;
        GameObject& pictures =
            kit::widget(e, segment, "Prize", kit::centred({0.5f, 0.5f}, {200, 110}, {0, 165}));
        prizeIcons(e, pictures, kSegments[i].art, kSegments[i].art[1] ? 66.0f : 92.0f);
        for (const auto& icon : pictures.children())
            if (GameObject* amount = icon->child(0)) amount->setActive(false);  // no "+1" on the wheel
        box(segment, {kSegmentBoxWidth, kSegmentBoxOuter - kSegmentBoxInner},
            {0, (kSegmentBoxInner + kSegmentBoxOuter) / 2}, kWheelPartBits, kMarkerBits);
    }
    GameObject& axle = kit::widget(e, body, "EjeRuleta", kit::centred({0.5f, 0.5f}, {10, 10}));
    axle.tag = PrizeWheelCtrl::kAxleTag;
    {
        auto& hub = axle.addComponent<qm::CircleCollider>();
        hub.isTrigger = true;
        hub.radius = kHubRadius;
        hub.categoryBits = kWheelPartBits;
        hub.maskBits = kMarkerBits;
        for (int i = 0; i < 8; ++i) {
            GameObject& spoke =
                kit::widget(e, axle, "Spoke" + std::to_string(i + 1), kit::centred({0.5f, 0.5f}, {10, 10}));
            spoke.tag = PrizeWheelCtrl::kAxleTag;
            spoke.transform().localRotationDeg = 22.5f - 45.0f * static_cast<float>(i);
            box(spoke, {kSpokeWidth, kSpokeOuter - kSpokeInner}, {0, (kSpokeInner + kSpokeOuter) / 2},
                kWheelPartBits, kMarkerBits);
        }
    }
    auto& spin = ruleta.addComponent<SpinWheelCtrl>();
    spin.cuerpoRuleta = Handle<GameObject>(&body);
    // The handles: a square ring over the wheel, the hub left free (there the angle means little).
    box(ruleta, {kWheelSize, 240}, {0, 200}, kHandleBits, 0);
    box(ruleta, {kWheelSize, 240}, {0, -200}, kHandleBits, 0);
    box(ruleta, {240, 160}, {-200, 0}, kHandleBits, 0);
    box(ruleta, {240, 160}, {200, 0}, kHandleBits, 0);
    state.wheel = Handle<SpinWheelCtrl>(&spin);

    // The marker: a pin over the top of the rim, its line trigger along the radius under its tip.
    GameObject& marker =
        kit::widget(e, ruleta, "Marcador", kit::centred({0.5f, 0.5f}, {105, 140}, {0, kWheelSize / 2 - 20}));
    kit::image(marker, "WheelPointer");
    auto& markerBody = marker.addComponent<qm::RigidBody>();
    markerBody.setBodyType(qm::BodyType::Kinematic);
    auto& line = marker.addComponent<qm::EdgeCollider>();
    line.isTrigger = true;
    const float markerY = kWheelSize / 2 - 20;
    line.pointA = {0, kMarkerInner - markerY};
    line.pointB = {0, kMarkerOuter - markerY};
    line.categoryBits = kMarkerBits;
    line.maskBits = kWheelPartBits;
    auto& prize = marker.addComponent<PrizeWheelCtrl>();
    prize.successSfx = kit::soundClip("success");
    prize.prizeSfx = kit::soundClip("prize");

    qm::Button& close = clicking(kit::iconButton(e, c,
                                                 {.name = scenes::mainmenu::kWheelCloseButton,
                                                  .place = kit::centred({1.0f, 1.0f}, {110, 110}, {-30, -30}),
                                                  .face = "RoundButtonRed",
                                                  .icon = "IconClose"}),
                                 p.audio);
    close.onClick.addPersistentListener(p.panels, &MenuPanels::hide, Handle<GameObject>(&panel));
    state.closeButton = Handle<qm::Button>(&close);
    kit::backOut(panel, close);

    // The prize panel over the wheel: children 2 to 7 are the six prizes, in PrizeWheelCtrl's order.
    GameObject& prizePanel = kit::overlay(e, panel, scenes::mainmenu::kPanelPrize, kDim);
    {
        GameObject& window =
            kit::panel(e, prizePanel,
                       {.name = "Card",
                        .place = kit::centred({0.5f, 0.5f}, {860, 700}),
                        .title = kit::TextDef{.name = "Title",
                                              .place = kit::centred({0.5f, 1.0f}, {740, 110}, {0, -85}),
                                              .label = {.text = "You won!", .size = 72, .color = kBrown}}});
        qm::Button& ok =
            clicking(kit::captionButton(e, window,
                                        {.name = scenes::mainmenu::kPrizeCloseButton,
                                         .place = kit::centred({0.5f, 0.0f}, {360, 130}, {0, 95}),
                                         .caption = "Great!"}),
                     p.audio);
        ok.onClick.addPersistentListener(prize, &PrizeWheelCtrl::desactivaPrizes);
        ok.onClick.addPersistentListener(p.panels, &MenuPanels::hide, Handle<GameObject>(&prizePanel));
        kit::backOut(prizePanel, ok);
        picture(e, prizePanel, "Glow", "ParticleGlow", {560, 400}, {0, 30})
            .getComponent<qm::UiImage>()
            ->color = {1.0f, 0.9f, 0.5f, 0.8f};
        for (const PrizeWheelCtrl::Prize& won : PrizeWheelCtrl::kPrizes) {
            const SegmentDef* def = nullptr;
            for (const SegmentDef& s : kSegments)
                if (won.tag == s.tag) def = &s;
            GameObject& shown = kit::widget(e, prizePanel, std::string(won.tag),
                                            kit::centred({0.5f, 0.5f}, {600, 300}, {0, 40}));
            prizeIcons(e, shown, def->art, 190.0f);
            shown.setActive(false);
        }
    }
    prizePanel.setActive(false);
    prize.panelPrize = Handle<GameObject>(&prizePanel);

    if (qm::GameObject* button = p.mc.buttonRuleta.get())
        if (auto* b = button->getComponent<qm::Button>())
            b->onClick.addPersistentListener(p.panels, &MenuPanels::show, Handle<GameObject>(&panel));
}

}  // namespace scenes
