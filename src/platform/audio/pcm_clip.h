#pragma once
// A sound in memory: signed 16-bit PCM, channels interleaved (L, R, L, R... for stereo).
// The game's synthesiser makes these; the mixer plays them (as WAV bytes through SDL_RWFromConstMem, or after
// conversion to its device format).
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct PcmClip {
    int sampleRate = 44100;
    int channels = 1;  // 1 or 2
    std::vector<int16_t> samples;

    // Sample frames (one value per channel each).
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double durationSec() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// The clip as a complete RIFF/WAVE file (PCM, 16-bit little-endian), ready for Mix_LoadWAV_RW.
std::vector<uint8_t> wavBytes(const PcmClip& clip);

// Writes the clip as a WAV file. Logs and returns false when the clip is malformed or the file cannot be
// written.
bool saveWav(const PcmClip& clip, const std::string& path);

}  // namespace qm
