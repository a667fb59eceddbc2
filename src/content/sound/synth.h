#pragma once
// A small synthesiser for the game's sounds: oscillators with pitch glides and FM, envelopes, noise, filters,
// echo, and helpers to finish a clip (normalise, fade, convert). Works in floating point on interleaved
// buffers.
#include <cstdint>
#include <vector>

#include "platform/audio/pcm_clip.h"

namespace qm::synth {

constexpr int kRate = 44100;

float noteHz(float midiNote);  // 69 = A4 = 440 Hz

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack, decay to a sustain level, release after `hold` seconds. Exponential-feeling curves.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;
    float at(float t, float hold) const;
    float length(float hold) const { return hold + release; }
};

struct Voice {
    Wave wave = Wave::Sine;
    float hz = 440;
    float endHz = 0;    // glide target over the voice's length; 0 = no glide
    float hold = 0.1f;  // seconds before the release starts
    Envelope env;
    float gain = 0.5f;
    float pan = 0.0f;                       // -1 left .. 1 right (stereo buffers)
    float fmRatio = 0;                      // modulator frequency / carrier; 0 = no FM
    float fmIndex = 0;                      // modulation depth, decays with the envelope for bell-like tones
    float vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    float lowpassHz = 0;                    // one-pole low-pass on the voice; 0 = off
    float lowpassEndHz = 0;                 // cutoff glide target; 0 = fixed
    uint32_t seed = 1;                      // noise voices
};

// An interleaved float buffer with a fixed length.
class Track {
  public:
    Track(float seconds, int channels);
    int channels() const { return channels_; }
    size_t frames() const { return data_.size() / static_cast<size_t>(channels_); }
    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }

    // Mixes a voice starting at `startSec`. With `wrap`, whatever runs past the end continues at the start,
    // so a loop's tails ring on into its beginning and the join is seamless.
    void add(const Voice& v, float startSec, bool wrap = false);
    // Feedback echo; with `wrap` it runs around the loop so the echoes of the end sound at the start.
    void echo(float delaySec, float feedback, float mix, bool wrap = false);
    // Scales so the largest magnitude is `peak`.
    void normalise(float peak);
    // Scales so the loudness (the loudest window's RMS with `windowSec`, or the whole track's RMS with 0) is
    // `targetRms`; samples that would pass `ceiling` are bent smoothly under it (a soft limiter), so a spiky
    // sound reaches the same loudness without clipping.
    void normaliseLoudness(float targetRms, float ceiling, float windowSec);
    // Linear fades at both ends (seconds).
    void fade(float inSec, float outSec);
    PcmClip toClip() const;

  private:
    int channels_;
    std::vector<float> data_;
};

}  // namespace qm::synth
