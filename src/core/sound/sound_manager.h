#pragma once
// SoundManager: the game's one sound player. One instance lives for the whole run, across scenes: the first
// one created keeps itself (its object survives scene loads); any later one, carried by a scene loaded
// afterwards, removes its own object at once. It plays effects as overlapping one-shots on sourceSfx and
// music, looping, on sourceMusic, and applies and toggles the two mute settings of the saved state. Muting
// silences a source without stopping it.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

class SoundManager : public qm::Behaviour<SoundManager> {
  public:
    qm::Handle<qm::AudioSource> sourceSfx;
    qm::Handle<qm::AudioSource> sourceMusic;
    qm::AudioClipRef audioMenuButton;
    qm::AudioClipRef bgmInGame;
    qm::AudioClipRef bgmInMain;

    // The live instance; null until the first one is created (and after the exit button clears it).
    static inline qm::Handle<SoundManager> soundManager;

    // Plays the clip once on sourceSfx at `volume` (0..1), over whatever is playing.
    void playSfx(const qm::AudioClipRef& clip, float volume);
    void playMenuButton(float volume);
    // sourceMusic: clip = bgmInGame, play, loop, volume.
    void playMusicInGame(float volume);
    // sourceMusic: stop, clip = bgmInMain, play, loop, volume.
    void playMusicInMenu(float volume);
    // Toggle the saved mute flag, the source's mute, and save.
    void MuteSfx();
    void MuteMusic();
    // Plays each source at the player's level for its kind (the settings' music and effects volumes; full
    // without settings). The mutes are the saved flags' business, not this.
    void applyVolumes();

    void awake() override;
    void start() override;
};
