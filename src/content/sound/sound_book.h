#pragma once
// The sound book: every sound effect and both music loops, synthesised by code on demand.
//
// Effects (mono, 44.1 kHz, 0.05-1.5 s, all at one loudness, faded in and out): "tap", "clear" (a match),
// "ice" (ice cracking), "levelWon", "clock" (countdown warning tick), "powerUp", "shake" (level start, panel
// closing), "prize", "success", "failure", "menuButton", "spiderDeath", "cobweb", "buy", "wrong" (a tap of
// another kind breaks the chain).
//
// Music (stereo, 44.1 kHz, seamless loops: the last sample runs straight into the first): "musicMenu" (calm,
// 20 s) and "musicGame" (lively, 24 s).
//
// Where they belong: tap on a tile "tap"; a match and single clears "clear"; ice "ice"; level won "levelWon";
// second-chance clock "clock"; game over and the wind-up before the second chance "failure"; power-ups and
// guide pages "powerUp"; level start and closing panels "shake"; wheel prize and items got "prize"; menu
// success "success"; menu buttons "menuButton"; spider killed "spiderDeath"; cobweb taken away "cobweb";
// shop purchase "buy".
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/pcm_clip.h"

namespace qm {

const std::vector<std::string>& clipNames();
bool isMusicClip(std::string_view name);

// Synthesises the clip. The same name always gives the same samples. An unknown name gives an empty clip and
// a debug-log line.
PcmClip makeClip(std::string_view name);

// How loud a clip is, in dB of full scale: the RMS of the whole clip, the loudest 50 ms window's RMS (what
// the ear takes for an effect's loudness) and the peak. The effects are all made to one momentary loudness
// and the music loops to one RMS, under the effects, each with headroom below full scale.
struct Loudness {
    double rmsDb = -120;
    double momentaryDb = -120;
    double peakDb = -120;
};
Loudness measureLoudness(const PcmClip& clip);
inline constexpr double kEffectLoudnessDb = -15.0;
inline constexpr double kMusicLoudnessDb = -21.0;
inline constexpr double kPeakCeilingDb = -1.0;

}  // namespace qm
