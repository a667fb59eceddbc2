#pragma once
// A recorded level: what a replay needs to play it again exactly, as a small versioned JSON file.
//
// A level is recorded from the load of the game scene to the frame that leaves it. Every frame of a recorded
// level is one tick: `kTickSec` of real time, exactly one fixed step of game time while the clock runs (none
// while it is paused), so the frame number since the load is the fixed-step number the input is stamped
// with. What else decides how the level goes is kept too: the seed the game generator was given at the load,
// the clocks as they stood (routines and delays are due at absolute game times), and the player's stocks and
// progress (power-ups to use, the ad counter).
//
// The file (one JSON object):
//   {"format":"quillmoor-replay","version":1,"level":"W-L","seed":"<16 hex>","ticks":L,
//    "clock":{"time":..,"unscaledTime":..,"fixedTime":..,"accumulator":..,"frameCount":..,"timeScale":..},
//    "player":{...stocks and flags..., "levels":[[w,l,status],...], "firstMeetings":["KEY",...]},
//    "events":[[tick,"down"|"drag"|"up",x,y,pointer] | [tick,"back"] | [tick,"focus",0|1], ...],
//    "checkpoints":[[tick,"<16 hex>"],...],   (the state hash every kCheckpointTicks ticks, as recorded)
//    "end":"<16 hex>",                          (the state hash at the end, as recorded)
//    "check":"<16 hex>"}                        (FNV-1a of the rest, compact: damage shows)
// Events are in the order they were given, ticks never going back, all before `ticks`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

inline constexpr std::string_view kFormat = "quillmoor-replay";
inline constexpr int kVersion = 1;
inline constexpr float kTickSec = 0.02f;
inline constexpr int kCheckpointTicks = 60;
// The longest a recorded level may last beyond its countdown (pauses, panels, extra time), in ticks.
inline constexpr int kMostExtraTicks = 15 * 60 * 50;
// A replay file larger than this is not read.
inline constexpr size_t kMostFileBytes = 4u << 20;

struct InputRecord {
    enum class Kind { Down, Drag, Up, Back, Focus };
    int tick = 0;
    Kind kind = Kind::Down;
    float x = 0.0f, y = 0.0f;  // canvas units (pointer events)
    int pointer = 0;           // pointer events
    bool focus = false;        // Focus: the window has it
    bool operator==(const InputRecord&) const = default;
};

struct ClockRecord {
    double time = 0.0, unscaledTime = 0.0, fixedTime = 0.0, accumulator = 0.0;
    long frameCount = 0;
    float timeScale = 1.0f;
    bool operator==(const ClockRecord&) const = default;
};

// The saved state's fields that play reads or changes, as they stood at the load.
struct PlayerRecord {
    bool muteMusic = false, muteSfx = false;
    int languageDetected = 1;
    int spinTickets = 1;
    int bombasDeColor = 0, bombasEnCruz = 0, toquesMagicos = 0, toquesHelados = 0;
    int adCoins = 0;
    int nextPromo = 0;
    bool guideCompleted = false;
    int gamesPlayed = 0;
    int worldCompleted = 0;
    bool ticketPrize = false;
    bool notFirstTime = false;
    bool gameFinished = false;  // the program-wide "level over" flag, as the last level left it
    struct LevelEntry {
        int world = 0, level = 0, status = 0;
        bool operator==(const LevelEntry&) const = default;
    };
    std::vector<LevelEntry> levels;  // catalogue levels whose status is not the not-completed one
    // The first-meeting cards met (kept beside the save, content/guide/first_meetings.h); none in a file
    // recorded before the cards, which replays as all met.
    std::optional<std::vector<std::string>> firstMeetings;
    bool operator==(const PlayerRecord&) const = default;
};

struct Checkpoint {
    int tick = 0;  // ticks played when it was taken
    uint64_t hash = 0;
    bool operator==(const Checkpoint&) const = default;
};

struct Recording {
    int world = 0, level = 0;
    uint64_t seed = 0;
    int ticks = 0;
    ClockRecord clock;
    PlayerRecord player;
    std::vector<InputRecord> events;
    std::vector<Checkpoint> checkpoints;
    std::optional<uint64_t> endHash;
    bool operator==(const Recording&) const = default;
};

std::string toText(const Recording& r);
// Reads a recording, checking its shape: damage (the check value), a file cut short, another format or
// version, missing or mistyped fields, events out of order or outside the recording. False with the reason.
// Never throws. What depends on the catalogue (the level exists, the length fits it) is checked by the
// player.
bool fromText(std::string_view text, Recording& out, std::string& error);

bool readFile(const std::string& path, Recording& out, std::string& error);
// Written whole to a temporary name, then renamed over `path`.
bool writeFile(const std::string& path, const Recording& r, std::string& error);

std::string hex(uint64_t v);
// The same JSON object with its check value worked out again (a tool's or a test's edit made valid); the
// text unchanged when it is not a JSON object.
std::string resign(std::string_view text);

}  // namespace replay
