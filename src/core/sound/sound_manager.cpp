/*
 * Plays effects and music through two sources and keeps one live instance across scenes. awake()
 * claims the static handle or destroys its own object; start() then sets the gains from the
 * settings and the mutes from the saved state. Three controls stay separate: gain for the player's
 * level, volume for the level each call asks for, and mute for the saved flag. A source may be
 * missing: playing is then skipped, while the mute toggles still change and save their flag.
 */
#include "core/sound/sound_manager.h"

#include "core/save/estado_juego.h"
#include "core/settings/settings.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"

void SoundManager::awake() {
    SoundManager* live = soundManager.get();
    if (!live) {
        soundManager = this;
        engine().dontDestroyOnLoad(gameObject());
    } else if (live != this) {
        // Every scene may carry a sound manager object; only the first one made stays.
        engine().destroy(&gameObject());
    }
}

void SoundManager::applyVolumes() {
    const settings::Settings* s = settings::Settings::of(engine());
    // Default settings have both levels at 1, which gives full gain when no settings are
    // installed.
    const settings::GameSettings values = s ? s->values() : settings::GameSettings{};
    if (qm::AudioSource* music = sourceMusic.get()) music->setGain(values.musicVolume);
    if (qm::AudioSource* sfx = sourceSfx.get()) sfx->setGain(values.effectsVolume);
}

void SoundManager::start() {
    // Comes first because it does not need the saved state: the levels apply even when the return
    // below skips the mutes.
    applyVolumes();
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    if (!state) {
        qm::debuglog::write("SoundManager: no saved state, mute settings not applied");
        return;
    }
    // Start-up only switches mutes on; with the flag off, the source keeps whatever mute it
    // already had.
    if (state->muteMusic)
        if (qm::AudioSource* music = sourceMusic.get()) music->setMute(true);
    if (state->muteSfx)
        if (qm::AudioSource* sfx = sourceSfx.get()) sfx->setMute(true);
}

void SoundManager::playSfx(const qm::AudioClipRef& clip, float volume) {
    if (qm::AudioSource* sfx = sourceSfx.get()) sfx->playOneShot(clip, volume);
}

void SoundManager::playMenuButton(float volume) {
    playSfx(audioMenuButton, volume);
}

// Does not look at the mute flag: a muted source still takes the clip and runs, but in silence
// until it is unmuted.
void SoundManager::playMusicInGame(float volume) {
    qm::AudioSource* music = sourceMusic.get();
    if (!music) return;
    music->clip = bgmInGame;
    // Looping is set before starting: the mixer fixes a channel's loop count when it starts.
    music->loop = true;
    music->play();
    music->setVolume(volume);
}

void SoundManager::playMusicInMenu(float volume) {
    qm::AudioSource* music = sourceMusic.get();
    if (!music) return;
    music->stop();
    music->clip = bgmInMain;
    music->loop = true;
    music->play();
    music->setVolume(volume);
}

void SoundManager::MuteSfx() {
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    qm::AudioSource* sfx = sourceSfx.get();
    if (!state) {
        qm::debuglog::write("SoundManager: no saved state, effects mute not changed");
        return;
    }
    // The saved flag decides the direction, not the source's own mute, so one call brings the two
    // back into agreement if they differed.
    if (state->muteSfx) {
        if (sfx) sfx->setMute(false);
        state->muteSfx = false;
    } else {
        if (sfx) sfx->setMute(true);
        state->muteSfx = true;
    }
    state->Guardar();
}

// Differs from MuteSfx when the sound comes back: the source is unmuted and then restarted with
// bgmInGame at volume 0.1, even if bgmInMain was playing.
void SoundManager::MuteMusic() {
    EstadoJuego* state = EstadoJuego::estadoJuego.get();
    qm::AudioSource* music = sourceMusic.get();
    if (!state) {
        qm::debuglog::write("SoundManager: no saved state, music mute not changed");
        return;
    }
    if (state->muteMusic) {
        if (music) music->setMute(false);
        state->muteMusic = false;
        state->Guardar();
        // The game-scene music starts over, whichever scene is open.
        playMusicInGame(0.1f);
    } else {
        if (music) music->setMute(true);
        state->muteMusic = true;
        state->Guardar();
    }
}
