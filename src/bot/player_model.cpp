#include "bot/player_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bot {

namespace {

// The typical player. Each figure with where it comes from:
constexpr PlayerProfile kTypical{
    .name = "typical",
    .person = true,
    // Hick (1952), "On the rate of gain of information", QJEP 4, and Hyman (1953), "Stimulus information as a
    // determinant of reaction time", JEP 45: choice time rises about 0.15 s per bit of the choice; the
    // intercept is a simple reaction time, about 0.2 s (Card, Moran & Newell 1983, The Psychology of
    // Human-Computer Interaction: perceptual + cognitive + motor cycle, 100 + 70 + 70 ms).
    .choiceA = 0.2f,
    .choiceB = 0.15f,
    // Wolfe (1998), "What can 1 million trials tell us about visual search?", Psychological Science 9:
    // inefficient (conjunction) search costs about 20-30 ms per item when the target is there; a
    // self-terminating serial search looks at half the items on average (Treisman & Gelade 1980, "A
    // feature-integration theory of attention", Cognitive Psychology 12).
    .searchPerItem = 0.025f,
    .searchShare = 0.5f,
    // Fitts (1954), "The information capacity of the human motor system...", JEP 47, in MacKenzie's (1992)
    // Shannon form a + b log2(D/W + 1); for a finger on a touch screen the slope is about 0.15 s/bit
    // (throughput near 7 bits/s: MacKenzie 2015, "Fitts' throughput and the remarkable case of touch-based
    // target selection", HCII), with an intercept of about 0.1 s.
    .moveA = 0.1f,
    .moveB = 0.15f,
    .screenCm = 15.0f,
    // Response times are skewed to the right and fit a log-normal well (Luce 1986, Response Times); a spread
    // of 0.3 in log units is in the range such fits give for choice tasks.
    .noiseSigma = 0.3f,
    // Parhi, Karlson & Bederson (2006), "Target size study for one-handed thumb use on small touchscreen
    // devices", MobileHCI: a few per cent of taps miss a 9.6 mm target; misses grow as targets shrink
    // (Henze, Rukzio & Boll 2011, "100,000,000 taps", MobileHCI). The growth with the target's speed (the
    // rows rise) is our own calibration: twice the misses at 2 cm/s.
    .missBase = 0.03f,
    .missRefCm = 0.96f,
    .missRefCmPerSec = 2.0f,
    // Our own calibration, of the order of the slips above: one chain in twenty begun on a kind that cannot
    // be finished, and one in five begun on whatever is there rather than on a goal.
    .badStartRate = 0.05f,
    .goalFocus = 0.8f,
    // Simon (1956), "Rational choice and the structure of the environment", Psychological Review 63: people
    // satisfice, taking the first option that is good enough.
    .firstGoodTriple = true,
};

// Card, Moran & Newell (1983) give a "Slowman" and a "Fastman" around their typical user, the cycle times
// ranging from about half to about twice the typical ones; the novice is taken at 1.5 times the typical
// times with twice the slips, the expert at 0.7 times with half of them and the best pick of tiles.
constexpr PlayerProfile scaled(PlayerProfile p, std::string_view name, float time, float slips, float goalFocus,
                               bool firstGoodTriple) {
    p.name = name;
    p.choiceA *= time;
    p.choiceB *= time;
    p.searchPerItem *= time;
    p.moveA *= time;
    p.moveB *= time;
    p.missBase *= slips;
    p.badStartRate *= slips;
    p.goalFocus = goalFocus;
    p.firstGoodTriple = firstGoodTriple;
    return p;
}

constexpr PlayerProfile kMachine{.name = "machine"};

const std::array<PlayerProfile, 4> kProfiles = {
    scaled(kTypical, "novice", 1.5f, 2.0f, 0.6f, true),
    kTypical,
    scaled(kTypical, "expert", 0.7f, 0.5f, 0.95f, false),
    kMachine,
};

}  // namespace

std::optional<PlayerProfile> playerProfile(std::string_view name) {
    for (const PlayerProfile& p : kProfiles)
        if (p.name == name) return p;
    return std::nullopt;
}

const PlayerProfile& machineProfile() {
    return kProfiles.back();
}

std::string playerProfileNames() {
    std::string names;
    for (const PlayerProfile& p : kProfiles) {
        if (!names.empty()) names += ", ";
        names += p.name;
    }
    return names;
}

PlayerModel::PlayerModel(const PlayerProfile& profile, uint64_t seed)
    : profile_(profile), rng_(seed * 0xD1B54A32D192ED03ULL + 11) {}

double PlayerModel::tapSeconds(bool firstOfChain, int kinds, int tilesInView, float distanceCanvas,
                               float widthCanvas, float canvasHeight) {
    const PlayerProfile& p = profile_;
    const double cmPerCanvas = p.screenCm / std::max(1.0f, canvasHeight);
    const double d = distanceCanvas * cmPerCanvas, w = std::max(0.05, widthCanvas * cmPerCanvas);
    double t = p.moveA + p.moveB * std::log2(d / w + 1.0);
    if (firstOfChain) {
        t += p.choiceA + p.choiceB * std::log2(std::max(1, kinds) + 1.0);
        t += p.searchPerItem * p.searchShare * std::max(0, tilesInView);
    }
    if (p.noiseSigma > 0.0f) {
        std::normal_distribution<double> n(-0.5 * p.noiseSigma * p.noiseSigma, p.noiseSigma);
        t *= std::exp(n(rng_));
    }
    return t;
}

float PlayerModel::missChance(float widthCanvas, float speedCanvasPerSec, float canvasHeight) const {
    const PlayerProfile& p = profile_;
    const float cmPerCanvas = p.screenCm / std::max(1.0f, canvasHeight);
    const float w = std::max(0.05f, widthCanvas * cmPerCanvas), v = std::fabs(speedCanvasPerSec) * cmPerCanvas;
    return std::clamp(p.missBase * (p.missRefCm / w) * (1.0f + v / p.missRefCmPerSec), 0.0f, 0.5f);
}

bool PlayerModel::misses(float widthCanvas, float speedCanvasPerSec, float canvasHeight) {
    return chance(missChance(widthCanvas, speedCanvasPerSec, canvasHeight));
}

bool PlayerModel::chance(double p) {
    if (p <= 0.0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
}

}  // namespace bot
