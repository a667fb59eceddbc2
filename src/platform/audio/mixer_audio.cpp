/*
 * Plays sources through SDL_mixer channels. Each source has an entry with its main sound and its
 * one-shots, and each set of samples is turned into a chunk once and then shared. A source whose
 * samples are not made yet waits in a list that beginFrame goes through after attaching finished
 * clips. Channels are reused by the mixer, so a remembered channel is checked with stillPlaying
 * before it is touched.
 */
#include "platform/audio/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/async_clip.h"
#include "platform/audio/mixer_api.h"
#include "platform/audio/pcm_clip.h"
#include "platform/log/log.h"

namespace qm {
namespace {
constexpr int kChannels = 32;
}

MixerAudio::MixerAudio() = default;

MixerAudio::~MixerAudio() {
    close();
}

bool MixerAudio::open() {
    if (open_) return true;
    std::string unavailable;
    const MixerApi* mix = mixerApi(unavailable);
    if (!mix) return false;  // the load said why, once
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debuglog::write(std::string("audio: no audio device, the game goes on without sound: ") +
                        SDL_GetError());
        return false;
    }
    // Tracked apart from open_, so close() gives back the subsystem exactly when this object holds
    // it.
    subsystem_ = true;
    if (mix->Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        debuglog::write(
            std::string("audio: the audio device cannot be opened, the game goes on without sound: ") +
            SDL_GetError());
        // Balances the successful init above, so a later open() starts afresh.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    mix->Mix_AllocateChannels(kChannels);
    mix_ = mix;
    open_ = true;
    AudioBackend::setCurrent(this);
    return true;
}

void MixerAudio::close() {
    // Leaves another backend in place if one has been made current since.
    if (AudioBackend::current() == this) AudioBackend::setCurrent(nullptr);
    if (open_) {
        // Order matters: channels stop before their chunks are freed, chunks are freed while their
        // entries still hold the samples, and the device closes last.
        mix_->Mix_HaltChannel(-1);
        for (auto& [k, v] : chunks_) mix_->Mix_FreeChunk(v.second);
        chunks_.clear();
        sources_.clear();
        mix_->Mix_CloseAudio();
        mix_ = nullptr;
        open_ = false;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

uint64_t MixerAudio::keyOf(const AudioSource& s) {
    const ObjectId id = s.id();
    // Index in the high half, generation in the low: index 3, generation 2 gives 12884901890. An
    // index reused with a new generation therefore gets a different key.
    return (uint64_t{id.index} << 32) | id.generation;
}

bool MixerAudio::stillPlaying(const Played& p) const {
    // A channel that has ended may carry another sound by now, so the chunk is compared as well.
    return p.channel >= 0 && mix_->Mix_Playing(p.channel) && mix_->Mix_GetChunk(p.channel) == p.chunk;
}

int MixerAudio::mixVolume(const AudioSource& s, float scale) {
    if (s.mute()) return 0;
    // The product is clamped, not each factor: volume 0.5, gain 0.5 and scale 1 give 0.25 of 128,
    // so 32, while volume 0.8 with scale 2 stops at 128.
    return static_cast<int>(
        std::lround(std::clamp(s.volume * s.gain() * scale, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* MixerAudio::chunkFor(const AudioClip& clip) {
    if (!clip.pcm || clip.pcm->samples.empty()) return nullptr;
    auto it = chunks_.find(clip.pcm.get());
    if (it != chunks_.end()) {
        if (it->second.first == clip.pcm) return it->second.second;
        mix_->Mix_FreeChunk(it->second.second);
        chunks_.erase(it);
    }
    // A clip already in the device's format (the music) plays from its own samples, which the entry keeps
    // alive: a converted copy would hold each music twice (8 MB in a level).
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_Chunk* chunk = nullptr;
    if (mix_->Mix_QuerySpec(&rate, &format, &channels) && rate == clip.pcm->sampleRate &&
        channels == clip.pcm->channels && format == AUDIO_S16SYS) {
        auto* samples = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.pcm->samples.data()));
        // The length is in bytes, and the chunk points into the samples without copying them.
        chunk =
            mix_->Mix_QuickLoad_RAW(samples, static_cast<Uint32>(clip.pcm->samples.size() * sizeof(int16_t)));
    } else {
        const std::vector<uint8_t> wav = wavBytes(*clip.pcm);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        // The 1 makes the loader close rw. The chunk gets its own converted copy, so the WAV bytes
        // may go when this block ends.
        chunk = rw ? mix_->Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!chunk) {
        debuglog::write("audio: cannot load clip '" + clip.name + "': " + SDL_GetError());
        return nullptr;
    }
    // Reached on success alone: a clip that failed to load is tried again, and logged again, next
    // time.
    chunks_[clip.pcm.get()] = {clip.pcm, chunk};
    return chunk;
}

void MixerAudio::play(AudioSource& source) {
    if (!open_ || !source.clip) return;
    SourceState& st = sources_[keyOf(source)];
    if (stillPlaying(st.main)) mix_->Mix_HaltChannel(st.main.channel);
    st.main = {};
    // Drops an earlier wait, so a source is listed at most once.
    std::erase_if(waiting_, [&source](const Handle<AudioSource>& h) { return h.get() == &source; });
    if (!source.clip->pcm) {
        waiting_.push_back(Handle<AudioSource>(&source));  // still being made: starts when it is
        return;
    }
    Mix_Chunk* chunk = chunkFor(*source.clip);
    if (!chunk) return;
    // Takes the first free channel; -1 loops means forever, and the last -1 sets no time limit.
    const int ch = mix_->Mix_PlayChannelTimed(-1, chunk, source.loop ? -1 : 0, -1);
    if (ch < 0) {
        debuglog::write("audio: no free channel for '" + source.clip->name + "'");
        return;
    }
    // A channel keeps the volume of its previous sound, so it is set for each new one.
    mix_->Mix_Volume(ch, mixVolume(source, 1.0f));
    st.main = {ch, chunk, 1.0f};
}

void MixerAudio::beginFrame(Engine&) {
    attachReadyClips();
    if (waiting_.empty()) return;
    // Moved aside first, because play() erases from and may add to waiting_, which would upset a
    // loop over it.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& h : waiting) {
        AudioSource* s = h.get();
        if (!s || !s->clip) continue;
        if (s->clip->pcm) {
            // A source disabled by now is dropped, not kept waiting.
            if (s->isActiveAndEnabled()) play(*s);
        } else {
            waiting_.push_back(h);
        }
    }
}

void MixerAudio::stop(AudioSource& source) {
    if (!open_) return;
    std::erase_if(waiting_, [&source](const Handle<AudioSource>& h) { return h.get() == &source; });
    auto it = sources_.find(keyOf(source));
    if (it == sources_.end()) return;
    // One-shots are left to ring out; stopping affects the main sound.
    if (stillPlaying(it->second.main)) mix_->Mix_HaltChannel(it->second.main.channel);
    it->second.main = {};
}

void MixerAudio::playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    if (!open_) return;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    SourceState& st = sources_[keyOf(source)];
    // Clears finished one-shots here and in refresh(), so the list does not grow with each sound
    // played.
    std::erase_if(st.oneShots, [this](const Played& p) { return !stillPlaying(p); });
    const int ch = mix_->Mix_PlayChannelTimed(-1, chunk, 0, -1);
    if (ch < 0) return;  // every channel busy: this one-shot is dropped, as a full mixer would
    mix_->Mix_Volume(ch, mixVolume(source, volumeScale));
    st.oneShots.push_back({ch, chunk, volumeScale});
}

void MixerAudio::refresh(AudioSource& source) {
    if (!open_) return;
    auto it = sources_.find(keyOf(source));
    if (it == sources_.end()) return;
    SourceState& st = it->second;
    // Uses the scale stored at the start, so a one-shot begun at 0.5 stays at half the source's
    // new volume.
    if (stillPlaying(st.main)) mix_->Mix_Volume(st.main.channel, mixVolume(source, st.main.volumeScale));
    std::erase_if(st.oneShots, [this](const Played& p) { return !stillPlaying(p); });
    for (const Played& p : st.oneShots) mix_->Mix_Volume(p.channel, mixVolume(source, p.volumeScale));
}

bool MixerAudio::isPlaying(const AudioSource& source) const {
    if (!open_) return false;
    auto it = sources_.find(keyOf(source));
    // False while the clip still waits for its samples, and again once it has played out.
    return it != sources_.end() && stillPlaying(it->second.main);
}

int MixerAudio::channelVolume(const AudioSource& source) const {
    auto it = sources_.find(keyOf(source));
    if (!open_ || it == sources_.end() || !stillPlaying(it->second.main)) return -1;
    // Passing -1 asks for the volume without changing it.
    return mix_->Mix_Volume(it->second.main.channel, -1);
}

}  // namespace qm
