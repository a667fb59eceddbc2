/*
 * Applies the player's settings and redraws the panel from the stored values. Button and bar
 * handlers change the settings, the saved state or the sound manager, and then end in refresh(),
 * which reads everything back, so the widgets hold no values of their own. Volume is kept in two
 * places: the level in the settings and the mute flag in the saved state, and the two setters keep
 * them in step. A language change also reaches every LanguageController and every open
 * SettingsCtrl.
 */
#include "menus/settings_ctrl.h"

#include <algorithm>
#include <cmath>

#include "core/save/estado_juego.h"
#include "core/settings/settings.h"
#include "core/sound/sound_manager.h"
#include "menus/language_controller.h"
#include "platform/engine/engine.h"
#include "platform/services/app_services.h"

namespace {

// Rounding also stops float error from building up over many steps. From 0.34, a step up gives
// 0.44 and lands on 0.4; from 0.96 it gives 1.06, rounds to 1.1 and is clamped to 1.0.
float stepped(float level, float step) {
    // Steps land on tenths, whatever level the bar was dragged to.
    return std::clamp(std::round((level + step) * 10.0f) / 10.0f, 0.0f, 1.0f);
}

bool musicMuted() {
    const EstadoJuego* s = EstadoJuego::estadoJuego.get();
    return s && s->muteMusic;
}
bool effectsMuted() {
    const EstadoJuego* s = EstadoJuego::estadoJuego.get();
    return s && s->muteSfx;
}

}  // namespace

void SettingsCtrl::start() {
    refresh();
}

void SettingsCtrl::Open() {
    if (qm::GameObject* p = panel.get()) p->setActive(true);
    refresh();
}

void SettingsCtrl::Close() {
    if (qm::GameObject* p = panel.get()) p->setActive(false);
}

void SettingsCtrl::applyLanguageEverywhere(qm::Engine& engine, int language) {
    // Must come before the panels are refreshed, because refresh() takes its language from the
    // saved state and not from an argument.
    if (EstadoJuego* state = EstadoJuego::estadoJuego.get()) state->languageDetected = language;
    std::vector<LanguageController*> controllers;
    engine.findObjectsOfType(controllers);
    for (LanguageController* c : controllers) c->applyLanguage(language);
    std::vector<SettingsCtrl*> panels;
    engine.findObjectsOfType(panels);
    for (SettingsCtrl* p : panels) p->refresh();
}

void SettingsCtrl::ChooseLanguage(int choice) {
    settings::Settings* s = settings::Settings::of(engine());
    // The range test protects the kChoices lookup below, which has exactly three entries.
    if (!s || choice < 0 || choice > 2) return;
    constexpr settings::LanguageChoice kChoices[] = {settings::LanguageChoice::System,
                                                     settings::LanguageChoice::Spanish,
                                                     settings::LanguageChoice::English};
    s->change([&](settings::GameSettings& v) { v.language = kChoices[choice]; });
    // A language chosen here wins over the one the command line gave this run.
    s->setLanguageForRun(std::nullopt);
    // Resolved only after the choice is stored and the run's override dropped, as both feed the
    // result. The system language is passed in for the choice that follows the device.
    applyLanguageEverywhere(engine(), s->languageDetectedFor(engine().app().systemLanguage()));
}

// Takes any level and clamps it to 0..1. MuteMusic switches the flag rather than setting it, so
// each call is guarded by musicMuted(); an unguarded call would unmute music that should stay
// muted.
void SettingsCtrl::setMusicLevel(float level) {
    settings::Settings* s = settings::Settings::of(engine());
    SoundManager* sm = SoundManager::soundManager.get();
    if (!s) return;
    level = std::clamp(level, 0.0f, 1.0f);
    if (level <= 0.0f) {
        // 0 is the mute: the saved level stays, to come back to when unmuted.
        if (sm && !musicMuted()) sm->MuteMusic();
    } else {
        s->change([&](settings::GameSettings& v) { v.musicVolume = level; });
        if (sm) sm->applyVolumes();
        // Unmuting comes after the new level is stored and applied, so the music does not come
        // back at the old volume.
        if (sm && musicMuted()) sm->MuteMusic();
    }
    if (onSoundChanged) onSoundChanged();
    refresh();
}

// Follows the same rules as setMusicLevel, with the effects flag and level.
void SettingsCtrl::setEffectsLevel(float level) {
    settings::Settings* s = settings::Settings::of(engine());
    SoundManager* sm = SoundManager::soundManager.get();
    if (!s) return;
    level = std::clamp(level, 0.0f, 1.0f);
    if (level <= 0.0f) {
        if (sm && !effectsMuted()) sm->MuteSfx();
    } else {
        s->change([&](settings::GameSettings& v) { v.effectsVolume = level; });
        if (sm) sm->applyVolumes();
        if (sm && effectsMuted()) sm->MuteSfx();
    }
    if (onSoundChanged) onSoundChanged();
    refresh();
}

void SettingsCtrl::MusicDown() {
    const settings::Settings* s = settings::Settings::of(engine());
    // Nothing happens while muted, since the bar already shows 0. From 0.1 a step down gives 0,
    // which mutes and leaves 0.1 as the saved level.
    if (s && !musicMuted()) setMusicLevel(stepped(s->values().musicVolume, -kVolumeStep));
}
void SettingsCtrl::MusicUp() {
    const settings::Settings* s = settings::Settings::of(engine());
    // While muted, the step counts from the 0 shown and not from the saved level: with 0.7 saved,
    // one press unmutes at 0.1 and saves 0.1.
    if (s) setMusicLevel(musicMuted() ? kVolumeStep : stepped(s->values().musicVolume, kVolumeStep));
}
void SettingsCtrl::EffectsDown() {
    const settings::Settings* s = settings::Settings::of(engine());
    if (s && !effectsMuted()) setEffectsLevel(stepped(s->values().effectsVolume, -kVolumeStep));
}
void SettingsCtrl::EffectsUp() {
    const settings::Settings* s = settings::Settings::of(engine());
    if (s) setEffectsLevel(effectsMuted() ? kVolumeStep : stepped(s->values().effectsVolume, kVolumeStep));
}
void SettingsCtrl::MusicBarMoved(float level) {
    // Ignores changes made while refresh() is setting the bars; otherwise a redraw could save a
    // level and call refresh() again.
    if (!refreshing_) setMusicLevel(level);
}
void SettingsCtrl::EffectsBarMoved(float level) {
    if (!refreshing_) setEffectsLevel(level);
}

void SettingsCtrl::SwitchFullscreen() {
    if (settings::Settings* s = settings::Settings::of(engine()))
        s->change([](settings::GameSettings& v) { v.fullscreen = !v.fullscreen; });
    refresh();
}
void SettingsCtrl::SwitchReducedMotion() {
    if (settings::Settings* s = settings::Settings::of(engine()))
        s->change([](settings::GameSettings& v) { v.reducedMotion = !v.reducedMotion; });
    refresh();
}
void SettingsCtrl::SwitchTapHints() {
    if (settings::Settings* s = settings::Settings::of(engine()))
        s->change([](settings::GameSettings& v) { v.showTapHints = !v.showTapHints; });
    refresh();
}

void SettingsCtrl::refresh() {
    const settings::Settings* s = settings::Settings::of(engine());
    const settings::GameSettings values = s ? s->values() : settings::GameSettings{};
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    // Any value but 0 counts as English, and so does a missing saved state.
    const bool english = !state || state->languageDetected != 0;
    for (const MultilanguageText& t : texts)
        if (qm::UiText* w = t.textComponent.get()) w->text = english ? t.english : t.spanish;
    // The stored choice's numeric value is used as the index into languageMarks, so the order of
    // the marks must match the enum's values.
    const int chosen = static_cast<int>(values.language);
    for (int i = 0; i < 3; ++i)
        if (qm::GameObject* mark = languageMarks[i].get()) mark->setActive(i == chosen);
    refreshing_ = true;  // the bars' own change events are not the player's
    if (qm::Slider* bar = musicBar.get())
        bar->setValueWithoutNotify(musicMuted() ? 0.0f : values.musicVolume);
    if (qm::Slider* bar = effectsBar.get())
        bar->setValueWithoutNotify(effectsMuted() ? 0.0f : values.effectsVolume);
    refreshing_ = false;
    // Captions follow the language just read: a switch that is on reads "On" or "Sí", one that is
    // off "Off" or "No".
    const auto offWord = [english](bool on) {
        return std::string(on ? (english ? "On" : "Sí") : (english ? "Off" : "No"));
    };
    if (qm::UiText* t = fullscreenCaption.get()) t->text = offWord(values.fullscreen);
    if (qm::UiText* t = reducedMotionCaption.get()) t->text = offWord(values.reducedMotion);
    if (qm::UiText* t = tapHintsCaption.get()) t->text = offWord(values.showTapHints);
    // The order here must match switchFaces: full screen, reduced motion, tap hints.
    const bool on[] = {values.fullscreen, values.reducedMotion, values.showTapHints};
    for (int i = 0; i < 3; ++i)
        if (qm::UiImage* face = switchFaces[i].get())
            face->color = on[i] ? qm::Color::white() : qm::Color{0.62f, 0.62f, 0.62f, 1.0f};
}
