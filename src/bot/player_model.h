#pragma once
// How long a person takes for each tap, and how often they get it wrong: the player models of the bot.
//
// "machine" is the bot's own pace (a tap every 0.3 s plus up to 0.1 s, never a wrong tile, no time spent
// looking): the default, so the runs and replays made with it stay as they were. The three people (novice,
// typical, expert) spend, for each tap, the sum of
//   - a choice time on the first tap of a chain, growing with the kinds of tile on the board (Hick-Hyman:
//     a + b * log2(kinds + 1));
//   - a search time on the first tap of a chain, a serial search over about half of the tiles in view;
//   - a movement time from the last tap's point to the target (Fitts: a + b * log2(D / W + 1)), D and W
//     measured on a reference phone screen 15 cm high;
// all of it times a log-normal noise. They also make mistakes: a tap that lands beside its target (more often
// on small and moving targets), a chain started on a kind they then cannot finish, the first good triple
// taken rather than the best, and goals served only part of the time.
//
// Every figure of the three profiles is in one table (player_model.cpp), each with where it comes from.
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace bot {

struct PlayerProfile {
    std::string_view name;
    bool person = false;  // false: the machine pace below, and none of the rest
    // The machine's pace.
    float tapIntervalSec = 0.3f;
    float hesitationSec = 0.1f;

    // Choice (Hick-Hyman), first tap of a chain: choiceA + choiceB * log2(kinds + 1).
    float choiceA = 0.0f;
    float choiceB = 0.0f;
    // Serial search, first tap of a chain: searchPerItem * (tiles in view) * searchShare.
    float searchPerItem = 0.0f;
    float searchShare = 0.5f;
    // Movement (Fitts, Shannon form): moveA + moveB * log2(D / W + 1), on a screen screenCm high.
    float moveA = 0.0f;
    float moveB = 0.0f;
    float screenCm = 15.0f;
    // Log-normal noise on each tap's time: the time is multiplied by exp(N(0, noiseSigma)), mean-corrected.
    float noiseSigma = 0.0f;

    // A tap lands on a neighbour with probability missBase * (missRefCm / W) * (1 + speed / missRefCmPerSec),
    // W the target's width and speed how fast it moves on the screen.
    float missBase = 0.0f;
    float missRefCm = 0.96f;
    float missRefCmPerSec = 2.0f;
    // A new chain is begun on a kind that has too few tiles in reach to finish.
    float badStartRate = 0.0f;
    // A new chain serves a goal (when one can be served) with this probability; otherwise any kind.
    float goalFocus = 1.0f;
    // True: the tiles nearest the last tap, the first kind found; false: the machine's best pick.
    bool firstGoodTriple = false;
};

// The profiles by name: "novice", "typical", "expert", "machine". None for another name.
std::optional<PlayerProfile> playerProfile(std::string_view name);
const PlayerProfile& machineProfile();
// "novice, typical, expert, machine": for the usage line.
std::string playerProfileNames();

// The time model of one person: draws each tap's time and whether it misses.
class PlayerModel {
  public:
    PlayerModel(const PlayerProfile& profile, uint64_t seed);
    const PlayerProfile& profile() const { return profile_; }

    // Seconds for the next tap. `firstOfChain`: a new chain begins (choice and search are paid);
    // `kinds` the kinds of tile in view, `tilesInView` how many; `distanceCanvas` from the last tap's point,
    // `widthCanvas` the target's width, both in canvas units of a screen `canvasHeight` high.
    double tapSeconds(bool firstOfChain, int kinds, int tilesInView, float distanceCanvas, float widthCanvas,
                      float canvasHeight);
    // Whether this tap lands beside its target: `widthCanvas` the target's width, `speedCanvasPerSec` how
    // fast it moves on the screen.
    bool misses(float widthCanvas, float speedCanvasPerSec, float canvasHeight);
    float missChance(float widthCanvas, float speedCanvasPerSec, float canvasHeight) const;
    // True with probability p.
    bool chance(double p);
    std::mt19937_64& rng() { return rng_; }

  private:
    PlayerProfile profile_;
    std::mt19937_64 rng_;
};

}  // namespace bot
