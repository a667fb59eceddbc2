// The main menu ("MainScene"): the title, the play button, the player's totals and the sound toggles, the
// ticket video button, the prize-wheel and shop buttons (shown once the menu guide is finished) and their
// windows, the guide panel (the menu guide, then the world-completed messages), the ticket panel, the exit
// confirmation on the back key, a hidden debug panel, and the fade panels. MainCtrl hands out what the player
// earned; UIButtons changes scenes, asks before leaving and runs the debug tools.
//
// Every place MainCtrl counts (the guide panel's children, the messages at the world's number) is made here
// in that order; the object names are the ones the campaign bot presses.
#include <array>
#include <string>

#include "content/ads/ad_network.h"
#include "content/game_scene/scene_assets.h"
#include "content/kit/back_out.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/levels/catalogue_install.h"
#include "content/scenes/main_scene_names.h"
#include "content/scenes/menu_parts.h"
#include "content/scenes/menu_video_screen.h"
#include "content/scenes/scenes.h"
#include "content/scenes/settings_panel.h"
#include "core/save/estado_juego.h"
#include "core/utils/show.h"
#include "menus/language_controller.h"
#include "menus/main_ctrl.h"
#include "menus/multilanguage_text.h"
#include "menus/mute_button_names.h"
#include "menus/scene_audio.h"
#include "menus/settings_ctrl.h"
#include "menus/ui_buttons.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace scenes {

namespace {

using qm::Color;
using qm::GameObject;
using qm::Handle;
using qm::Vec2;

// Canvas units per world unit under the menu's camera (its default size: 5 world units above the centre).
constexpr float kCanvasPerWorld = qm::kCanvasHeight / 10.0f;

// Keeps a world object (a video screen) over this widget while the widget is shown, and hidden otherwise.
class VideoSpot : public qm::Behaviour<VideoSpot> {
  public:
    Handle<GameObject> screen;

    void onEnable() override {
        place();
        show::setShown(screen, true);
    }
    void onDisable() override { show::setShown(screen, false); }
    void update() override { place(); }

  private:
    void place() {
        GameObject* s = screen.get();
        const qm::Camera* camera = qm::Camera::main();
        if (!s || !camera) return;
        // The widget's place as it is laid out now, even on the frame it is first shown.
        if (qm::UiCanvas* canvas = qm::UiCanvas::of(gameObject())) canvas->layout();
        s->transform().localPosition = camera->canvasToWorld(transform().position());
    }
};

// The two video screens: world surfaces on the layer over the interface. Until their clips play they show a
// still card: a picture of a world with the play glyph.
constexpr Vec2 kVideoSpotSize{400.0f, 225.0f};

GameObject& videoScreen(qm::Engine& e, std::string name, std::string_view still) {
    GameObject& screen = e.createObject(std::move(name));
    auto& surface = screen.addComponent<qm::SpriteRenderer>();
    surface.sprite = kit::worldSprite(still, kVideoSpotSize.y / kCanvasPerWorld, 256);
    GameObject& play = e.createObject("Play", &screen);
    auto& glyph = play.addComponent<qm::SpriteRenderer>();
    glyph.sprite = kit::worldSprite("IconPlay", 110.0f / kCanvasPerWorld);
    glyph.setSortingLayerName(MainCtrl::kVideoSortingLayer);
    glyph.sortingOrder = MainCtrl::kVideoSortingOrder + 1;
    screen.setActive(false);
    return screen;
}

// Where a video screen shows in a guide step: a frame, and the spot the screen follows.
void videoSpot(qm::Engine& e, GameObject& parent, Vec2 pos, GameObject& screen) {
    GameObject& frame = kit::widget(e, parent, "VideoFrame",
                                    kit::centred({0.5f, 0.5f}, kVideoSpotSize + Vec2{30.0f, 30.0f}, pos));
    kit::sliced(frame, "PanelInner", {.color = {0.45f, 0.3f, 0.2f, 1.0f}});
    GameObject& spot = kit::widget(e, parent, "VideoSpot", kit::centred({0.5f, 0.5f}, kVideoSpotSize, pos));
    spot.addComponent<VideoSpot>().screen = Handle<GameObject>(&screen);
}

// A small reward mark: a picture with its amount under it.
void rewardMark(qm::Engine& e, GameObject& parent, std::string_view art, Vec2 size, Vec2 pos,
                std::string amount) {
    GameObject& mark = picture(e, parent, "Reward", art, size, pos);
    kit::text(e, mark,
              {.name = "Amount",
               .place = kit::centred({0.5f, 0.0f}, {200.0f, 70.0f}, {0.0f, -40.0f}),
               .label = {.text = std::move(amount), .size = 56, .color = kBrown}});
}

// The page dots of a guide step: `of` dots, the one at `current` lit.
void pageDots(qm::Engine& e, GameObject& parent, int current, int of) {
    GameObject& dots = kit::widget(e, parent, "Dots", kit::at({0.0f, 0.0f}, {200.0f, 60.0f}, {70.0f, 80.0f}));
    for (int i = 0; i < of; ++i) {
        GameObject& dot = kit::widget(e, dots, "Dot" + std::to_string(i + 1),
                                      kit::centred({0.0f, 0.5f}, {40.0f, 40.0f}, {20.0f + 55.0f * i, 0.0f}));
        kit::image(
            dot, "PageDot",
            {.color = i == current ? Color{0.4f, 0.85f, 0.35f, 1.0f} : Color{0.75f, 0.68f, 0.6f, 1.0f}});
    }
}

}  // namespace

void buildMainScene(qm::Engine& e, qm::Scene& scene) {
    // The single instances: the first scene that carries them makes them; later copies remove themselves.
    // The catalogue is there before the saved progress is matched into it and before the totals are read.
    e.createObject("EstadoJuego").addComponent<EstadoJuego>();
    kit::soundManagerObject(e);
    std::string error;
    if (!levels::ensureCatalogue(e, error)) qm::debuglog::write("MainScene: " + error);
    // Video surfaces draw over the menu's widgets.
    qm::SortingLayers::of(e).define(MainCtrl::kVideoSortingLayer, qm::SortingLayers::kOverInterface);

    qm::GameObject& cam = e.createObject("Main Camera");
    cam.addComponent<qm::Camera>().background = {0.23f, 0.5f, 0.36f, 1};

    GameObject& back = kit::canvas(e, "Background", -10);
    kit::image(kit::widget(e, back, "Picture", kit::fill()), "MenuBackground", {.preserveAspect = false});

    // The menu's components sit on objects that stay active: their timed sequences stop with their object.
    auto& audio = e.createObject("SceneAudio").addComponent<SceneAudio>();
    auto& buttons = e.createObject("UIButtons").addComponent<UIButtons>();
    auto& mc = e.createObject("MainCtrl").addComponent<MainCtrl>();
    auto& panels = e.createObject("MenuPanels").addComponent<MenuPanels>();
    ads::rewardedVideoObject(e);
    mc.successSfx = kit::soundClip("success");
    // The "+10" of the ticket video rises beside the ticket panel, never over its title.
    mc.prefab_AdCoinObtained = gamescene::besidePanelsCoinPopupTemplate(e);

    GameObject& ui = kit::canvas(e, "Canvas", 0);
    MainSceneParts parts{e, ui, audio, buttons, mc, panels};
    buttons.screenRoots = {Handle<GameObject>(&ui)};

    GameObject& title = kit::widget(e, ui, "Title", kit::at({0.5f, 1}, {1100, 344}, {0, -150}));
    kit::image(title, "Ribbon");
    kit::text(e, title,
              {.place = kit::fill({140, 110}, {-140, -30}), .label = {.text = "Quillmoor", .size = 118}});

    GameObject& character = kit::widget(e, ui, "Character", kit::at({0.17f, 0.33f}, {440, 440}));
    kit::image(character, "Character1");

    qm::Button& play = clicking(kit::captionButton(e, ui,
                                                   {.name = scenes::mainmenu::kPlayButton,
                                                    .place = kit::at({0.5f, 0.36f}, {560, 190}),
                                                    .caption = "Play"}),
                                audio);
    play.onClick.addPersistentListener(buttons, &UIButtons::LoadSceneButton, std::string("LevelSelection"));
    buildMenuMotion(parts, back, character, play);

    // The saved totals along the top left, and the ticket video beside them.
    const auto totals = [](float x) { return kit::at({0, 1}, {250, 110}, {x, -30}); };
    mc.globalStarsText =
        Handle<qm::UiText>(&kit::counter(e, ui, {.name = "Stars", .place = totals(40), .icon = "StarFull"}));
    mc.spinTicketsText = Handle<qm::UiText>(
        &kit::counter(e, ui, {.name = "Tickets", .place = totals(310), .icon = "SpinTicket"}));
    mc.globalAdCoinsText =
        Handle<qm::UiText>(&kit::counter(e, ui, {.name = "Coins", .place = totals(580), .icon = "Coin"}));
    qm::Button& ticketVideo = kit::captionButton(e, ui,
                                                 {.name = scenes::mainmenu::kTicketVideoButton,
                                                  .place = kit::at({0, 1}, {420, 110}, {860, -30}),
                                                  .face = "ButtonYellow",
                                                  .caption = "Free ticket",
                                                  .captionOffsetMin = {96.0f, 10.0f},
                                                  .captionOffsetMax = {-16.0f, -4.0f},
                                                  .captionScale = 0.36f});
    kit::image(kit::widget(e, ticketVideo.gameObject(), "Video",
                           kit::centred({0.0f, 0.5f}, {80.0f, 80.0f}, {62.0f, 4.0f})),
               "IconVideo");
    clicking(ticketVideo, audio).onClick.addPersistentListener(mc, &MainCtrl::SpinTicketRequest);
    panels.ticketButton = Handle<GameObject>(&ticketVideo.gameObject());
    ticketVideo.gameObject().setActive(false);  // until the wheel's button shows

    // The prize wheel and the shop, on the right; hidden until the menu guide is finished. The spin mark sits
    // on the wheel while a ticket is held.
    struct Corner {
        const char* name;
        const char* face;
        const char* icon;
        float y;
        const char* caption;
        Handle<GameObject> MainCtrl::*slot;
    };
    constexpr Corner kCorners[] = {
        {scenes::mainmenu::kButtonRuleta, "RoundButtonYellow", "PrizeWheel", 190.0f, "Prize wheel",
         &MainCtrl::buttonRuleta},
        {scenes::mainmenu::kButtonShop, "RoundButtonGreen", "IconShop", -120.0f, "Shop",
         &MainCtrl::buttonShop},
    };
    for (size_t i = 0; i < std::size(kCorners); ++i) {
        const Corner& c = kCorners[i];
        qm::Button& b = kit::iconButton(e, ui,
                                        {.name = c.name,
                                         .place = kit::centred({1.0f, 0.5f}, {210, 210}, {-190, c.y}),
                                         .face = c.face,
                                         .icon = c.icon,
                                         .iconScale = 0.66f});
        GameObject& plaque = kit::panel(e, b.gameObject(),
                                        {.name = "Label",
                                         .place = kit::centred({0.5f, 0.0f}, {300, 66}, {0, -18}),
                                         .frame = "PanelInner",
                                         .taps = kit::Taps::PassThrough});
        kit::text(e, plaque,
                  {.place = kit::fill({10, 0}, {-10, 0}),
                   .label = {.text = c.caption, .size = 38, .color = kBrown}});
        b.gameObject().setActive(false);
        mc.*c.slot = Handle<GameObject>(&b.gameObject());
        clicking(b, audio);
    }
    GameObject& spinMark =
        kit::widget(e, *mc.buttonRuleta, "SpinAvailable", kit::centred({1.0f, 1.0f}, {76, 76}, {-22, -22}));
    kit::image(spinMark, "BadgeAlert");
    spinMark.setActive(false);
    mc.spinAvaliable = Handle<GameObject>(&spinMark);
    panels.wheelButton = mc.buttonRuleta;

    // Sound and music toggles: an "on" and an "off" button in the same place, one shown at a time.
    struct Toggle {
        const char* name;
        const char* icon;
        float x;
        Handle<GameObject> MainCtrl::*slot;
        void (MainCtrl::*action)();
    };
    constexpr Toggle kToggles[] = {
        {mutebuttons::kSfxButtonOn, "IconSoundOn", -220, &MainCtrl::sfxButtonOn, &MainCtrl::sfxButton},
        {mutebuttons::kSfxButtonOff, "IconSoundOff", -220, &MainCtrl::sfxButtonOff, &MainCtrl::sfxButton},
        {mutebuttons::kMusicButtonOn, "IconMusicOn", -60, &MainCtrl::musicButtonOn, &MainCtrl::musicButton},
        {mutebuttons::kMusicButtonOff, "IconMusicOff", -60, &MainCtrl::musicButtonOff,
         &MainCtrl::musicButton},
    };
    for (const Toggle& t : kToggles) {
        qm::Button& b = kit::iconButton(
            e, ui, {.name = t.name, .place = kit::at({1, 0}, {140, 140}, {t.x, 50}), .icon = t.icon});
        clicking(b, audio).onClick.addPersistentListener(mc, t.action);
        mc.*t.slot = Handle<GameObject>(&b.gameObject());
    }

    // The gear of the settings, at the upper right (its panel is made with the other windows, above).
    qm::Button* gear = &settingsButton(e, ui, kit::at({1, 1}, {130, 130}, {-40, -26}), audio);

    buildPromoBanner(parts);

    // The two video screens, world surfaces over the interface, shown by the guide steps that talk of videos.
    GameObject& screen1 = videoScreen(e, "PantallaDeVideo", "Background1");
    GameObject& screen2 = videoScreen(e, "PantallaDeVideo2", "Background3");
    // They play short clips of the wheel and of a coin, made from the art book, over their stills.
    addMenuVideo(e, screen1, kVideoSpotSize / kCanvasPerWorld,
                 {.backdrop = "Background1", .subject = "PrizeWheel"}, "MenuVideo1.mp4");
    addMenuVideo(e, screen2, kVideoSpotSize / kCanvasPerWorld, {.backdrop = "Background3", .subject = "Coin"},
                 "MenuVideo2.mp4");
    mc.pantallaDeVideo = Handle<GameObject>(&screen1);
    mc.pantallaDeVideo2 = Handle<GameObject>(&screen2);

    // The guide panel. Child 0: the menu guide, three steps, the last one finishing it. Child 1: the
    // world-completed message, whose first child's first child holds one message per world at the world's
    // number (index 0 is never shown).
    GameObject& guidePanel = kit::overlay(e, ui, scenes::mainmenu::kPanelGuide, kDim);
    mc.panelGuide = Handle<GameObject>(&guidePanel);
    panels.panelGuide = mc.panelGuide;
    {
        GameObject& guide = kit::panel(
            e, guidePanel,
            {.name = scenes::mainmenu::kMainGuide, .place = kit::centred({0.5f, 0.5f}, {1240, 780})});
        popIn(guide);
        struct Step {
            const char* title;
            const char* text;
            const char* button;
        };
        constexpr Step kSteps[] = {
            {"Well done!",
             "You are on your way! Win levels to collect stars and free the knights of Quillmoor.", "Next"},
            {"The prize wheel",
             "Spin the prize wheel with your tickets. Watch a short video to win one more!", "Next"},
            {"The shop", "Videos give you coins too. Trade them in the shop for power-ups!", "Let's play!"},
        };
        std::array<GameObject*, std::size(kSteps)> steps{};
        for (size_t i = 0; i < steps.size(); ++i) {
            GameObject& step = kit::widget(e, guide, "Step" + std::to_string(i + 1), kit::fill());
            kit::text(e, step,
                      {.name = "Title",
                       .place = kit::centred({0.5f, 1.0f}, {1100, 110}, {0, -85}),
                       .label = {.text = kSteps[i].title, .size = 72, .color = kBrown}});
            paragraph(e, step, "Text", kit::centred({0.5f, 0.5f}, {1060, 150}, {0, -130}), kSteps[i].text);
            pageDots(e, step, static_cast<int>(i), static_cast<int>(steps.size()));
            step.setActive(i == 0);
            steps[i] = &step;
        }
        // The pictures of each step.
        GameObject& art1 =
            kit::widget(e, *steps[0], "Art", kit::centred({0.5f, 0.5f}, {1000, 280}, {0, 100}));
        picture(e, art1, "KnightCaged", "Knight1Caged", {200, 250}, {-340, 0});
        picture(e, art1, "Stars", "Rank3", {440, 200}, {0, 0});
        picture(e, art1, "KnightFree", "Knight1Free", {200, 250}, {340, 0});
        GameObject& art2 =
            kit::widget(e, *steps[1], "Art", kit::centred({0.5f, 0.5f}, {1000, 280}, {0, 100}));
        picture(e, art2, "Wheel", "PrizeWheel", {260, 260}, {-330, 0});
        videoSpot(e, art2, {60, 10}, screen1);
        rewardMark(e, art2, "SpinTicket", {150, 94}, {385, 25}, "+1");
        GameObject& art3 =
            kit::widget(e, *steps[2], "Art", kit::centred({0.5f, 0.5f}, {1000, 280}, {0, 100}));
        GameObject& shop = picture(e, art3, "Shop", "RoundButtonGreen", {240, 240}, {-330, 0});
        picture(e, shop, "Icon", "IconShop", {150, 150}, {0, 6});
        videoSpot(e, art3, {60, 10}, screen2);
        rewardMark(e, art3, "Coin", {110, 110}, {385, 25}, "+10");

        // Next shows the following step; the last step's button finishes the guide.
        const kit::CaptionButtonDef next{.name = scenes::mainmenu::kNextButton,
                                         .place = kit::at({1, 0}, {360, 130}, {-60, 45})};
        for (size_t i = 0; i + 1 < steps.size(); ++i) {
            kit::CaptionButtonDef def = next;
            def.caption = kSteps[i].button;
            qm::Button& b = clicking(kit::captionButton(e, *steps[i], def), audio);
            b.onClick.addPersistentListener(panels, &MenuPanels::hide, Handle<GameObject>(steps[i]));
            b.onClick.addPersistentListener(panels, &MenuPanels::show, Handle<GameObject>(steps[i + 1]));
        }
        kit::CaptionButtonDef done = next;
        done.name = scenes::mainmenu::kGuideDoneButton;
        done.caption = kSteps[steps.size() - 1].button;
        clicking(kit::captionButton(e, *steps.back(), done), audio)
            .onClick.addPersistentListener(mc, &MainCtrl::FinalGuideCompleted);
        guide.setActive(false);
        // The back key moves the guide on as its step's button does: the last step finishes it.
        kit::backOut(guide, [&guide] {
            for (const auto& step : guide.children())
                if (step->activeSelf())
                    if (auto* b = step->getComponentInChildren<qm::Button>(); b && b->isActiveAndEnabled())
                        return b->onClick.invoke();
        });
    }
    {
        GameObject& world = kit::widget(e, guidePanel, scenes::mainmenu::kWorldCompleted, kit::fill());
        GameObject& frame =
            kit::panel(e, world, {.name = "Card", .place = kit::centred({0.5f, 0.5f}, {1100, 720})});
        popIn(frame);
        GameObject& messages = kit::widget(e, frame, "Messages", kit::fill());
        kit::widget(e, messages, "World0", kit::fill()).setActive(false);
        for (int w = 1; w <= 4; ++w) {
            const std::string n = std::to_string(w);
            GameObject& message = kit::widget(e, messages, "World" + n, kit::fill());
            kit::text(e, message,
                      {.name = "Title",
                       .place = kit::centred({0.5f, 1.0f}, {1000, 110}, {0, -85}),
                       .label = {.text = "World " + n + " complete!", .size = 72, .color = kBrown}});
            picture(e, message, "Knight", "Knight" + n + "Free", {240, 300}, {-220, 80});
            picture(e, message, "Character", "Character" + n, {280, 280}, {200, 80});
            paragraph(e, message, "Text", kit::centred({0.5f, 0.5f}, {960, 130}, {0, -130}),
                      w < 4 ? "You freed the knight! A new world is waiting for you."
                            : "You freed every knight. You are the hero of Quillmoor!");
            message.setActive(false);
        }
        clicking(kit::captionButton(e, frame,
                                    {.name = scenes::mainmenu::kWorldMessageCloseButton,
                                     .place = kit::centred({0.5f, 0.0f}, {360, 130}, {0, 90}),
                                     .caption = "Great!"}),
                 audio)
            .onClick.addPersistentListener(panels, &MenuPanels::closeWorldMessage);
        kit::backOut(world, *frame.getComponentInChildren<qm::Button>());
        world.setActive(false);
    }
    guidePanel.setActive(false);

    // The ticket won at a ticket level (or for a video).
    GameObject& gotTicket = dialog(e, ui, scenes::mainmenu::kPanelGotTicket, {900, 660}, "You won a ticket!");
    {
        GameObject& c = card(gotTicket);
        picture(e, c, "Glow", "ParticleGlow", {520, 360}, {0, 50}).getComponent<qm::UiImage>()->color = {
            1.0f, 0.9f, 0.5f, 0.8f};
        picture(e, c, "Ticket", "SpinTicket", {340, 212}, {0, 50});
        paragraph(e, c, "Text", kit::centred({0.5f, 0.5f}, {780, 90}, {0, -115}),
                  "Spin the prize wheel with it.");
        qm::Button& close =
            clicking(kit::captionButton(e, c,
                                        {.name = scenes::mainmenu::kTicketCloseButton,
                                         .place = kit::centred({0.5f, 0.0f}, {360, 130}, {0, 95}),
                                         .caption = "Great!"}),
                     audio);
        close.onClick.addPersistentListener(panels, &MenuPanels::hide, Handle<GameObject>(&gotTicket));
        kit::backOut(gotTicket, close);
    }
    mc.panelGotTicket = Handle<GameObject>(&gotTicket);

    // The prize wheel and the shop, opened by their buttons.
    buildWheelPanel(parts);
    buildShopPanel(parts);

    buildDebugPanel(parts);
    buildReviewPanel(parts);
    buildSecondCopyNotice(parts);
    buildSaveProblemLine(parts);

    // The settings, from the gear beside the sound buttons.
    SettingsCtrl& settingsPanel = buildSettingsPanel(e, ui, audio, *gear);
    settingsPanel.onSoundChanged = [main = Handle<MainCtrl>(&mc)] {
        if (MainCtrl* m = main.get()) m->checkAudioState();
    };

    // Exit confirmation, shown by the back key.
    GameObject& exitPanel = kit::overlay(e, ui, "PanelExit", {0, 0, 0, 0.55f});
    // The question in the upper half, the answers in the lower half, with room around both.
    GameObject& box = kit::panel(
        e, exitPanel,
        {.name = "Box",
         .place = kit::at({0.5f, 0.5f}, {900, 540}),
         .title = kit::TextDef{.name = "Question",
                               .place = kit::centred({0.5f, 0.5f}, {800, 160}, {0, 95}),
                               .label = {.text = "Leave the game?", .size = 76, .color = kBrown}}});
    popIn(box);
    clicking(kit::captionButton(e, box,
                                {.name = "YesButton",
                                 .place = kit::centred({0.5f, 0.5f}, {340, 140}, {-200, -105}),
                                 .face = "ButtonRed",
                                 .caption = "Yes"}),
             audio)
        .onClick.addPersistentListener(buttons, &UIButtons::ExitButton);
    qm::Button& no =
        clicking(kit::captionButton(e, box,
                                    {.name = scenes::mainmenu::kNoButton,
                                     .place = kit::centred({0.5f, 0.5f}, {340, 140}, {200, -105}),
                                     .caption = "No"}),
                 audio);
    no.onClick.addPersistentListener(panels, &MenuPanels::hide, Handle<GameObject>(&exitPanel));
    kit::backOut(exitPanel, no);
    exitPanel.setActive(false);
    buttons.panelExit = Handle<GameObject>(&exitPanel);

    // The fade panels: opaque when the scene opens, faded away over its first second, and back before a load.
    Handle<qm::UiImage>* fades[] = {&buttons.panelFadeLoad, &buttons.panelFadeLoad2, &buttons.panelFadeLoad3};
    for (size_t i = 0; i < std::size(fades); ++i) {
        GameObject& fade = kit::overlay(
            e, ui, i == 0 ? std::string("PanelFadeLoad") : "PanelFadeLoad" + std::to_string(i + 1), kFade,
            kit::Taps::PassThrough);
        *fades[i] = Handle<qm::UiImage>(fade.getComponent<qm::UiImage>());
    }

    // Wording in the player's language.
    e.createObject("LanguageController").addComponent<LanguageController>().multilanguageTexts =
        bindSceneTexts(scene, loadSceneTexts(kMainScene));
}

}  // namespace scenes
