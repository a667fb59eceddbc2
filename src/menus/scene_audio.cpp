/*
 * Starts the scene's tune or plays its click through the sound manager; without one, both do
 * nothing.
 */
#include "menus/scene_audio.h"

#include "core/sound/sound_manager.h"
#include "platform/audio/audio_source.h"

void SceneAudio::start() {
    SoundManager* sm = SoundManager::soundManager.get();
    if (!sm) return;
    const qm::AudioClipRef& clip = tune == Tune::Menu ? sm->bgmInMain : sm->bgmInGame;
    // An unset clip never matches, so two empty clips do not count as a tune already playing.
    if (const qm::AudioSource* music = sm->sourceMusic.get();
        music && clip && music->clip == clip && music->isPlaying())
        return;
    if (tune == Tune::Menu)
        sm->playMusicInMenu(musicVolume);
    else
        sm->playMusicInGame(musicVolume);
}

void SceneAudio::click() {
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playMenuButton(clickVolume);
}
