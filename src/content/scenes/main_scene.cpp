// The main menu, first version: the title, the play button, the saved totals, the sound and music toggles,
// the exit confirmation on the back key, and fade panels that open the scene. The menus fill in the rest
// later.
#include <algorithm>

#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/levels/catalogue_install.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/language_controller.h"
#include "menus/multilanguage_text.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/services/app_services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace scenes {
namespace {

// Runs the first version of the menu: starts the menu music, fades the panels away, keeps the mute buttons in
// step with the saved flags, and asks before leaving on the back key.
class MenuStarter : public qm::Behaviour<MenuStarter> {
  public:
    qm::Handle<qm::GameObject> sfxButtonOn, sfxButtonOff, musicButtonOn, musicButtonOff;
    qm::Handle<qm::GameObject> panelExit;
    qm::Handle<qm::UiText> starsText, ticketsText, coinsText;
    qm::Handle<qm::UiImage> fadePanel;

    void start() override {
        if (SoundManager* sm = SoundManager::soundManager.get()) sm->playMusicInMenu(0.1f);
        if (qm::UiImage* fade = fadePanel.get()) fade->crossFadeAlpha(0.0f, 1.0f, true);
        refreshTotals();
        checkAudioState();
    }

    void update() override {
        if (engine().backPressedThisFrame())
            if (qm::GameObject* p = panelExit.get()) p->setActive(true);
    }

    void refreshTotals() {
        const EstadoJuego* st = EstadoJuego::estadoJuego.get();
        int stars = 0;
        if (st)
            for (const LevelStatus& l : st->levels) stars += std::max(0, l.status);
        if (auto* t = starsText.get()) t->text = std::to_string(stars);
        if (auto* t = ticketsText.get()) t->text = std::to_string(st ? st->spinTickets : 0);
        if (auto* t = coinsText.get()) t->text = std::to_string(st ? st->adCoins : 0);
    }

    void checkAudioState() {
        const EstadoJuego* st = EstadoJuego::estadoJuego.get();
        const bool sfxMuted = st && st->muteSfx, musicMuted = st && st->muteMusic;
        if (auto* o = sfxButtonOff.get()) o->setActive(sfxMuted);
        if (auto* o = sfxButtonOn.get()) o->setActive(!sfxMuted);
        if (auto* o = musicButtonOff.get()) o->setActive(musicMuted);
        if (auto* o = musicButtonOn.get()) o->setActive(!musicMuted);
    }

    void sfxButton() {
        if (SoundManager* sm = SoundManager::soundManager.get()) sm->MuteSfx();
        checkAudioState();
    }
    void musicButton() {
        if (SoundManager* sm = SoundManager::soundManager.get()) sm->MuteMusic();
        checkAudioState();
    }
    void playButton() {
        click();
        if (engine().hasScene("LevelSelection")) {
            engine().loadScene("LevelSelection");
            return;
        }
        // Until the level map exists, play goes straight to the player's next level (the last one once
        // every level is completed).
        std::string error;
        LevelController* catalogue = levels::ensureCatalogue(engine(), error);
        if (!catalogue || catalogue->levels.empty() || !engine().hasScene("GameScene")) {
            qm::debuglog::write("main menu: no level to play" + (error.empty() ? "" : ": " + error));
            return;
        }
        Level* next = firstUncompletedLevel(catalogue->levels);
        catalogue->actualLevel = next ? next : &catalogue->levels.back();
        engine().loadScene("GameScene");
    }
    void closeExit() {
        click();
        if (qm::GameObject* p = panelExit.get()) p->setActive(false);
    }
    void exitGame() {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        engine().app().quit();
        engine().requestQuit();
    }

  private:
    void click() {
        if (SoundManager* sm = SoundManager::soundManager.get()) sm->playMenuButton(0.5f);
    }
};

// Writing on the light panels of the menu.
constexpr qm::Color kBrown{0.36f, 0.2f, 0.1f, 1};

}  // namespace

void buildMainScene(qm::Engine& e, qm::Scene& scene) {
    // The single instances: the first scene that carries them makes them; later copies remove themselves.
    e.createObject("EstadoJuego").addComponent<EstadoJuego>();
    kit::soundManagerObject(e);

    qm::GameObject& cam = e.createObject("Main Camera");
    cam.addComponent<qm::Camera>().background = {0.23f, 0.5f, 0.36f, 1};

    qm::GameObject& back = kit::canvas(e, "Background", -10);
    kit::image(kit::widget(e, back, "Picture", kit::fill()), "Background1", {.preserveAspect = false});

    qm::GameObject& ui = kit::canvas(e, "Canvas", 0);
    auto& starter = ui.addComponent<MenuStarter>();

    qm::GameObject& title = kit::widget(e, ui, "Title", kit::at({0.5f, 1}, {1100, 344}, {0, -150}));
    kit::image(title, "Ribbon");
    kit::text(e, title,
              {.place = kit::fill({140, 110}, {-140, -30}), .label = {.text = "Quillmoor", .size = 118}});

    kit::image(kit::widget(e, ui, "Character", kit::at({0.17f, 0.33f}, {440, 440})), "Character1");

    kit::captionButton(e, ui,
                       {.name = "PlayButton", .place = kit::at({0.5f, 0.36f}, {560, 190}), .caption = "Play"})
        .onClick.addPersistentListener(starter, &MenuStarter::playButton);

    // The saved totals along the top left.
    const auto totals = [](float x) { return kit::at({0, 1}, {250, 110}, {x, -30}); };
    starter.starsText = qm::Handle<qm::UiText>(
        &kit::counter(e, ui, {.name = "Stars", .place = totals(40), .icon = "StarFull"}));
    starter.ticketsText = qm::Handle<qm::UiText>(
        &kit::counter(e, ui, {.name = "Tickets", .place = totals(310), .icon = "SpinTicket"}));
    starter.coinsText =
        qm::Handle<qm::UiText>(&kit::counter(e, ui, {.name = "Coins", .place = totals(580), .icon = "Coin"}));

    // Sound and music toggles: an "on" and an "off" button in the same place, one shown at a time.
    struct Toggle {
        const char* name;
        const char* icon;
        float x;
        qm::Handle<qm::GameObject> MenuStarter::*slot;
        void (MenuStarter::*action)();
    };
    constexpr Toggle kToggles[] = {
        {.name = "SfxButtonOn",
         .icon = "IconSoundOn",
         .x = -220,
         .slot = &MenuStarter::sfxButtonOn,
         .action = &MenuStarter::sfxButton},
        {.name = "SfxButtonOff",
         .icon = "IconSoundOff",
         .x = -220,
         .slot = &MenuStarter::sfxButtonOff,
         .action = &MenuStarter::sfxButton},
        {.name = "MusicButtonOn",
         .icon = "IconMusicOn",
         .x = -60,
         .slot = &MenuStarter::musicButtonOn,
         .action = &MenuStarter::musicButton},
        {.name = "MusicButtonOff",
         .icon = "IconMusicOff",
         .x = -60,
         .slot = &MenuStarter::musicButtonOff,
         .action = &MenuStarter::musicButton},
    };
    for (const Toggle& t : kToggles) {
        qm::Button& b = kit::iconButton(
            e, ui, {.name = t.name, .place = kit::at({1, 0}, {140, 140}, {t.x, 50}), .icon = t.icon});
        b.onClick.addPersistentListener(starter, t.action);
        starter.*t.slot = qm::Handle<qm::GameObject>(&b.gameObject());
    }

    // Exit confirmation, hidden until the back key.
    qm::GameObject& exitPanel = kit::overlay(e, ui, "PanelExit", {0, 0, 0, 0.55f});
    qm::GameObject& box = kit::panel(
        e, exitPanel,
        {.name = "Box",
         .place = kit::at({0.5f, 0.5f}, {900, 520}),
         .title = kit::TextDef{.name = "Question",
                               .place = kit::at({0.5f, 1}, {800, 200}, {0, -60}),
                               .label = {.text = "Leave the game?", .size = 72, .color = kBrown}}});
    kit::captionButton(e, box,
                       {.name = "YesButton",
                        .place = kit::at({0.5f, 0}, {340, 140}, {-200, 150}),
                        .face = "ButtonRed",
                        .caption = "Yes"})
        .onClick.addPersistentListener(starter, &MenuStarter::exitGame);
    kit::captionButton(
        e, box, {.name = "NoButton", .place = kit::at({0.5f, 0}, {340, 140}, {200, 150}), .caption = "No"})
        .onClick.addPersistentListener(starter, &MenuStarter::closeExit);
    exitPanel.setActive(false);
    starter.panelExit = qm::Handle<qm::GameObject>(&exitPanel);

    // The fade panel: opaque when the scene opens, faded away over the first second.
    qm::GameObject& fade =
        kit::overlay(e, ui, "PanelFadeLoad", {0.05f, 0.06f, 0.1f, 1}, kit::Taps::PassThrough);
    starter.fadePanel = qm::Handle<qm::UiImage>(fade.getComponent<qm::UiImage>());

    // Wording in the player's language.
    qm::GameObject& lang = e.createObject("LanguageController");
    lang.addComponent<LanguageController>().multilanguageTexts =
        bindSceneTexts(scene, loadSceneTexts(kMainScene));
}

}  // namespace scenes
