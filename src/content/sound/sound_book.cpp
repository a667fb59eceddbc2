/*
 * Turns a clip name into finished 16-bit samples. Each sound is a recipe function that mixes synth
 * voices into a Track, brings the mix to its loudness and converts it with toClip. Effects go
 * through finish, which also fades both ends; the two music recipes mix with wrap-around and get
 * no fades, because a fade would be heard at the loop's join. The kClips table ties names to
 * recipes, and clipNames, isMusicClip and makeClip read it. Nothing is cached, so each makeClip
 * call repeats the whole synthesis. measureLoudness stands apart and works on finished samples,
 * not on tracks.
 */
#include "content/sound/sound_book.h"

#include <array>
#include <cmath>
#include <span>

#include "content/sound/synth.h"
#include "platform/log/log.h"

namespace qm {
namespace {

using synth::Envelope;
using synth::noteHz;
using synth::Track;
using synth::Voice;
using synth::Wave;

// Decibels of amplitude, not of power, hence the division by 20: -15 dB gives about 0.178, -21 dB
// about 0.089, and 0 dB gives 1.0, full scale.
float fromDb(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}
// About 0.891. The limiter in normaliseLoudness bends peaks towards this value without passing it,
// for effects and music alike.
const float kCeiling = fromDb(kPeakCeilingDb);

// Finishes a one-shot: at the effects' loudness, with short fades so it neither clicks in nor out.
PcmClip finish(Track& t, float fadeOut = 0.02f) {
    // The loudest 50 ms sets the gain, so a short tap and a long fanfare come out equally strong
    // however much quiet tail they have.
    t.normaliseLoudness(fromDb(kEffectLoudnessDb), kCeiling, 0.05f);
    // Fading comes after the loudness step. Its gains never exceed 1, so peaks stay under the
    // ceiling, and the first and last frames end up exactly zero.
    t.fade(0.002f, fadeOut);
    return t.toClip();
}

// The decay follows the hold: at the end of the hold about 1.7 decay times have passed, which
// leaves roughly exp(-5), under 1% of the peak, so the bell has all but rung out before its
// release. The FM ratio of 3.5 is not a whole number, which puts partials between the harmonics
// and makes the tone metallic. The synth scales FM by the envelope, so the tone also gets purer as
// it dies away.
Voice bell(float midi, float hold, float gain) {
    return {.wave = Wave::Sine,
            .hz = noteHz(midi),
            .hold = hold,
            .env = {0.002f, hold * 0.6f, 0.0f, 0.15f},
            .gain = gain,
            .fmRatio = 3.5f,
            .fmIndex = 1.6f};
}

// A voice of an effect and when it starts.
struct Hit {
    Voice voice;
    // Seconds from the start of the clip; hits that leave it out start at once.
    float atSec = 0.0f;
};

// A one-shot made of fixed voices, mixed in the table's order.
PcmClip oneShot(float seconds, std::span<const Hit> hits, float fadeOut) {
    // The length has to leave room for the latest start plus that voice's hold and release. In
    // cobweb the noise ends at 0.15 + 0.12 = 0.27 s and the twang at 0.05 + 0.05 + 0.15 = 0.25 s,
    // both inside its 0.38 s.
    Track t(seconds, 1);
    for (const Hit& h : hits) t.add(h.voice, h.atSec);
    return finish(t, fadeOut);
}

// The tone gliding up from 700 to 1500 Hz is the body of the sound; the noise lasts only 8 ms
// (hold plus release) and adds the click of contact.
PcmClip tap() {
    const Hit hits[] = {
        {.voice = {.hz = 700, .endHz = 1500, .hold = 0.02f, .env = {0.001f, 0.03f, 0, 0.05f}, .gain = 0.8f}},
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.004f,
                   .env = {0.0005f, 0.004f, 0, 0.004f},
                   .gain = 0.15f,
                   .lowpassHz = 6000}},
    };
    return oneShot(0.09f, hits, 0.01f);
}

// A rising major arpeggio of bells, closed by the octave of its first note, under a faint wash of
// noise.
PcmClip clear() {
    Track t(0.55f, 1);
    const float notes[] = {84, 88, 91, 96};
    // Starts are 50 ms apart, so the bells overlap into one chord. The last starts at 0.15 s and
    // ends 0.35 s later, at 0.5 s, just where the closing 50 ms fade begins.
    for (int i = 0; i < 4; ++i) t.add(bell(notes[i], 0.2f, 0.35f), i * 0.05f);
    const Voice shimmer{.wave = Wave::Noise,
                        .hold = 0.15f,
                        .env = {0.01f, 0.2f, 0, 0.15f},
                        .gain = 0.08f,
                        .lowpassHz = 9000,
                        .lowpassEndHz = 14000,
                        .seed = 5};
    t.add(shimmer, 0.02f);
    return finish(t, 0.05f);
}

// Crackle: a sharp burst, then glassy inharmonic partials ringing out.
PcmClip ice() {
    // Shared by the four partials. The hold is much shorter than the decay, so the level is still
    // about 0.62 when the release takes over, and the 0.25 s release makes the audible ring.
    const Envelope ring{0.001f, 0.12f, 0, 0.25f};
    // The second burst, 45 ms after the first, turns one crack into a crackle, and its own seed
    // keeps it from repeating the same noise. The partials lie at about 1.67, 2.30 and 2.99 times
    // the lowest, so they don't fuse into one clear pitch.
    const Hit hits[] = {
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.02f,
                   .env = {0.0005f, 0.03f, 0, 0.03f},
                   .gain = 0.6f,
                   .lowpassHz = 12000,
                   .lowpassEndHz = 3000,
                   .seed = 9}},
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.01f,
                   .env = {0.0005f, 0.02f, 0, 0.02f},
                   .gain = 0.4f,
                   .lowpassHz = 9000,
                   .seed = 10},
         .atSec = 0.045f},
        {.voice = {.hz = 2217, .hold = 0.02f, .env = ring, .gain = 0.12f}, .atSec = 0.01f},
        {.voice = {.hz = 3711, .hold = 0.02f, .env = ring, .gain = 0.12f}, .atSec = 0.01f},
        {.voice = {.hz = 5093, .hold = 0.02f, .env = ring, .gain = 0.12f}, .atSec = 0.01f},
        {.voice = {.hz = 6620, .hold = 0.02f, .env = ring, .gain = 0.12f}, .atSec = 0.01f},
    };
    return oneShot(0.45f, hits, 0.05f);
}

// A four-note fanfare whose last note is held over a chord. The run takes 0.36 s, and the pad and
// the noise start with that last note.
PcmClip levelWon() {
    Track t(1.45f, 1);
    const float up[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // The first three notes are short and steady. Only the fourth is held, and only it gets
        // vibrato, since a depth of 0 switches vibrato off in the synth.
        const Voice brass{.wave = Wave::Saw,
                          .hz = noteHz(up[i]),
                          .hold = i == 3 ? 0.7f : 0.1f,
                          .env = {0.01f, 0.3f, 0.5f, 0.25f},
                          .gain = 0.25f,
                          .vibratoHz = 5.5f,
                          .vibratoDepth = i == 3 ? 0.12f : 0,
                          .lowpassHz = 2600};
        t.add(brass, i * 0.12f);
        // A bell an octave above doubles each brass note and gives it a bright attack.
        t.add(bell(up[i] + 12, 0.25f, 0.2f), i * 0.12f);
    }
    for (float m : {72.0f, 76.0f, 79.0f}) {
        const Voice pad{.wave = Wave::Triangle,
                        .hz = noteHz(m),
                        .hold = 0.6f,
                        .env = {0.02f, 0.4f, 0.6f, 0.3f},
                        .gain = 0.18f};
        // 0.36 s is 3 * 0.12 s, the start of the fourth brass note. Change the spacing of the run
        // and this start, and that of the noise below, must move with it.
        t.add(pad, 0.36f);
    }
    const Voice air{.wave = Wave::Noise,
                    .hold = 0.5f,
                    .env = {0.05f, 0.5f, 0, 0.3f},
                    .gain = 0.05f,
                    .lowpassHz = 10000,
                    .seed = 3};
    t.add(air, 0.36f);
    return finish(t, 0.1f);
}

// A wood block: a low and a high knock, and a click.
PcmClip clock() {
    // With a hold of only 5 ms the knocks are nearly all release, so they stop dead like wood
    // instead of ringing.
    const Envelope knock{0.0008f, 0.025f, 0, 0.04f};
    const Hit hits[] = {
        {.voice = {.hz = 1800, .hold = 0.005f, .env = knock, .gain = 0.6f}},
        {.voice = {.hz = 2650, .hold = 0.005f, .env = knock, .gain = 0.3f}},
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.003f,
                   .env = {0.0005f, 0.004f, 0, 0.004f},
                   .gain = 0.2f,
                   .lowpassHz = 8000}},
    };
    return oneShot(0.12f, hits, 0.01f);
}

// A saw sweep with a sine an octave below it, then four bells climbing over its end.
PcmClip powerUp() {
    Track t(0.7f, 1);
    // Pitch and filter cutoff rise together: the tone climbs by a factor of 6 and the cutoff by a
    // factor of 10, so the sweep gets brighter as well as higher.
    const Voice sweep{.wave = Wave::Saw,
                      .hz = 220,
                      .endHz = 1320,
                      .hold = 0.45f,
                      .env = {0.02f, 0.4f, 0.6f, 0.2f},
                      .gain = 0.3f,
                      .vibratoHz = 9,
                      .vibratoDepth = 0.3f,
                      .lowpassHz = 600,
                      .lowpassEndHz = 6000};
    t.add(sweep, 0);
    // Copying the sweep keeps length, envelope and vibrato the same. Both ends are halved, so the
    // glide ratio is unchanged and the sine stays exactly an octave below all the way.
    Voice sub = sweep;
    sub.wave = Wave::Sine;
    sub.hz = 110;
    sub.endHz = 660;
    // A cutoff of 0 turns the filter off, and the copied end cutoff then has no effect.
    sub.lowpassHz = 0;
    t.add(sub, 0);
    // The bells climb in minor thirds, 86, 89, 92 and 95, starting 60 ms apart from 0.3 s on.
    for (int i = 0; i < 4; ++i) t.add(bell(86 + i * 3.0f, 0.08f, 0.12f), 0.3f + i * 0.06f);
    return finish(t, 0.08f);
}

// A rumble in two layers: noise that swells for 80 ms while its filter opens, and a tone sinking
// from 70 to 50 Hz. The tone's vibrato, 1.5 semitones at 14 times a second, is what makes it
// shudder.
PcmClip shake() {
    const Hit hits[] = {
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.25f,
                   .env = {0.08f, 0.3f, 0.3f, 0.15f},
                   .gain = 0.6f,
                   .lowpassHz = 400,
                   .lowpassEndHz = 1800,
                   .seed = 4}},
        {.voice = {.hz = 70,
                   .endHz = 50,
                   .hold = 0.3f,
                   .env = {0.03f, 0.3f, 0.4f, 0.15f},
                   .gain = 0.4f,
                   .vibratoHz = 14,
                   .vibratoDepth = 1.5f}},
    };
    return oneShot(0.5f, hits, 0.06f);
}

// A soft "bonk" for a tap of the wrong kind: two low, rounded notes stepping down.
PcmClip wrong() {
    // Each note slides down two semitones, and the second starts five semitones under the first.
    // It enters at 0.09 s while the first is still fading until 0.12 s, so there is no gap between
    // them.
    const Hit hits[] = {
        {.voice = {.wave = Wave::Triangle,
                   .hz = noteHz(57),
                   .endHz = noteHz(55),
                   .hold = 0.06f,
                   .env = {0.004f, 0.08f, 0.2f, 0.06f},
                   .gain = 0.6f,
                   .lowpassHz = 1400}},
        {.voice = {.wave = Wave::Triangle,
                   .hz = noteHz(52),
                   .endHz = noteHz(50),
                   .hold = 0.09f,
                   .env = {0.004f, 0.1f, 0.2f, 0.08f},
                   .gain = 0.6f,
                   .lowpassHz = 1200},
         .atSec = 0.09f},
    };
    return oneShot(0.32f, hits, 0.04f);
}

// Two square-wave notes a fourth apart, the second held, each doubled by a bell an octave up and
// followed by a little high noise.
PcmClip prize() {
    Track t(0.8f, 1);
    const float notes[] = {83, 88};
    for (int i = 0; i < 2; ++i) {
        const Voice coin{.wave = Wave::Square,
                         .hz = noteHz(notes[i]),
                         .hold = i == 0 ? 0.07f : 0.35f,
                         .env = {0.002f, 0.3f, 0.3f, 0.25f},
                         .gain = 0.22f,
                         .lowpassHz = 5000};
        t.add(coin, i * 0.08f);
        t.add(bell(notes[i] + 12, 0.2f, 0.15f), i * 0.08f);
    }
    const Voice sparkle{.wave = Wave::Noise,
                        .hold = 0.3f,
                        .env = {0.02f, 0.3f, 0, 0.2f},
                        .gain = 0.05f,
                        .lowpassHz = 12000,
                        .seed = 8};
    t.add(sparkle, 0.1f);
    return finish(t, 0.08f);
}

// A major chord rolled upwards in bells, 70 ms apart. The pad enters with the first bell an octave
// below it, with a slow attack so that the bells keep the front of the sound.
PcmClip success() {
    Track t(1.0f, 1);
    const float chord[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i) t.add(bell(chord[i], 0.5f, 0.25f), i * 0.07f);
    const Voice pad{.wave = Wave::Triangle,
                    .hz = noteHz(67),
                    .hold = 0.4f,
                    .env = {0.05f, 0.3f, 0.5f, 0.35f},
                    .gain = 0.2f};
    t.add(pad, 0);
    return finish(t, 0.1f);
}

// Four notes sinking by semitones, the last one held, wobbling and sliding down further.
PcmClip failure() {
    Track t(1.4f, 1);
    const float notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const Voice horn{.wave = Wave::Saw,
                         .hz = noteHz(notes[i]),
                         .endHz = i == 3 ? noteHz(62.5f) : 0,
                         .hold = i == 3 ? 0.55f : 0.16f,
                         .env = {0.02f, 0.2f, 0.7f, 0.12f},
                         .gain = 0.3f,
                         .vibratoHz = 6,
                         .vibratoDepth = i == 3 ? 0.35f : 0.05f,
                         .lowpassHz = 1200};
        t.add(horn, i * 0.22f);
        Voice body = horn;
        body.wave = Wave::Triangle;
        // Halving both frequencies puts the body an octave under the horn. For the steady notes
        // the end pitch is 0, and half of 0 still means no glide.
        body.hz *= 0.5f;
        body.endHz *= 0.5f;
        body.lowpassHz = 0;
        body.gain = 0.25f;
        t.add(body, i * 0.22f);
    }
    return finish(t, 0.12f);
}

// One triangle blip rising by a fifth, from 660 to 990 Hz. Hold and release together take 60 ms,
// so it is over before the closing 10 ms fade.
PcmClip menuButton() {
    const Hit hits[] = {
        {.voice = {.wave = Wave::Triangle,
                   .hz = 660,
                   .endHz = 990,
                   .hold = 0.02f,
                   .env = {0.001f, 0.03f, 0, 0.04f},
                   .gain = 0.7f}},
    };
    return oneShot(0.08f, hits, 0.01f);
}

// A squeak gliding down, then a poof.
PcmClip spiderDeath() {
    // The squeak lasts 0.3 + 0.15 = 0.45 s and the poof starts at 0.25 s, so the two overlap
    // instead of sounding like separate events. The poof's falling cutoff, 2500 to 400 Hz, makes
    // it dull as it fades.
    const Hit hits[] = {
        {.voice = {.wave = Wave::Triangle,
                   .hz = 1400,
                   .endHz = 260,
                   .hold = 0.3f,
                   .env = {0.005f, 0.3f, 0.5f, 0.15f},
                   .gain = 0.45f,
                   .vibratoHz = 18,
                   .vibratoDepth = 0.8f}},
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.08f,
                   .env = {0.002f, 0.12f, 0, 0.15f},
                   .gain = 0.4f,
                   .lowpassHz = 2500,
                   .lowpassEndHz = 400,
                   .seed = 12},
         .atSec = 0.25f},
    };
    return oneShot(0.55f, hits, 0.05f);
}

// Silk tearing and a twang.
PcmClip cobweb() {
    // The noise takes 80 ms to swell while its cutoff rises, which gives the rip instead of a
    // click. The twang comes in during that swell and sags by about three semitones.
    const Hit hits[] = {
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.15f,
                   .env = {0.08f, 0.15f, 0.2f, 0.12f},
                   .gain = 0.5f,
                   .lowpassHz = 1500,
                   .lowpassEndHz = 5000,
                   .seed = 14}},
        {.voice = {.wave = Wave::Triangle,
                   .hz = 392,
                   .endHz = 330,
                   .hold = 0.05f,
                   .env = {0.002f, 0.15f, 0, 0.15f},
                   .gain = 0.25f},
         .atSec = 0.05f},
    };
    return oneShot(0.38f, hits, 0.05f);
}

// A drawer's click, two bells and a shimmer.
PcmClip buy() {
    // The click comes first, then bells a fifth apart at 0.04 and 0.11 s. The shimmer starts with
    // the second bell and has its own seed, so it isn't a replay of the click's noise.
    const Hit hits[] = {
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.01f,
                   .env = {0.0005f, 0.02f, 0, 0.02f},
                   .gain = 0.5f,
                   .lowpassHz = 7000,
                   .seed = 21}},
        {.voice = bell(88, 0.25f, 0.3f), .atSec = 0.04f},
        {.voice = bell(95, 0.35f, 0.3f), .atSec = 0.11f},
        {.voice = {.wave = Wave::Noise,
                   .hold = 0.2f,
                   .env = {0.01f, 0.25f, 0, 0.2f},
                   .gain = 0.06f,
                   .lowpassHz = 12000,
                   .seed = 22},
         .atSec = 0.11f},
    };
    return oneShot(0.65f, hits, 0.08f);
}

// --- Music
// ------------------------------------------------------------------------------------------------------ Both
// loops are written as a chord per bar and patterns over them. Every note is mixed with wrap-around, so notes
// ringing past the end of the loop sound at its start and the loop joins without a seam.

struct Song {
    // Divides in beatSec, so it must not be zero.
    float bpm;
    std::vector<std::array<float, 4>> bars;  // chord tones per bar (MIDI), root first
};

// Converts between beats and the seconds that Track expects: 96 bpm gives 0.625 s and 120 bpm
// gives 0.5 s.
float beatSec(const Song& s) {
    return 60.0f / s.bpm;
}

// Layers a triangle and a slightly quieter sine at the same pitch. The sine strengthens the
// fundamental without adding overtones.
void bass(Track& t, float midi, float at, float hold, float gain) {
    const Voice b{.wave = Wave::Triangle,
                  .hz = noteHz(midi),
                  .hold = hold,
                  .env = {0.005f, 0.2f, 0.6f, 0.08f},
                  .gain = gain};
    t.add(b, at, true);
    Voice sub = b;
    sub.wave = Wave::Sine;
    sub.gain = gain * 0.8f;
    t.add(sub, at, true);
}

// A bell made softer: the whole-number FM ratio of 2 keeps its partials harmonic, and the lower
// index gives fewer of them. `length` is the hold in seconds, not beats.
void pluck(Track& t, float midi, float at, float gain, float pan, float length = 0.3f) {
    Voice p = bell(midi, length, gain);
    p.fmRatio = 2.0f;
    p.fmIndex = 1.0f;
    p.pan = pan;
    t.add(p, at, true);
}

// Plays tones 1 to 3 of the chord and leaves tone 0, the root, to the bass. The slow attack and
// release let neighbouring bars blend: in the menu loop a chord is held 2.25 s of a 2.5 s bar and
// fades for another 0.6 s, under the start of the next.
void pad(Track& t, const std::array<float, 4>& chord, float at, float hold, float gain) {
    for (int i = 1; i < 4; ++i) {
        const Voice v{.wave = Wave::Triangle,
                      .hz = noteHz(chord[i]),
                      .hold = hold,
                      .env = {0.4f, 1.0f, 0.7f, 0.6f},
                      .gain = gain,
                      .pan = (i - 2) * 0.5f,
                      .vibratoHz = 4.5f + i * 0.3f,
                      .vibratoDepth = 0.04f,
                      .lowpassHz = 1800};
        t.add(v, at, true);
    }
}

enum class Drum { Kick, Snare, Hat };

// Each hit starts its noise from a fixed seed, so equal drums sound identical at every hit and the
// loop stays reproducible.
void drum(Track& t, Drum kind, float at, float gain) {
    switch (kind) {
        case Drum::Kick:
            // The thump comes from the fast drop from 120 to 45 Hz, not from any noise.
            t.add({.hz = 120, .endHz = 45, .hold = 0.08f, .env = {0.002f, 0.15f, 0, 0.1f}, .gain = gain}, at,
                  true);
            break;
        case Drum::Snare:
            // A snare is two voices, noise for the rattle and a short tone for the drum skin, both
            // scaled from the one `gain` so their balance holds at any level.
            t.add({.wave = Wave::Noise,
                   .hold = 0.05f,
                   .env = {0.001f, 0.12f, 0, 0.1f},
                   .gain = gain * 0.6f,
                   .lowpassHz = 5000,
                   .lowpassEndHz = 2500,
                   .seed = 31},
                  at, true);
            t.add({.hz = 200,
                   .endHz = 160,
                   .hold = 0.03f,
                   .env = {0.001f, 0.06f, 0, 0.05f},
                   .gain = gain * 0.4f},
                  at, true);
            break;
        case Drum::Hat:  // or a shaker
            t.add({.wave = Wave::Noise,
                   .hold = 0.01f,
                   .env = {0.001f, 0.03f, 0, 0.03f},
                   .gain = gain,
                   .pan = 0.3f,
                   .lowpassHz = 14000,
                   .seed = 41},
                  at, true);
            break;
    }
}

// A note of a tune: its pitch (MIDI), its start and its length in beats.
struct Note {
    float midi;
    // Counted from the start of the tune or phrase, with 0 as the first beat.
    float beat;
    float beats;
};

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
    // Exactly a whole number of bars: 0.625 * 4 * 8 = 20 s. Wrapped notes land on the beat only
    // because of this.
    Track t(beat * 4 * song.bars.size(), 2);
    // Indices into the chord, not pitches: up and down over tones 1 to 3, one for each half beat.
    const int arp[8] = {1, 2, 3, 2, 1, 2, 3, 2};
    for (size_t b = 0; b < song.bars.size(); ++b) {
        const auto& ch = song.bars[b];
        const float bar = b * beat * 4;
        pad(t, ch, bar, beat * 3.6f, 0.07f);
        bass(t, ch[0], bar, beat * 1.6f, 0.22f);
        // The fifth, seven semitones above the root, answers more softly on the third beat.
        bass(t, ch[0] + 7, bar + beat * 2, beat * 1.6f, 0.16f);
        for (int i = 0; i < 8; ++i)
            pluck(t, ch[arp[i]] + 12, bar + i * beat * 0.5f, 0.1f, i % 2 ? 0.4f : -0.4f);
        drum(t, Drum::Hat, bar + beat * 1.5f, 0.05f);
        drum(t, Drum::Hat, bar + beat * 3.5f, 0.05f);
    }
    // The tune: (MIDI, start beat, length in beats), over the eight bars.
    const Note tune[] = {
        {76, 0, 1.5f}, {74, 1.5f, 0.5f}, {72, 2, 2},  {69, 4, 1.5f}, {72, 5.5f, 0.5f}, {76, 6, 2},
        {77, 8, 1.5f}, {76, 9.5f, 0.5f}, {72, 10, 2}, {74, 12, 3},   {79, 16, 1.5f},   {76, 17.5f, 0.5f},
        {72, 18, 2},   {72, 20, 1},      {74, 21, 1}, {76, 22, 2},   {77, 24, 1.5f},   {74, 25.5f, 0.5f},
        {72, 26, 2},   {71, 28, 1},      {74, 29, 3}};
    for (const auto& n : tune) {
        // Held for 90% of its written length, so a note is already releasing when the next begins
        // and repeated pitches stay distinct.
        Voice lead = bell(n.midi, n.beats * beat * 0.9f, 0.13f);
        lead.fmRatio = 1.0f;
        lead.fmIndex = 0.8f;
        // Replaces the bell's envelope, which would die away, with one that settles at 0.35, so
        // that long notes sing on and the vibrato can be heard.
        lead.env = {0.01f, 0.6f, 0.35f, 0.25f};
        lead.vibratoHz = 5;
        lead.vibratoDepth = 0.08f;
        lead.pan = 0.1f;
        t.add(lead, n.beat * beat, true);
    }
    // The echo runs before the loudness step, so its energy is counted. A delay of three quarters
    // of a beat falls between the half-beat plucks instead of covering them.
    t.echo(beat * 0.75f, 0.35f, 0.5f, true);
    // A window of 0 measures the whole loop, so one loud bar doesn't decide the level as it would
    // with a short window.
    t.normaliseLoudness(fromDb(kMusicLoudnessDb), kCeiling, 0.0f);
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
    // 0.5 * 4 * 12 = 24 s. The lead's three phrases of 16 beats fill the same 48 beats, so chords
    // and phrases have to change together.
    Track t(beat * 4 * song.bars.size(), 2);
    for (size_t b = 0; b < song.bars.size(); ++b) {
        const auto& ch = song.bars[b];
        const float bar = b * beat * 4;
        for (int i = 0; i < 8; ++i) {
            const float at = bar + i * beat * 0.5f;
            // Half-beat notes on the root, with every fourth one jumping up an octave.
            bass(t, ch[0] + ((i % 4 == 3) ? 12.0f : 0.0f), at, beat * 0.35f, 0.2f);
            drum(t, Drum::Hat, at, i % 2 ? 0.07f : 0.04f);
            if (i % 2 == 1) {  // off-beat chord stabs
                for (int k = 1; k < 4; ++k) pluck(t, ch[k] + 12, at, 0.07f, (k - 2) * 0.5f, 0.12f);
            }
        }
        for (int q = 0; q < 4; ++q)
            drum(t, q % 2 == 0 ? Drum::Kick : Drum::Snare, bar + q * beat, q % 2 == 0 ? 0.5f : 0.35f);
    }
    // A bouncy lead, one phrase per four bars, answered the third time.
    const Note phrase[] = {{72, 0, 0.5f}, {74, 0.5f, 0.5f}, {77, 1, 1},    {74, 2.5f, 0.5f},  {72, 3, 1},
                           {74, 4, 0.5f}, {76, 4.5f, 0.5f}, {79, 5, 1},    {76, 6.5f, 0.5f},  {74, 7, 1},
                           {71, 8, 0.5f}, {74, 8.5f, 0.5f}, {76, 9, 1.5f}, {79, 10.5f, 1.5f}, {81, 12, 1},
                           {79, 13, 1},   {76, 14, 2}};
    for (int rep = 0; rep < 3; ++rep) {
        for (const auto& n : phrase) {
            // The phrase's last bar falls on A minor, then on C, and the third time on G. Lowering
            // its three notes by two semitones there turns 81, 79, 76 into 79, 77, 74, which fits
            // G and leads back to the start.
            const float shift = (rep == 2 && n.beat >= 12) ? -2.0f : 0.0f;
            const Voice lead{.wave = Wave::Square,
                             .hz = noteHz(n.midi + shift),
                             .hold = n.beats * beat * 0.8f,
                             .env = {0.005f, 0.15f, 0.5f, 0.08f},
                             .gain = 0.07f,
                             .pan = -0.15f,
                             .vibratoHz = 6,
                             .vibratoDepth = 0.06f,
                             .lowpassHz = 2400};
            t.add(lead, (rep * 16 + n.beat) * beat, true);
            // A quiet bell an octave higher doubles the lead. It takes the same shift and start,
            // or the two would drift apart in the last bar.
            t.add(bell(n.midi + shift + 12, n.beats * beat * 0.5f, 0.04f), (rep * 16 + n.beat) * beat, true);
        }
    }
    t.echo(beat * 0.5f, 0.25f, 0.35f, true);
    t.normaliseLoudness(fromDb(kMusicLoudnessDb), kCeiling, 0.0f);
    return t.toClip();
}

// `make` builds the clip from nothing when called, so the table itself costs no synthesis.
struct ClipEntry {
    const char* name;
    PcmClip (*make)();
    bool music;
};

// The order here is the order of clipNames. Lookups take the first match, so names must be unique,
// and a new recipe can't be reached until it has a row here.
const ClipEntry kClips[] = {
    {"tap", tap, false},
    {"clear", clear, false},
    {"ice", ice, false},
    {"levelWon", levelWon, false},
    {"clock", clock, false},
    {"powerUp", powerUp, false},
    {"shake", shake, false},
    {"wrong", wrong, false},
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
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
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
    // An unknown name counts as not music, so false doesn't prove that an effect of that name
    // exists.
    return false;
}

// Overall RMS and peak come from one pass over all samples, the momentary value from a sliding
// window over frames. An empty clip keeps the defaults of -120 dB.
Loudness measureLoudness(const PcmClip& clip) {
    Loudness l;
    if (clip.samples.empty() || clip.channels <= 0) return l;
    // The logarithm of zero is minus infinity, so silence is reported as -120 dB.
    const auto db = [](double v) { return v > 0 ? 20.0 * std::log10(v) : -120.0; };
    double sum = 0, peak = 0;
    for (int16_t s : clip.samples) {
        const double v = s / 32768.0;
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
    }
    l.rmsDb = db(std::sqrt(sum / static_cast<double>(clip.samples.size())));
    l.peakDb = db(peak);
    const size_t ch = static_cast<size_t>(clip.channels), frames = clip.frames();
    // A twentieth of a second, 2205 frames at 44.1 kHz. A shorter clip is measured as one window
    // of its own length.
    const size_t w = std::min(frames, static_cast<size_t>(clip.sampleRate / 20));
    double win = 0, best = 0;
    for (size_t i = 0; i < frames; ++i) {
        // The window keeps a running sum of squares: each step adds the new frame and takes off
        // the one that falls out, so the cost doesn't grow with the window size.
        for (size_t c = 0; c < ch; ++c) win += std::pow(clip.samples[i * ch + c] / 32768.0, 2);
        if (i >= w)
            for (size_t c = 0; c < ch; ++c) win -= std::pow(clip.samples[(i - w) * ch + c] / 32768.0, 2);
        // Only full windows count. With 2205 frames the first is complete at i = 2204, and frame 0
        // drops out at i = 2205.
        if (i + 1 >= w) best = std::max(best, win);
    }
    l.momentaryDb = db(std::sqrt(std::max(0.0, best) / static_cast<double>(std::max<size_t>(1, w * ch))));
    return l;
}

// Runs the recipe in the caller's thread and hands over a new clip each time, so callers that play
// a sound often should keep the result.
PcmClip makeClip(std::string_view name) {
    for (const ClipEntry& e : kClips) {
        if (name == e.name) return e.make();
    }
    debuglog::write("makeClip: no sound named " + std::string(name));
    return {};
}

}  // namespace qm
