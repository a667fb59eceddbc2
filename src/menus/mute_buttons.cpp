/*
 * Turns the two saved mute flags into which of the four buttons is active; a switch goes to the
 * sound manager first and the flags are read again afterwards, so the buttons follow the saved
 * state and not the tap.
 */
#include "menus/mute_buttons.h"

#include <string>

#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/log/log.h"

namespace {
void setShown(const qm::Handle<qm::GameObject>& object, bool shown) {
    // A handle that yields no object is skipped, so the remaining buttons are still updated.
    if (qm::GameObject* o = object.get()) o->setActive(shown);
}
}  // namespace

void MuteButtons::show() const {
    const EstadoJuego* state = EstadoJuego::estadoJuego.get();
    const bool sfxMuted = state && state->muteSfx;
    const bool musicMuted = state && state->muteMusic;
    setShown(sfxOff, sfxMuted);
    setShown(sfxOn, !sfxMuted);
    setShown(musicOff, musicMuted);
    setShown(musicOn, !musicMuted);
}

void MuteButtons::switchSfx(std::string_view owner) const {
    if (SoundManager* sm = SoundManager::soundManager.get())
        sm->MuteSfx();
    else
        qm::debuglog::write(std::string(owner) + ": no sound manager; effects mute not changed");
    show();
}

void MuteButtons::switchMusic(std::string_view owner) const {
    if (SoundManager* sm = SoundManager::soundManager.get())
        sm->MuteMusic();
    else
        qm::debuglog::write(std::string(owner) + ": no sound manager; music mute not changed");
    show();
}
