/*
 * Renders voices into a float buffer and shapes the result. A Track starts silent; add mixes
 * oscillator, FM, filter and envelope into it, echo and the level and fade steps then rework the
 * whole buffer in place, and toClip makes 16-bit samples. The mix may go beyond full scale on the
 * way, so the level has to be set before toClip, which simply clips. Stereo samples are
 * interleaved, left first.
 */
#include "content/sound/synth.h"

#include <algorithm>
#include <cmath>

namespace qm::synth {
namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// Equal temperament around note 69 = 440 Hz: 81 gives 880 Hz, 57 gives 220 Hz, and fractions lie
// in between.
float noteHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// A linear attack to 1, an exponential fall towards `sustain`, then a release from hold onwards.
float Envelope::at(float t, float hold) const {
    if (t < 0) return 0;
    auto level = [&](float u) {
        // The floor of 1e-5 here and below keeps zero times from dividing by zero.
        if (u < attack) return u / std::max(attack, 1e-5f);
        const float d = (u - attack) / std::max(decay, 1e-5f);
        // After one decay time exp(-3) is left, so about 95% of the way to the sustain level is
        // done.
        return sustain + (1 - sustain) * std::exp(-3.0f * d);
    };
    if (t < hold) return level(t);
    const float r = (t - hold) / std::max(release, 1e-5f);
    if (r >= 1) return 0;
    // The release starts from the level reached at `hold`, even in mid-attack, so there is no
    // jump. Squaring makes it drop fast at first: halfway through, a quarter is left.
    return level(hold) * (1 - r) * (1 - r);
}

Track::Track(float seconds, int channels)
    : channels_(channels),
      data_(static_cast<size_t>(std::lround(seconds * kRate)) * static_cast<size_t>(channels), 0.0f) {}

namespace {

// Sine by table lookup with linear interpolation: far cheaper than std::sin and clean to about -100 dB.
constexpr int kTableSize = 4096;
const float* sineTable() {
    // Never freed: worker threads may still be making music while the program's statics are torn down.
    static const std::vector<float>& table = *new std::vector<float>([] {
        // One entry more than the table size, so interpolation can read t[i + 1] in the last cell.
        std::vector<float> t(kTableSize + 1);
        for (int i = 0; i <= kTableSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
        return t;
    }());
    return table.data();
}

// `frac` in [0, 1).
inline float sineAt(float frac) {
    const float x = frac * kTableSize;
    // wrap01 can round a tiny negative input up to exactly 1.0; the clamp then reads the end of
    // the last cell and stays inside the table.
    const int i = std::min(static_cast<int>(x), kTableSize - 1);
    const float* t = sineTable();
    return t[i] + (t[i + 1] - t[i]) * (x - static_cast<float>(i));
}

// Floor, not truncation, so negative phases wrap too: -0.25 becomes 0.75.
inline float wrap01(float x) {
    return x - std::floor(x);
}

}  // namespace

void Track::add(const Voice& v, float startSec, bool wrap) {
    const size_t n = frames();
    // An empty track would also make the wrap-around below divide by zero.
    if (n == 0) return;
    const float len = v.env.length(v.hold);
    const size_t count = static_cast<size_t>(len * kRate);
    const long start = std::lround(startSec * kRate);
    // Equal-power panning: centre gives 0.707 on both sides, -1 gives all left. `pan` must stay
    // within -1 to 1, or a square root turns negative. Mono ignores it.
    const float gl = channels_ == 2 ? v.gain * std::sqrt(0.5f * (1 - v.pan)) : v.gain;
    const float gr = channels_ == 2 ? v.gain * std::sqrt(0.5f * (1 + v.pan)) : v.gain;
    // Phases in cycles, kept in [0, 1) so no sample needs a floor.
    float phase = 0, modPhase = 0;
    float lp = 0;
    // Scrambles the seed so that even seed 0 gives a non-zero state; xorshift could never leave
    // zero. Equal seeds give equal noise.
    uint32_t noise = v.seed * 747796405U + 2891336453U;
    // The glide is even in semitones, not in hertz: from 220 to 1320 Hz the midpoint is about 539
    // Hz. It needs a positive starting pitch.
    const float glideRate = (v.endHz > 0 && len > 0) ? std::log(v.endHz / v.hz) / len : 0.0f;
    const float cutRate = (v.lowpassEndHz > 0 && v.lowpassHz > 0 && len > 0)
                              ? std::log(v.lowpassEndHz / v.lowpassHz) / len
                              : 0.0f;
    // Envelope, pitch and filter move at a control rate of one value per block; the envelope is interpolated
    // across the block so fast attacks stay smooth.
    constexpr size_t kBlock = 32;
    for (size_t b0 = 0; b0 < count; b0 += kBlock) {
        const size_t b1 = std::min(count, b0 + kBlock);
        const float t0 = static_cast<float>(b0) / kRate, t1 = static_cast<float>(b1) / kRate;
        const float e0 = v.env.at(t0, v.hold), e1 = v.env.at(t1, v.hold);
        const float tm = 0.5f * (t0 + t1);
        float hz = v.hz * (glideRate != 0 ? std::exp(glideRate * tm) : 1.0f);
        if (v.vibratoDepth > 0) {
            hz *= std::pow(2.0f,
                           v.vibratoDepth / 12.0f * std::sin(static_cast<float>(kTwoPi) * v.vibratoHz * tm));
        }
        // Below half a cycle per sample the pitch stays under the Nyquist limit, and one
        // subtraction is enough to wrap the phase.
        const float step = std::min(hz / kRate, 0.49f);
        const float modStep = wrap01(step * v.fmRatio);
        // fmIndex is in radians while phases are in cycles: an index of 1.6 swings the phase by
        // about 0.25 cycle.
        const float fmDepth = v.fmIndex / static_cast<float>(kTwoPi);
        float lpA = 0;
        if (v.lowpassHz > 0) {
            const float cut = v.lowpassHz * (cutRate != 0 ? std::exp(cutRate * tm) : 1.0f);
            // Coefficient of a one-pole low-pass. It is above 0 whenever a cutoff is set, so it
            // also serves as the filter's on switch below.
            lpA = 1.0f - std::exp(-static_cast<float>(kTwoPi) * std::min(cut, 20000.0f) / kRate);
        }
        const float de = (e1 - e0) / static_cast<float>(b1 - b0);
        float e = e0;
        for (size_t i = b0; i < b1; ++i, e += de) {
            long idx = start + static_cast<long>(i);
            if (idx >= static_cast<long>(n)) {
                // Later samples lie even further past the end, so the rest of the voice can be
                // dropped.
                if (!wrap) return;
                idx %= static_cast<long>(n);
            }
            float ph = phase;
            if (v.fmRatio > 0) {
                modPhase += modStep;
                if (modPhase >= 1.0f) modPhase -= 1.0f;
                // Scaling by the envelope makes the tone brightest at its loudest and purer as it
                // fades.
                ph = wrap01(ph + fmDepth * e * sineAt(modPhase));
            }
            float s;
            switch (v.wave) {
                case Wave::Sine:
                    s = sineAt(ph);
                    break;
                case Wave::Triangle:
                    s = ph < 0.5f ? 4 * ph - 1 : 3 - 4 * ph;
                    break;
                case Wave::Square:
                    s = ph < 0.5f ? 0.8f : -0.8f;
                    break;
                case Wave::Saw:
                    s = 2 * ph - 1;
                    break;
                default:
                    // The xorshift state runs on across blocks; its low 16 bits are mapped to -1
                    // to 1.
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    s = (noise & 0xffff) / 32767.5f - 1.0f;
                    break;
            }
            phase += step;
            if (phase >= 1.0f) phase -= 1.0f;
            if (lpA > 0) {
                lp += lpA * (s - lp);
                s = lp;
            }
            s *= e;
            // Samples before the track's start are computed but not mixed, so phase, filter and
            // noise are right when the voice comes in.
            if (idx < 0) continue;
            if (channels_ == 2) {
                data_[static_cast<size_t>(idx) * 2] += s * gl;
                data_[static_cast<size_t>(idx) * 2 + 1] += s * gr;
            } else {
                data_[static_cast<size_t>(idx)] += s * gl;
            }
        }
    }
}

void Track::echo(float delaySec, float feedback, float mix, bool wrap) {
    const size_t n = frames();
    const size_t d = static_cast<size_t>(delaySec * kRate);
    // A delay of nothing, or of the whole track or more, leaves the track unchanged.
    if (d == 0 || d >= n) return;
    const std::vector<float> dry = data_;
    std::vector<float> wet(data_.size(), 0.0f);
    // Around a loop the echo has no start: go round a few times so the wet signal settles.
    const int passes = wrap ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            for (int ch = 0; ch < channels_; ++ch) {
                // Ping-pong between the channels of a stereo track.
                const int src = channels_ == 2 ? 1 - ch : ch;
                float prev = 0;
                if (i >= d) {
                    prev = wet[(i - d) * channels_ + src] + dry[(i - d) * channels_ + src];
                } else if (wrap) {
                    const size_t j = i + n - d;
                    prev = wet[j * channels_ + src] + dry[j * channels_ + src];
                }
                // Wet holds only echoes. With feedback 0.35 and mix 0.5 the first repeat is heard
                // at 0.175 of the dry level, the next at about 0.061.
                wet[i * channels_ + ch] = feedback * prev;
            }
        }
    }
    for (size_t i = 0; i < data_.size(); ++i) data_[i] = dry[i] + mix * wet[i];
}

// Plain scaling to a given peak, without limiting; a silent track is left alone.
void Track::normalise(float peak) {
    float m = 0;
    for (float s : data_) m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    const float k = peak / m;
    for (float& s : data_) s *= k;
}

namespace {

float windowRms(const std::vector<float>& d, int channels, float windowSec) {
    const size_t frames = d.size() / static_cast<size_t>(channels);
    if (frames == 0) return 0.0f;
    if (windowSec <= 0.0f) {
        double sum = 0;
        for (float s : d) sum += static_cast<double>(s) * s;
        return static_cast<float>(std::sqrt(sum / static_cast<double>(d.size())));
    }
    // At least one frame and at most the whole track, so the loop below always completes a window.
    const size_t w = std::min(frames, std::max<size_t>(1, static_cast<size_t>(windowSec * kRate)));
    // Doubles, because rounding errors of the running add and subtract would pile up over a long
    // track.
    double sum = 0, best = 0;
    const size_t ch = static_cast<size_t>(channels);
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < ch; ++c) sum += static_cast<double>(d[i * ch + c]) * d[i * ch + c];
        if (i >= w)
            for (size_t c = 0; c < ch; ++c)
                sum -= static_cast<double>(d[(i - w) * ch + c]) * d[(i - w) * ch + c];
        if (i + 1 >= w) best = std::max(best, sum);
    }
    return static_cast<float>(std::sqrt(std::max(0.0, best) / static_cast<double>(w * ch)));
}

}  // namespace

void Track::normaliseLoudness(float targetRms, float ceiling, float windowSec) {
    // Twice: the limiter takes a little loudness off a spiky sound, which the second pass gives back.
    for (int pass = 0; pass < 2; ++pass) {
        const float now = windowRms(data_, channels_, windowSec);
        if (now <= 0) return;
        const float k = targetRms / now;
        // Samples up to 60% of the ceiling are only scaled; above that tanh bends them so they
        // never pass it. With a ceiling of 0.891 the knee is 0.535, and a scaled sample of 0.891
        // comes out near 0.806.
        const float knee = ceiling * 0.6f, room = ceiling - knee;
        for (float& s : data_) {
            const float x = s * k, a = std::fabs(x);
            s = a <= knee ? x : std::copysign(knee + room * std::tanh((a - knee) / room), x);
        }
    }
}

void Track::fade(float inSec, float outSec) {
    const size_t n = frames();
    const size_t fi = std::min(n, static_cast<size_t>(inSec * kRate));
    const size_t fo = std::min(n, static_cast<size_t>(outSec * kRate));
    for (size_t i = 0; i < n; ++i) {
        float g = 1;
        if (i < fi) g = static_cast<float>(i) / fi;
        // The last frame gets gain 0. Where the two fades overlap in a short track the smaller
        // gain wins, and a fade of zero frames never reaches its division.
        if (i >= n - fo) g = std::min(g, static_cast<float>(n - 1 - i) / fo);
        for (int ch = 0; ch < channels_; ++ch) data_[i * channels_ + ch] *= g;
    }
}

PcmClip Track::toClip() const {
    PcmClip clip;
    clip.sampleRate = kRate;
    clip.channels = channels_;
    clip.samples.reserve(data_.size());
    for (float s : data_) {
        // Clamping first keeps the conversion from overflowing 16 bits. The scale is symmetric, so
        // -1 becomes -32767.
        clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    }
    return clip;
}

}  // namespace qm::synth
