#pragma once
// The sound device through SDL_mixer: plays what AudioSources ask for. Each source's clip plays on a mixer
// channel of its own (looping when the source loops); one-shots take any free channel and overlap. A muted
// source keeps every channel running at volume 0, so unmuting picks up where the sound is now.
//
// Without an audio device (none, or it cannot be opened) it logs once and stays closed: sources keep their
// state and nothing is heard. Samples are converted once per clip.
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine_system.h"
#include "platform/object/handle.h"

struct Mix_Chunk;

namespace qm {

struct PcmClip;

struct MixerApi;

class MixerAudio : public AudioBackend, public EngineSystem {
  public:
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens the device and becomes the current backend; false (logged) when there is no device.
    bool open();
    bool isOpen() const { return open_; }
    void close();

    void play(AudioSource& source) override;
    void stop(AudioSource& source) override;
    void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void refresh(AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;

    // Attaches clips made in the background and starts the sources that were waiting for them.
    void beginFrame(Engine& engine) override;

    // Mixer volume (0..128) of a source's clip channel, -1 when it plays nothing (tests).
    int channelVolume(const AudioSource& source) const;

  private:
    struct Played {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        float volumeScale = 1;
    };
    struct SourceState {
        Played main;
        std::vector<Played> oneShots;
    };
    Mix_Chunk* chunkFor(const AudioClip& clip);
    static uint64_t keyOf(const AudioSource& s);
    bool stillPlaying(const Played& p) const;
    static int mixVolume(const AudioSource& s, float scale);

    const MixerApi* mix_ = nullptr;  // SDL_mixer's functions, while the device is open
    bool open_ = false;
    bool subsystem_ = false;
    std::map<const PcmClip*, std::pair<std::shared_ptr<const PcmClip>, Mix_Chunk*>> chunks_;
    std::map<uint64_t, SourceState> sources_;
    std::vector<Handle<AudioSource>> waiting_;  // asked to play a clip whose samples were not made yet
};

}  // namespace qm
