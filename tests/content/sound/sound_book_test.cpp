#include "content/sound/sound_book.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/log/log.h"

namespace qm {
namespace {

// Synthesised once for the whole suite: the music loops are the slow part.
const PcmClip& clip(const std::string& name) {
    static std::map<std::string, PcmClip> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, makeClip(name)).first;
    return it->second;
}

int peakOf(const PcmClip& c) {
    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(SoundBook, EffectsAreShortNormalisedAndSilentAtBothEnds) {
    for (const std::string& name : clipNames()) {
        if (isMusicClip(name)) continue;
        SCOPED_TRACE(name);
        const PcmClip& c = clip(name);
        EXPECT_EQ(c.sampleRate, 44100);
        EXPECT_EQ(c.channels, 1);
        EXPECT_GE(c.durationSec(), 0.05);
        EXPECT_LE(c.durationSec(), 1.5);
        const int peak = peakOf(c);
        EXPECT_LT(peak, 32000) << "headroom: no clipping";
        // One loudness for every effect, so none jumps out or gets lost in the mix.
        const Loudness l = measureLoudness(c);
        std::printf("loudness %-12s momentary %6.1f dB  rms %6.1f dB  peak %5.1f dB\n", name.c_str(),
                    l.momentaryDb, l.rmsDb, l.peakDb);
        EXPECT_NEAR(l.momentaryDb, kEffectLoudnessDb, 1.0);
        EXPECT_LE(l.peakDb, kPeakCeilingDb + 0.1);
        // Both ends ramp from silence (2 ms in, at least 10 ms out): no click when the clip starts or stops.
        for (size_t i = 0; i < 44; ++i) {
            const double ramp = static_cast<double>(i + 1);
            EXPECT_LE(std::abs(c.samples[i]), 32767 * ramp / 88 + 1) << "start " << i;
            EXPECT_LE(std::abs(c.samples[c.samples.size() - 1 - i]), 32767 * ramp / 441 + 1) << "end " << i;
        }
        EXPECT_EQ(c.samples.front(), 0);
        EXPECT_EQ(c.samples.back(), 0);
    }
}

TEST(SoundBook, MusicLoopsAreLongStereoAndJoinWithoutAJump) {
    for (const char* name : {"musicMenu", "musicGame"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(isMusicClip(name));
        const PcmClip& c = clip(name);
        EXPECT_EQ(c.channels, 2);
        EXPECT_GE(c.durationSec(), 15.0);
        EXPECT_LE(c.durationSec(), 30.0);
        EXPECT_LT(peakOf(c), 32000);
        const Loudness l = measureLoudness(c);
        std::printf("loudness %-12s momentary %6.1f dB  rms %6.1f dB  peak %5.1f dB\n", name, l.momentaryDb,
                    l.rmsDb, l.peakDb);
        EXPECT_NEAR(l.rmsDb, kMusicLoudnessDb, 1.0) << "music sits one level under the effects";
        EXPECT_LE(l.peakDb, kPeakCeilingDb + 0.1);
        // The step from the last frame to the first must look like any ordinary step inside the music.
        const size_t frames = c.frames();
        std::vector<int> steps;
        for (size_t i = 1; i < frames; ++i)
            steps.push_back(std::abs(c.samples[i * 2] - c.samples[(i - 1) * 2]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int typical = steps[steps.size() * 99 / 100];
        for (int ch = 0; ch < 2; ++ch) {
            const int join = std::abs(c.samples[ch] - c.samples[(frames - 1) * 2 + ch]);
            EXPECT_LE(join, typical) << "channel " << ch;
        }
        // And the loop really is playing there: not a silent gap papering over the seam.
        int nearStart = 0;
        for (size_t i = 0; i < 4410; ++i)
            nearStart = std::max(nearStart, std::abs(static_cast<int>(c.samples[i])));
        EXPECT_GT(nearStart, 500);
    }
}

TEST(SoundBook, LoudnessMeasuresKnownSignals) {
    // A full-scale square wave: every measure at 0 dB. A sine at half scale: peak -6 dB, RMS -9 dB. Silence
    // padded around a burst: the momentary figure finds the burst, the whole-clip RMS does not.
    PcmClip square;
    for (int i = 0; i < 4410; ++i) square.samples.push_back((i / 50) % 2 ? 32767 : -32767);
    Loudness l = measureLoudness(square);
    EXPECT_NEAR(l.peakDb, 0.0, 0.01);
    EXPECT_NEAR(l.rmsDb, 0.0, 0.01);
    PcmClip sine;
    for (int i = 0; i < 44100; ++i)
        sine.samples.push_back(static_cast<int16_t>(16384 * std::sin(2 * 3.14159265 * 441 * i / 44100.0)));
    l = measureLoudness(sine);
    EXPECT_NEAR(l.peakDb, -6.02, 0.05);
    EXPECT_NEAR(l.rmsDb, -9.03, 0.05);
    EXPECT_NEAR(l.momentaryDb, -9.03, 0.05);
    PcmClip burst;
    burst.samples.assign(44100, 0);
    for (int i = 20000; i < 22205; ++i) burst.samples[i] = (i % 2) ? 16384 : -16384;
    l = measureLoudness(burst);
    EXPECT_NEAR(l.momentaryDb, -6.02, 0.05);
    EXPECT_LT(l.rmsDb, -18.0);
    EXPECT_EQ(measureLoudness(PcmClip{}).peakDb, -120.0);
}

TEST(SoundBook, UnknownNameGivesAnEmptyClip) {
    debuglog::startCapture();
    EXPECT_TRUE(makeClip("kaboom").samples.empty());
    EXPECT_EQ(debuglog::stopCapture().size(), 1u);
    EXPECT_FALSE(isMusicClip("kaboom"));
}

TEST(PcmClip, WavBytesLoadBackThroughSdl) {
    PcmClip c;
    c.channels = 2;
    c.sampleRate = 22050;
    c.samples = {0, 1, -2, 300, 32767, -32768};
    const std::vector<uint8_t> bytes = wavBytes(c);
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &buf,
                             &len),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, 22050);
    EXPECT_EQ(spec.channels, 2);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    ASSERT_EQ(len, 12u);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(buf)[3], 300);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(buf)[5], -32768);
    SDL_FreeWAV(buf);
}

TEST(PcmClip, SaveWavRefusesMalformedClips) {
    debuglog::startCapture();
    PcmClip odd;
    odd.channels = 2;
    odd.samples = {1, 2, 3};
    EXPECT_FALSE(saveWav(odd, "/tmp/qm_odd.wav"));
    PcmClip fine;
    fine.samples = {1};
    EXPECT_FALSE(saveWav(fine, "/nonexistent-dir/a.wav"));
    EXPECT_EQ(debuglog::stopCapture().size(), 2u);
}

}  // namespace
}  // namespace qm
