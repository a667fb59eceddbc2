// The main menu, first version: the title, the play button, the saved totals, the sound and music toggles,
// the exit confirmation on the back key, and fade panels that open the scene. The menus fill in the rest
// later.
#include <algorithm>

#include "content/levels/catalogue_install.h"
#include "content/scenes/scene_kit.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "menus/language_controller.h"
#include "menus/multilanguage_text.h"
#include "core/sound/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/services/app_services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace scenes {
namespace {

using qm::Vec2;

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

qm::UiText& counter(qm::Engine& e, qm::GameObject& parent, std::string name, float x, std::string_view icon) {
    qm::GameObject& box = widget(e, name, parent, {0, 1}, {250, 110}, {x, -30});
    image(box, "PanelInner", qm::UiImage::Type::Sliced);
    qm::GameObject& pic = widget(e, "Icon", box, {0, 0.5f}, {96, 96}, {8, 0});
    pic.getComponent<qm::RectTransform>()->pivot = {0, 0.5f};
    image(pic, icon);
    qm::GameObject& text = stretched(e, "Count", box, {110, 0}, {-14, 0});
    return label(text, "0", 56, qm::TextAnchor::MiddleCenter, qm::Color{0.36f, 0.2f, 0.1f, 1});
}

}  // namespace

void buildMainScene(qm::Engine& e, qm::Scene& scene) {
    // The single instances: the first scene that carries them makes them; later copies remove themselves.
    e.createObject("EstadoJuego").addComponent<EstadoJuego>();
    soundManagerObject(e);

    qm::GameObject& cam = e.createObject("Main Camera");
    cam.addComponent<qm::Camera>().background = {0.23f, 0.5f, 0.36f, 1};

    qm::GameObject& back = canvas(e, "Background", -10);
    qm::GameObject& bg = stretched(e, "Picture", back);
    image(bg, "Background1").preserveAspect = false;

    qm::GameObject& ui = canvas(e, "Canvas", 0);
    auto& starter = ui.addComponent<MenuStarter>();

    qm::GameObject& title = widget(e, "Title", ui, {0.5f, 1}, {1100, 344}, {0, -150});
    image(title, "Ribbon");
    qm::GameObject& titleText = stretched(e, "Text", title, {140, 110}, {-140, -30});
    label(titleText, "Quillmoor", 118, qm::TextAnchor::MiddleCenter, qm::Color::white());

    qm::GameObject& mascot = widget(e, "Character", ui, {0.17f, 0.33f}, {440, 440});
    image(mascot, "Character1");

    qm::Button& play =
        captionButton(e, "PlayButton", ui, {0.5f, 0.36f}, {0, 0}, {560, 190}, "ButtonGreen", "Play");
    play.onClick.addPersistentListener(starter, &MenuStarter::playButton);

    starter.starsText = qm::Handle<qm::UiText>(&counter(e, ui, "Stars", 40, "StarFull"));
    starter.ticketsText = qm::Handle<qm::UiText>(&counter(e, ui, "Tickets", 310, "SpinTicket"));
    starter.coinsText = qm::Handle<qm::UiText>(&counter(e, ui, "Coins", 580, "Coin"));

    // Sound and music toggles: an "on" and an "off" button in the same place, one shown at a time.
    struct Toggle {
        const char* name;
        const char* icon;
        float x;
        qm::Handle<qm::GameObject>* slot;
        void (MenuStarter::*action)();
    };
    const Toggle toggles[] = {
        {"SfxButtonOn", "IconSoundOn", -220, &starter.sfxButtonOn, &MenuStarter::sfxButton},
        {"SfxButtonOff", "IconSoundOff", -220, &starter.sfxButtonOff, &MenuStarter::sfxButton},
        {"MusicButtonOn", "IconMusicOn", -60, &starter.musicButtonOn, &MenuStarter::musicButton},
        {"MusicButtonOff", "IconMusicOff", -60, &starter.musicButtonOff, &MenuStarter::musicButton},
    };
    for (const Toggle& t : toggles) {
        qm::Button& b = iconButton(e, t.name, ui, {1, 0}, {t.x, 50}, 140, "RoundButtonBlue", t.icon);
        b.getComponent<qm::RectTransform>()->pivot = {1, 0};
        b.onClick.addPersistentListener(starter, t.action);
        *t.slot = qm::Handle<qm::GameObject>(&b.gameObject());
    }

    // Exit confirmation, hidden until the back key.
    qm::GameObject& exitPanel = stretched(e, "PanelExit", ui);
    plain(exitPanel, {0, 0, 0, 0.55f}, true);
    qm::GameObject& box = widget(e, "Box", exitPanel, {0.5f, 0.5f}, {900, 520});
    image(box, "Panel", qm::UiImage::Type::Sliced, true);
    qm::GameObject& question = widget(e, "Question", box, {0.5f, 1}, {800, 200}, {0, -60});
    label(question, "Leave the game?", 72, qm::TextAnchor::MiddleCenter, {0.36f, 0.2f, 0.1f, 1});
    captionButton(e, "YesButton", box, {0.5f, 0}, {-200, 150}, {340, 140}, "ButtonRed", "Yes")
        .onClick.addPersistentListener(starter, &MenuStarter::exitGame);
    captionButton(e, "NoButton", box, {0.5f, 0}, {200, 150}, {340, 140}, "ButtonGreen", "No")
        .onClick.addPersistentListener(starter, &MenuStarter::closeExit);
    exitPanel.setActive(false);
    starter.panelExit = qm::Handle<qm::GameObject>(&exitPanel);

    // The fade panel: opaque when the scene opens, faded away over the first second.
    qm::GameObject& fade = stretched(e, "PanelFadeLoad", ui);
    starter.fadePanel = qm::Handle<qm::UiImage>(&plain(fade, {0.05f, 0.06f, 0.1f, 1}));

    // Wording in the player's language.
    qm::GameObject& lang = e.createObject("LanguageController");
    lang.addComponent<LanguageController>().multilanguageTexts =
        bindSceneTexts(scene, loadSceneTexts(kMainScene));
}

}  // namespace scenes
