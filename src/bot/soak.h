#pragma once
// The soak: a long run of the whole game in one process, played by the campaign player (campaign.h) through
// the real screens, that checks after every level that nothing drifts.
//
// Around the campaign's own way (map, level, end panel, the menu's errands) it sometimes goes back to the
// main menu from the map, sometimes reloads the saved state from its file as a restart would, and sometimes
// hands the player a power-up (a stock of one kind, so the level's bar offers it). With the game's ad
// network plugged in (the packaged clip, no network access) it sometimes goes to the main menu to watch its
// ticket video, to the end (paid: a ticket and 10 coins) or closed early (nothing paid), and sometimes to
// spin the prize wheel once (handed a ticket when it holds none), its prize checked against the stocks; the
// video the game puts up at every fifth level start is watched to its end. Everything is done through the
// screens, and a seed gives the same run: the network's clip is waited for while it is prepared (campaign.h).
//
// Checked after each level (a failure is one JSON line {"invariant":...} and counts):
//  - after a won level (the game saves at the completion), a paid video and a spin: the save file loads back
//    equal to memory;
//  - a video the soak watched paid what it should (finished: one ticket and 10 coins more; skipped:
//    nothing), and no video failed; a spin spent one ticket and added to the stocks the prize its panel
//    shows; a video or spin turn that was decided was taken;
//  - stocks, coins and tickets not negative nor absurd, every level status in -1..3;
//  - no NaN or infinity in any body's place or velocity;
//  - objects, bodies, sounds, routines and bus observers back to their counts at the same point of the
//    previous level (each scene load, keyed by scene and level, against the last load with the same key);
//  - the resident memory (from /proc/self/statm) read every 10 levels.
// It ends with key: value lines: levels, invariant_failures, the turns taken (videos watched to the end,
// videos_skipped, level_videos: those the game put up, spins), rss_slope_kib_per_level (least squares over
// the readings after the first 50 levels), rss_final_over_level50, and the readings it used.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bot {

struct SoakTurns {
    double menuChance = 0.1;     // on the map after a level: back to the main menu first
    double reloadChance = 0.05;  // at a map load: the saved state loaded again from its file
    double powerUpChance = 0.1;  // at a map load: one power-up of a random kind given to the player
    double videoChance = 0.08;   // after a level: to the main menu to watch its ticket video
    double skipChance = 0.25;    // of those videos, the share closed before their end
    double spinChance = 0.08;    // after a level: to the main menu to spin the prize wheel once
};

struct SoakOptions {
    int levels = 200;
    uint64_t seed = 1;
    SoakTurns turns;
};

// Plays the soak on `dataFolder`. Lines go to `out`. Returns 0 when every level was played and no invariant
// failed, 1 when some failed or the campaign got stuck, 2 when the game could not start (`error` says why).
int playSoak(const std::string& dataFolder, const SoakOptions& options,
             const std::function<void(const std::string&)>& out, std::string& error);

// Least-squares slope of y over x (0 with fewer than two points).
double leastSquaresSlope(const std::vector<std::pair<double, double>>& points);

}  // namespace bot
