#pragma once
// A source of sound on an object: one looping or single clip, plus one-shots that overlap. Muting keeps
// everything playing silently, so unmuting resumes where the sound is now.
#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"

namespace qm {

class AudioSource;

// What actually makes the sound (the mixer, or nothing in a headless run).
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSource& source) = 0;
    virtual void stop(AudioSource& source) = 0;
    virtual void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
    // Volume or mute changed while playing.
    virtual void refresh(AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;

    static AudioBackend* current();
    static void setCurrent(AudioBackend* backend);
};

class AudioSource : public Behaviour<AudioSource> {
  public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    bool mute() const { return mute_; }
    void setMute(bool mute);
    void setVolume(float v);
    // The player's volume for this kind of sound (music, effects), 0..1, applied over `volume` and every
    // one-shot's scale; 1 unless set.
    float gain() const { return gain_; }
    void setGain(float g);

    void play();
    void stop();
    void playOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;

    // Without a backend (headless) the source still keeps its state, so the game's logic can be checked.
    int oneShotsPlayed() const { return oneShots_; }

    void start() override;
    void onDisable() override;

  private:
    bool mute_ = false;
    float gain_ = 1.0f;
    bool playing_ = false;
    int oneShots_ = 0;
};

}  // namespace qm
