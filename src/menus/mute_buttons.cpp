/*
 * Keeps each on/off button pair in line with the saved mute flags. Switching goes through the
 * sound manager first, and show() then reads the flags again, so the buttons follow the saved
 * state rather than the press.
 */
#include "menus/mute_buttons.h"

#include <string>

#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "core/utils/show.h"
#include "platform/log/log.h"

using show::setShown;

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
    // Runs in both cases; without a sound manager the flags are unchanged and the same buttons
    // stay shown.
    show();
}

void MuteButtons::switchMusic(std::string_view owner) const {
    if (SoundManager* sm = SoundManager::soundManager.get())
        sm->MuteMusic();
    else
        qm::debuglog::write(std::string(owner) + ": no sound manager; music mute not changed");
    show();
}
