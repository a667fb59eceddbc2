#include "content/sound/sound_book.h"

#include <array>
#include <functional>

#include "content/sound/synth.h"
#include "platform/log/log.h"

namespace qm {
namespace {

using synth::Envelope;
using synth::noteHz;
using synth::Track;
using synth::Voice;
using synth::Wave;

constexpr float kEffectPeak = 0.89f;  // about -1 dBFS
constexpr float kMusicPeak = 0.7f;    // music sits under the effects

// Finishes a one-shot: peak-normalised, with short fades so it neither clicks in nor out.
PcmClip finish(Track& t, float fadeOut = 0.02f) {
    t.normalise(kEffectPeak);
    t.fade(0.002f, fadeOut);
    return t.toClip();
}

Voice bell(float midi, float hold, float gain) {
    Voice v;
    v.wave = Wave::Sine;
    v.hz = noteHz(midi);
    v.hold = hold;
    v.env = {0.002f, hold * 0.6f, 0.0f, 0.15f};
    v.gain = gain;
    v.fmRatio = 3.5f;
    v.fmIndex = 1.6f;
    return v;
}

Voice noise(float hold, Envelope env, float gain, float cutoff, float cutoffEnd = 0, uint32_t seed = 1) {
    Voice v;
    v.wave = Wave::Noise;
    v.hold = hold;
    v.env = env;
    v.gain = gain;
    v.lowpassHz = cutoff;
    v.lowpassEndHz = cutoffEnd;
    v.seed = seed;
    return v;
}

PcmClip tap() {
    Track t(0.09f, 1);
    Voice pop;
    pop.hz = 700;
    pop.endHz = 1500;
    pop.hold = 0.02f;
    pop.env = {0.001f, 0.03f, 0, 0.05f};
    pop.gain = 0.8f;
    t.add(pop, 0);
    t.add(noise(0.004f, {0.0005f, 0.004f, 0, 0.004f}, 0.15f, 6000), 0);
    return finish(t, 0.01f);
}

PcmClip clear() {
    Track t(0.55f, 1);
    const float notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) t.add(bell(notes[i], 0.2f, 0.35f), i * 0.05f);
    Voice shimmer = noise(0.15f, {0.01f, 0.2f, 0, 0.15f}, 0.08f, 9000, 14000, 5);
    t.add(shimmer, 0.02f);
    return finish(t, 0.05f);
}

PcmClip ice() {
    Track t(0.45f, 1);
    // Crackle: a sharp burst, then glassy inharmonic partials ringing out.
    t.add(noise(0.02f, {0.0005f, 0.03f, 0, 0.03f}, 0.6f, 12000, 3000, 9), 0);
    t.add(noise(0.01f, {0.0005f, 0.02f, 0, 0.02f}, 0.4f, 9000, 0, 10), 0.045f);
    for (float hz : {2217.0f, 3711.0f, 5093.0f, 6620.0f}) {
        Voice g;
        g.hz = hz;
        g.hold = 0.02f;
        g.env = {0.001f, 0.12f, 0, 0.25f};
        g.gain = 0.12f;
        t.add(g, 0.01f);
    }
    return finish(t, 0.05f);
}

PcmClip levelWon() {
    Track t(1.45f, 1);
    const float up[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Voice brass;
        brass.wave = Wave::Saw;
        brass.hz = noteHz(up[i]);
        brass.hold = i == 3 ? 0.7f : 0.1f;
        brass.env = {0.01f, 0.3f, 0.5f, 0.25f};
        brass.gain = 0.25f;
        brass.lowpassHz = 2600;
        brass.vibratoHz = 5.5f;
        brass.vibratoDepth = i == 3 ? 0.12f : 0;
        t.add(brass, i * 0.12f);
        t.add(bell(up[i] + 12, 0.25f, 0.2f), i * 0.12f);
    }
    for (float m : {72.0f, 76.0f, 79.0f}) {
        Voice pad;
        pad.wave = Wave::Triangle;
        pad.hz = noteHz(m);
        pad.hold = 0.6f;
        pad.env = {0.02f, 0.4f, 0.6f, 0.3f};
        pad.gain = 0.18f;
        t.add(pad, 0.36f);
    }
    t.add(noise(0.5f, {0.05f, 0.5f, 0, 0.3f}, 0.05f, 10000, 0, 3), 0.36f);
    return finish(t, 0.1f);
}

PcmClip clock() {
    Track t(0.12f, 1);
    for (float hz : {1800.0f, 2650.0f}) {
        Voice wood;
        wood.hz = hz;
        wood.hold = 0.005f;
        wood.env = {0.0008f, 0.025f, 0, 0.04f};
        wood.gain = hz < 2000 ? 0.6f : 0.3f;
        t.add(wood, 0);
    }
    t.add(noise(0.003f, {0.0005f, 0.004f, 0, 0.004f}, 0.2f, 8000), 0);
    return finish(t, 0.01f);
}

PcmClip powerUp() {
    Track t(0.7f, 1);
    Voice sweep;
    sweep.wave = Wave::Saw;
    sweep.hz = 220;
    sweep.endHz = 1320;
    sweep.hold = 0.45f;
    sweep.env = {0.02f, 0.4f, 0.6f, 0.2f};
    sweep.gain = 0.3f;
    sweep.vibratoHz = 9;
    sweep.vibratoDepth = 0.3f;
    sweep.lowpassHz = 600;
    sweep.lowpassEndHz = 6000;
    t.add(sweep, 0);
    Voice sub = sweep;
    sub.wave = Wave::Sine;
    sub.hz = 110;
    sub.endHz = 660;
    sub.lowpassHz = 0;
    sub.gain = 0.3f;
    t.add(sub, 0);
    for (int i = 0; i < 4; ++i) t.add(bell(86 + i * 3.0f, 0.08f, 0.12f), 0.3f + i * 0.06f);
    return finish(t, 0.08f);
}

PcmClip shake() {
    Track t(0.5f, 1);
    t.add(noise(0.25f, {0.08f, 0.3f, 0.3f, 0.15f}, 0.6f, 400, 1800, 4), 0);
    Voice rumble;
    rumble.hz = 70;
    rumble.endHz = 50;
    rumble.hold = 0.3f;
    rumble.env = {0.03f, 0.3f, 0.4f, 0.15f};
    rumble.gain = 0.4f;
    rumble.vibratoHz = 14;
    rumble.vibratoDepth = 1.5f;
    t.add(rumble, 0);
    return finish(t, 0.06f);
}

PcmClip prize() {
    Track t(0.8f, 1);
    const float notes[] = {83, 88};
    for (int i = 0; i < 2; ++i) {
        Voice coin;
        coin.wave = Wave::Square;
        coin.hz = noteHz(notes[i]);
        coin.hold = i == 0 ? 0.07f : 0.35f;
        coin.env = {0.002f, 0.3f, 0.3f, 0.25f};
        coin.gain = 0.22f;
        coin.lowpassHz = 5000;
        t.add(coin, i * 0.08f);
        t.add(bell(notes[i] + 12, 0.2f, 0.15f), i * 0.08f);
    }
    t.add(noise(0.3f, {0.02f, 0.3f, 0, 0.2f}, 0.05f, 12000, 0, 8), 0.1f);
    return finish(t, 0.08f);
}

PcmClip success() {
    Track t(1.0f, 1);
    const float chord[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i) t.add(bell(chord[i], 0.5f, 0.25f), i * 0.07f);
    Voice pad;
    pad.wave = Wave::Triangle;
    pad.hz = noteHz(67);
    pad.hold = 0.4f;
    pad.env = {0.05f, 0.3f, 0.5f, 0.35f};
    pad.gain = 0.2f;
    t.add(pad, 0);
    return finish(t, 0.1f);
}

PcmClip failure() {
    Track t(1.4f, 1);
    const float notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        Voice horn;
        horn.wave = Wave::Saw;
        horn.hz = noteHz(notes[i]);
        horn.endHz = i == 3 ? noteHz(62.5f) : 0;
        horn.hold = i == 3 ? 0.55f : 0.16f;
        horn.env = {0.02f, 0.2f, 0.7f, 0.12f};
        horn.gain = 0.3f;
        horn.lowpassHz = 1200;
        horn.vibratoHz = 6;
        horn.vibratoDepth = i == 3 ? 0.35f : 0.05f;
        t.add(horn, i * 0.22f);
        Voice body = horn;
        body.wave = Wave::Triangle;
        body.hz *= 0.5f;
        body.endHz *= 0.5f;
        body.lowpassHz = 0;
        body.gain = 0.25f;
        t.add(body, i * 0.22f);
    }
    return finish(t, 0.12f);
}

PcmClip menuButton() {
    Track t(0.08f, 1);
    Voice blip;
    blip.wave = Wave::Triangle;
    blip.hz = 660;
    blip.endHz = 990;
    blip.hold = 0.02f;
    blip.env = {0.001f, 0.03f, 0, 0.04f};
    blip.gain = 0.7f;
    t.add(blip, 0);
    return finish(t, 0.01f);
}

PcmClip spiderDeath() {
    Track t(0.55f, 1);
    Voice squeak;
    squeak.wave = Wave::Triangle;
    squeak.hz = 1400;
    squeak.endHz = 260;
    squeak.hold = 0.3f;
    squeak.env = {0.005f, 0.3f, 0.5f, 0.15f};
    squeak.gain = 0.45f;
    squeak.vibratoHz = 18;
    squeak.vibratoDepth = 0.8f;
    t.add(squeak, 0);
    t.add(noise(0.08f, {0.002f, 0.12f, 0, 0.15f}, 0.4f, 2500, 400, 12), 0.25f);  // poof
    return finish(t, 0.05f);
}

PcmClip cobweb() {
    Track t(0.38f, 1);
    t.add(noise(0.15f, {0.08f, 0.15f, 0.2f, 0.12f}, 0.5f, 1500, 5000, 14), 0);
    Voice twang;
    twang.wave = Wave::Triangle;
    twang.hz = 392;
    twang.endHz = 330;
    twang.hold = 0.05f;
    twang.env = {0.002f, 0.15f, 0, 0.15f};
    twang.gain = 0.25f;
    t.add(twang, 0.05f);
    return finish(t, 0.05f);
}

PcmClip buy() {
    Track t(0.65f, 1);
    t.add(noise(0.01f, {0.0005f, 0.02f, 0, 0.02f}, 0.5f, 7000, 0, 21), 0);  // drawer click
    t.add(bell(88, 0.25f, 0.3f), 0.04f);
    t.add(bell(95, 0.35f, 0.3f), 0.11f);
    t.add(noise(0.2f, {0.01f, 0.25f, 0, 0.2f}, 0.06f, 12000, 0, 22), 0.11f);
    return finish(t, 0.08f);
}

// --- Music
// ------------------------------------------------------------------------------------------------------ Both
// loops are written as a chord per bar and patterns over them. Every note is mixed with wrap-around, so notes
// ringing past the end of the loop sound at its start and the loop joins without a seam.

struct Song {
    float bpm;
    std::vector<std::array<float, 4>> bars;  // chord tones per bar (MIDI), root first
};

float beatSec(const Song& s) {
    return 60.0f / s.bpm;
}

void bass(Track& t, float midi, float at, float hold, float gain) {
    Voice b;
    b.wave = Wave::Triangle;
    b.hz = noteHz(midi);
    b.hold = hold;
    b.env = {0.005f, 0.2f, 0.6f, 0.08f};
    b.gain = gain;
    t.add(b, at, true);
    Voice sub = b;
    sub.wave = Wave::Sine;
    sub.gain = gain * 0.8f;
    t.add(sub, at, true);
}

void pluck(Track& t, float midi, float at, float gain, float pan, float length = 0.3f) {
    Voice p = bell(midi, length, gain);
    p.fmRatio = 2.0f;
    p.fmIndex = 1.0f;
    p.pan = pan;
    t.add(p, at, true);
}

void pad(Track& t, const std::array<float, 4>& chord, float at, float hold, float gain) {
    for (int i = 1; i < 4; ++i) {
        Voice v;
        v.wave = Wave::Triangle;
        v.hz = noteHz(chord[i]);
        v.hold = hold;
        v.env = {0.4f, 1.0f, 0.7f, 0.6f};
        v.gain = gain;
        v.pan = (i - 2) * 0.5f;
        v.lowpassHz = 1800;
        v.vibratoHz = 4.5f + i * 0.3f;
        v.vibratoDepth = 0.04f;
        t.add(v, at, true);
    }
}

void drum(Track& t, int kind, float at, float gain) {
    switch (kind) {
        case 0: {  // kick
            Voice k;
            k.hz = 120;
            k.endHz = 45;
            k.hold = 0.08f;
            k.env = {0.002f, 0.15f, 0, 0.1f};
            k.gain = gain;
            t.add(k, at, true);
            break;
        }
        case 1: {  // snare
            Voice s = noise(0.05f, {0.001f, 0.12f, 0, 0.1f}, gain * 0.6f, 5000, 2500, 31);
            t.add(s, at, true);
            Voice body;
            body.hz = 200;
            body.endHz = 160;
            body.hold = 0.03f;
            body.env = {0.001f, 0.06f, 0, 0.05f};
            body.gain = gain * 0.4f;
            t.add(body, at, true);
            break;
        }
        default: {  // hat / shaker
            Voice h = noise(0.01f, {0.001f, 0.03f, 0, 0.03f}, gain, 14000, 0, 41);
            h.pan = 0.3f;
            t.add(h, at, true);
            break;
        }
    }
}

PcmClip musicMenu() {
    // Calm: C - Am - F - G twice, 96 bpm, 8 bars = 20 s. Soft pad, rolling arpeggio, a simple tune.
    const Song song{96,
                    {{48, 60, 64, 67},
                     {45, 57, 60, 64},
                     {41, 57, 60, 65},
                     {43, 55, 59, 62},
                     {48, 60, 64, 67},
                     {45, 57, 60, 64},
                     {41, 57, 60, 65},
                     {43, 55, 59, 62}}};
    const float beat = beatSec(song);
    Track t(beat * 4 * song.bars.size(), 2);
    const int arp[8] = {1, 2, 3, 2, 1, 2, 3, 2};
    for (size_t b = 0; b < song.bars.size(); ++b) {
        const auto& ch = song.bars[b];
        const float bar = b * beat * 4;
        pad(t, ch, bar, beat * 3.6f, 0.07f);
        bass(t, ch[0], bar, beat * 1.6f, 0.22f);
        bass(t, ch[0] + 7, bar + beat * 2, beat * 1.6f, 0.16f);
        for (int i = 0; i < 8; ++i)
            pluck(t, ch[arp[i]] + 12, bar + i * beat * 0.5f, 0.1f, i % 2 ? 0.4f : -0.4f);
        drum(t, 2, bar + beat * 1.5f, 0.05f);
        drum(t, 2, bar + beat * 3.5f, 0.05f);
    }
    // The tune: (MIDI, start beat, length in beats), over the eight bars.
    const float tune[][3] = {
        {76, 0, 1.5f}, {74, 1.5f, 0.5f}, {72, 2, 2},  {69, 4, 1.5f}, {72, 5.5f, 0.5f}, {76, 6, 2},
        {77, 8, 1.5f}, {76, 9.5f, 0.5f}, {72, 10, 2}, {74, 12, 3},   {79, 16, 1.5f},   {76, 17.5f, 0.5f},
        {72, 18, 2},   {72, 20, 1},      {74, 21, 1}, {76, 22, 2},   {77, 24, 1.5f},   {74, 25.5f, 0.5f},
        {72, 26, 2},   {71, 28, 1},      {74, 29, 3}};
    for (const auto& n : tune) {
        Voice lead = bell(n[0], n[2] * beat * 0.9f, 0.13f);
        lead.fmRatio = 1.0f;
        lead.fmIndex = 0.8f;
        lead.env = {0.01f, 0.6f, 0.35f, 0.25f};
        lead.vibratoHz = 5;
        lead.vibratoDepth = 0.08f;
        lead.pan = 0.1f;
        t.add(lead, n[1] * beat, true);
    }
    t.echo(beat * 0.75f, 0.35f, 0.5f, true);
    t.normalise(kMusicPeak);
    return t.toClip();
}

PcmClip musicGame() {
    // Lively: F - G - Em - Am, F - G - C - C, F - G - Am - G; 120 bpm, 12 bars = 24 s.
    const Song song{120,
                    {{41, 57, 60, 65},
                     {43, 55, 59, 62},
                     {40, 55, 59, 64},
                     {45, 57, 60, 64},
                     {41, 57, 60, 65},
                     {43, 55, 59, 62},
                     {48, 60, 64, 67},
                     {48, 60, 64, 67},
                     {41, 57, 60, 65},
                     {43, 55, 59, 62},
                     {45, 57, 60, 64},
                     {43, 55, 59, 62}}};
    const float beat = beatSec(song);
    Track t(beat * 4 * song.bars.size(), 2);
    for (size_t b = 0; b < song.bars.size(); ++b) {
        const auto& ch = song.bars[b];
        const float bar = b * beat * 4;
        for (int i = 0; i < 8; ++i) {
            const float at = bar + i * beat * 0.5f;
            bass(t, ch[0] + ((i % 4 == 3) ? 12.0f : 0.0f), at, beat * 0.35f, 0.2f);
            drum(t, 2, at, i % 2 ? 0.07f : 0.04f);
            if (i % 2 == 1) {  // off-beat chord stabs
                for (int k = 1; k < 4; ++k) pluck(t, ch[k] + 12, at, 0.07f, (k - 2) * 0.5f, 0.12f);
            }
        }
        for (int q = 0; q < 4; ++q) drum(t, q % 2 == 0 ? 0 : 1, bar + q * beat, q % 2 == 0 ? 0.5f : 0.35f);
    }
    // A bouncy lead, one phrase per four bars, answered the third time.
    const float phrase[][3] = {{72, 0, 0.5f}, {74, 0.5f, 0.5f}, {77, 1, 1},    {74, 2.5f, 0.5f},  {72, 3, 1},
                               {74, 4, 0.5f}, {76, 4.5f, 0.5f}, {79, 5, 1},    {76, 6.5f, 0.5f},  {74, 7, 1},
                               {71, 8, 0.5f}, {74, 8.5f, 0.5f}, {76, 9, 1.5f}, {79, 10.5f, 1.5f}, {81, 12, 1},
                               {79, 13, 1},   {76, 14, 2}};
    for (int rep = 0; rep < 3; ++rep) {
        for (const auto& n : phrase) {
            const float shift = (rep == 2 && n[1] >= 12) ? -2.0f : 0.0f;
            Voice lead;
            lead.wave = Wave::Square;
            lead.hz = noteHz(n[0] + shift);
            lead.hold = n[2] * beat * 0.8f;
            lead.env = {0.005f, 0.15f, 0.5f, 0.08f};
            lead.gain = 0.07f;
            lead.lowpassHz = 2400;
            lead.vibratoHz = 6;
            lead.vibratoDepth = 0.06f;
            lead.pan = -0.15f;
            t.add(lead, (rep * 16 + n[1]) * beat, true);
            t.add(bell(n[0] + shift + 12, n[2] * beat * 0.5f, 0.04f), (rep * 16 + n[1]) * beat, true);
        }
    }
    t.echo(beat * 0.5f, 0.25f, 0.35f, true);
    t.normalise(kMusicPeak);
    return t.toClip();
}

struct ClipEntry {
    const char* name;
    PcmClip (*make)();
    bool music;
};

const ClipEntry kClips[] = {
    {"tap", tap, false},
    {"clear", clear, false},
    {"ice", ice, false},
    {"levelWon", levelWon, false},
    {"clock", clock, false},
    {"powerUp", powerUp, false},
    {"shake", shake, false},
    {"prize", prize, false},
    {"success", success, false},
    {"failure", failure, false},
    {"menuButton", menuButton, false},
    {"spiderDeath", spiderDeath, false},
    {"cobweb", cobweb, false},
    {"buy", buy, false},
    {"musicMenu", musicMenu, true},
    {"musicGame", musicGame, true},
};

}  // namespace

const std::vector<std::string>& clipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const ClipEntry& e : kClips) v.emplace_back(e.name);
        return v;
    }();
    return names;
}

bool isMusicClip(std::string_view name) {
    for (const ClipEntry& e : kClips) {
        if (name == e.name) return e.music;
    }
    return false;
}

PcmClip makeClip(std::string_view name) {
    for (const ClipEntry& e : kClips) {
        if (name == e.name) return e.make();
    }
    debuglog::write("makeClip: no sound named " + std::string(name));
    return {};
}

}  // namespace qm
