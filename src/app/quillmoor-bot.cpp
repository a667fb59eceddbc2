// The level bot: plays levels headless through the taps a player makes and reports how each went.
//
//   quillmoor-bot --level W-L [--seed N] [--interval SEC] [--powerups [--stock N]]
//   quillmoor-bot --world W [--seed N] [--seeds K] [--interval SEC] [--report] [--powerups [--stock N]]
//   quillmoor-bot --level W-L --shot FILE.png [--shot-at SEC] [--idle]
//   quillmoor-bot --campaign [--levels N] [--seed S] [--data DIR] [--interval SEC] [--spend] [--powerups]
//                 [--input pointer|keys|pad]
//
// One JSON line per level played:
// {"level":"W-L","seed":N,"won":...,"stars":...,"timeLeft":...,"simSeconds":...}.
// --world plays levels 1 to 30 of the world (each with seeds N to N+K-1) and ends with a summary line.
// --report prints, in place of those lines, one table for the level designer: per level the win rate, the
// median stars, the median time left and the taps per second over its seeds (with --level too, on K seeds).
// --interval is the shortest wait between two taps (default 0.3 s of game time). Exit status: 0 played,
// 1 a level could not be played, 2 bad arguments.
// --player novice|typical|expert|machine (with --level, --world, --report and --campaign) plays as that
// player model (bot/player_model.h): a person's time for each tap and their slips; machine, the default, is
// the bot's own pace above. Each level line and report row carries meanTapSec (the mean time between two
// taps) and missTaps (taps beside their target).
// --shot saves a picture of the screen (1280 x 720) three seconds after the level ended, or --shot-at SEC
// seconds after it opened; --idle plays no tap at all (so the level runs out into its game-over panel).
// --powerups plays with the power-up bar too (bot/power_choice.h): bombs and touches when the stock
// allows and the board calls for them, pressed and aimed with taps like the rest. Each level's line then
// ends with the power-ups used: ...,"powerUps":{"colorBomb":N,"crossBomb":N,"magicTouch":N,"freezeTouch":N}}
// (the campaign's level lines too). Every level of --level and --world is played on a fresh saved state, so
// the stocks are a first play's (the free first units of 1-2, 1-3 and 1-4) unless --stock N starts each
// level with N of every power-up (the bar still offers only the ones unlocked there).
//
// --campaign plays the whole game from the main menu as a player would, only by tapping buttons and tiles on
// the screen (see bot/campaign.h), on the data folder DIR (made when missing; a fresh temporary one
// without --data), so that a second run goes on where the first stopped. It prints one JSON line per scene
// load, per level played and per panel the menu hands out, and a summary read from the saved state:
// {"summary":true,"levelsPlayed":N,"totalStars":S,"spinTickets":T,"adCoins":C,"plays":N,"firstTryWins":N,
// "finalsWon":N,"stuckAtGate":N} (plays: the level plays, as levelsPlayed; firstTryWins: levels won on their
// first try; finalsWon: final levels won; stuckAtGate: the most replays spent waiting at one final's gate).
// It stops after N level plays (by default once the catalogue's last level is won; with --worlds W once the
// final level of world W is won); stuck on a screen (no button it knows ready
// for 30 simulated seconds) it prints {"error":"stuck","scene":...} and exits with 1. With --spend it also
// watches the videos the game offers, each to its end (the menu's ticket video once a visit and any the game
// puts up, each reported as {"video":REWARD,"result":"finished"}, REWARD the reward's notification name),
// spins the prize wheel while it holds a ticket and buys in the shop while it has 20 coins, printing
// {"spin":true,"prize":"TAG"} and {"purchase":"STOCK","adCoins":N}.
//
// --input keys or pad (with --campaign): every tap is made with the keyboard's or a gamepad's keys instead of
// the pointer, as SDL events through the game's own key handling (bot/key_player.h); the lines are the
// pointer run's, and a line on standard error counts the keys, the taps and the pointer events (0).
//
// --campaign --soak N plays N levels in one process through the screens and checks after each that nothing
// drifts (bot/soak.h); it ends with key: value lines (levels, invariant_failures,
// rss_slope_kib_per_level, rss_final_over_level50). Exit status 1 when an invariant failed.
//
// --record FILE (with --level) records the level the bot plays into FILE, in replay ticks (0.02 s frames).
// --replay FILE (may be given several times: all are played in one process, one after the other) plays a
// recorded level again headless and prints its state hash every 60 ticks and at the end
// (bot/replay_run.h); --rehash writes the hashes just played into each file. Exit status 1 when a
// file is refused (the reason on stderr), 3 when a replay differs from the hashes it recorded.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/tool_args.h"
#include "bot/bot_report.h"
#include "bot/campaign.h"
#include "bot/key_player.h"
#include "bot/level_bot.h"
#include "bot/player_model.h"
#include "bot/replay_run.h"
#include "bot/soak.h"
#include "content/replay/recording.h"
#include "core/level/level_terms.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/services/app_services.h"

namespace {

// The usage, with the player profiles' names.
std::string usageText() {
    return "usage: quillmoor-bot --level W-L [--seed N] [--interval SEC] [--powerups [--stock N]]\n"
           "       quillmoor-bot --world W [--seed N] [--seeds K] [--interval SEC] [--report]\n"
           "                     [--powerups [--stock N]]\n"
           "       quillmoor-bot --campaign [--levels N | --worlds W] [--seed S] [--data DIR] [--interval SEC]"
           " [--spend] [--powerups]\n"
           "       quillmoor-bot --campaign --soak N [--seed S] [--data DIR]\n"
           "       quillmoor-bot --campaign --input keys|pad [--levels N] [--data DIR] [--powerups]\n"
           "       quillmoor-bot --level W-L --record FILE [--seed N] [--interval SEC]\n"
           "       quillmoor-bot --replay FILE [--replay FILE]... [--rehash]\n"
           "       --player NAME (with --level, --world, --report, --campaign): " +
           bot::playerProfileNames() + "\n";
}

int usage(const char* why) {
    std::fprintf(stderr, "quillmoor-bot: %s\n%s", why, usageText().c_str());
    return 2;
}

using toolargs::number;

bool seconds(std::string_view s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(std::string(s), &used);
        return used == s.size() && out >= 0.0f && out <= 10.0f;
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (toolargs::helpAsked(argc, argv)) return toolargs::printHelp(usageText().c_str());
    int world = 0, level = 0, seeds = 1, campaignLevels = 0, soakLevels = 0, campaignWorlds = 0;
    bool report = false, campaign = false, hasData = false, spend = false, rehash = false, person = false;
    std::vector<std::string> replays;
    std::string dataFolder;
    bot::InputDevice input = bot::InputDevice::Pointer;
    bot::BotOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--idle") {
            options.idle = true;
            continue;
        }
        if (flag == "--report") {
            report = true;
            continue;
        }
        if (flag == "--campaign") {
            campaign = true;
            continue;
        }
        if (flag == "--spend") {
            spend = true;
            continue;
        }
        if (flag == "--powerups") {
            options.powerUps = true;
            continue;
        }
        if (flag == "--rehash") {
            rehash = true;
            continue;
        }
        if (i + 1 >= argc) return usage(("missing value after " + std::string(flag)).c_str());
        const std::string_view value = argv[++i];
        if (flag == "--level") {
            if (!toolargs::pair(value, '-', world, level) || world < 1 || level < 1)
                return usage("--level takes W-L, e.g. 1-12");
        } else if (flag == "--world") {
            if (!number(value, world) || world < 1) return usage("--world takes a world number");
            level = 0;
        } else if (flag == "--seed") {
            if (!number(value, options.seed)) return usage("--seed takes a whole number");
        } else if (flag == "--seeds") {
            if (!number(value, seeds) || seeds < 1 || seeds > 1000) return usage("--seeds takes 1 to 1000");
        } else if (flag == "--shot") {
            options.shotPath = value;
        } else if (flag == "--shot-at") {
            try {
                options.shotAtSec = std::stof(std::string(value));
            } catch (...) {
                return usage("--shot-at takes seconds");
            }
        } else if (flag == "--levels") {
            if (!number(value, campaignLevels) || campaignLevels < 1)
                return usage("--levels takes a number of level plays, 1 or more");
        } else if (flag == "--worlds") {
            if (!number(value, campaignWorlds) || campaignWorlds < 1)
                return usage("--worlds takes a world number, 1 or more");
        } else if (flag == "--soak") {
            if (!number(value, soakLevels) || soakLevels < 1)
                return usage("--soak takes a number of levels, 1 or more");
        } else if (flag == "--replay") {
            replays.emplace_back(value);
        } else if (flag == "--record") {
            options.recordPath = value;
            options.frameSec = replay::kTickSec;
        } else if (flag == "--data") {
            dataFolder = value;
            hasData = true;
        } else if (flag == "--stock") {
            if (!number(value, options.startStock) || options.startStock < 0 || options.startStock > 99)
                return usage("--stock takes 0 to 99");
        } else if (flag == "--player") {
            const auto profile = bot::playerProfile(value);
            if (!profile)
                return usage(("unknown player \"" + std::string(value) +
                              "\"; the players are " + bot::playerProfileNames())
                                 .c_str());
            options.player = *profile;
            person = profile->person;
        } else if (flag == "--input") {
            if (!bot::inputDeviceFromName(std::string(value).c_str(), input))
                return usage("--input takes pointer, keys or pad");
        } else if (flag == "--interval") {
            if (!seconds(value, options.tapIntervalSec))
                return usage("--interval takes seconds from 0 to 10");
        } else {
            return usage(("unknown option " + std::string(flag)).c_str());
        }
    }
    if (input != bot::InputDevice::Pointer && (!campaign || soakLevels > 0 || spend))
        return usage("--input goes with --campaign (no --soak, no --spend)");
    if (!replays.empty()) {
        if (campaign || world != 0 || report || !options.recordPath.empty() || !options.shotPath.empty())
            return usage(
                "--replay plays recordings only: no --level, --world, --campaign, --record or --shot");
    } else if (rehash) {
        return usage("--rehash goes with --replay");
    }
    if (person && (!replays.empty() || soakLevels > 0))
        return usage("--player goes with --level, --world, --report or --campaign");
    if (person && (options.tapIntervalSec != bot::machineProfile().tapIntervalSec))
        return usage("--interval sets the machine's pace: not with a person's --player");
    if (!options.recordPath.empty() && (level == 0 || report || campaign))
        return usage("--record goes with --level W-L");
    if (campaign && (world != 0 || report || options.idle || !options.shotPath.empty()))
        return usage("--campaign plays the whole game: no --level, --world, --report, --idle or --shot");
    if (soakLevels > 0 && (!campaign || campaignLevels > 0))
        return usage("--soak goes with --campaign, without --levels");
    if (!campaign && (campaignLevels > 0 || hasData || spend || campaignWorlds > 0))
        return usage("--levels, --worlds, --data and --spend go with --campaign");
    if (campaignWorlds > 0 && (campaignLevels > 0 || soakLevels > 0))
        return usage("--worlds goes with --campaign, without --levels or --soak");
    if (!campaign && world == 0 && replays.empty()) return usage("--level, --world or --campaign is needed");
    if (options.startStock >= 0 && (!options.powerUps || campaign))
        return usage("--stock goes with --powerups and --level or --world");
    qm::debuglog::startCapture(false);  // the game's log lines stay out of the report
    // Nothing is drawn or heard unless a picture is asked for.
    qm::setMediaWanted(!options.shotPath.empty());
    qm::BackgroundJobsScope backgroundJobs;  // music still being made for the picture's scene stops first

    if (!replays.empty()) {
        return bot::runReplays(
            replays, rehash,
            [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            },
            [](const std::string& why) { std::fprintf(stderr, "quillmoor-bot: %s\n", why.c_str()); });
    }

    if (campaign) {
        const qm::HeadlessDataFolder folder(dataFolder, "quillmoor-bot");
        if (!folder.ok()) {
            std::fprintf(stderr, "quillmoor-bot: %s\n", folder.error().c_str());
            return 1;
        }
        if (soakLevels > 0) {
            bot::SoakOptions soak;
            soak.levels = soakLevels;
            soak.seed = options.seed;
            std::string error;
            const int status = bot::playSoak(
                folder.path(), soak,
                [](const std::string& line) {
                    std::printf("%s\n", line.c_str());
                    std::fflush(stdout);
                },
                error);
            if (status == 2) std::fprintf(stderr, "quillmoor-bot: %s\n", error.c_str());
            return status == 0 ? 0 : 1;
        }
        bot::CampaignOptions c;
        c.levels = campaignLevels;
        c.worlds = campaignWorlds;
        c.seed = options.seed;
        c.tapIntervalSec = options.tapIntervalSec;
        c.player = options.player;
        c.spend = spend;
        c.powerUps = options.powerUps;
        c.input = input;
        std::string error;
        const int status = bot::playCampaign(
            folder.path(), c,
            [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            },
            error);
        if (status == 2) std::fprintf(stderr, "quillmoor-bot: %s\n", error.c_str());
        if (status == 1) std::fprintf(stderr, "quillmoor-bot: the campaign got stuck (see the error line)\n");
        return status == 0 ? 0 : 1;
    }

    if (report) {
        if (!options.shotPath.empty()) return usage("--report takes no --shot");
        const int first = level > 0 ? level : 1, last = level > 0 ? level : kLevelsPerWorld;
        std::vector<bot::LevelRow> rows;
        const uint64_t firstSeed = options.seed;
        for (int n = first; n <= last; ++n) {
            std::vector<bot::BotResult> runs;
            for (int k = 0; k < seeds; ++k) {
                options.seed = firstSeed + static_cast<uint64_t>(k);
                runs.push_back(bot::playLevel(world, n, options));
                if (!runs.back().error.empty()) {
                    std::fprintf(stderr, "quillmoor-bot: %s\n", runs.back().error.c_str());
                    return 1;
                }
            }
            rows.push_back(bot::summarise(runs));
        }
        char who[96];
        if (person)
            std::snprintf(who, sizeof who, "Player: %s", std::string(options.player.name).c_str());
        else
            std::snprintf(who, sizeof who, "Bot at a tap every %.2f s or more", options.tapIntervalSec);
        std::fputs(bot::reportTable(rows, who).c_str(), stdout);
        return 0;
    }

    if (level > 0) {
        bot::BotResult r = bot::playLevel(world, level, options);
        if (!r.error.empty()) {
            std::fprintf(stderr, "quillmoor-bot: %s\n", r.error.c_str());
            return 1;
        }
        std::printf("%s\n", r.json().c_str());
        if (!options.shotPath.empty()) {
            if (!r.shotTaken) {
                std::fprintf(stderr, "quillmoor-bot: the picture could not be saved to %s\n",
                             options.shotPath.c_str());
                return 1;
            }
            std::fprintf(stderr, "quillmoor-bot: picture saved to %s\n", options.shotPath.c_str());
        }
        return 0;
    }

    int runs = 0, wins = 0, finalThreeStars = 0, finalRuns = 0;
    const uint64_t firstSeed = options.seed;
    for (int n = 1; n <= kLevelsPerWorld; ++n) {
        for (int k = 0; k < seeds; ++k) {
            options.seed = firstSeed + static_cast<uint64_t>(k);
            bot::BotResult r = bot::playLevel(world, n, options);
            if (!r.error.empty()) {
                std::fprintf(stderr, "quillmoor-bot: %s\n", r.error.c_str());
                return 1;
            }
            std::printf("%s\n", r.json().c_str());
            std::fflush(stdout);
            ++runs;
            wins += r.won;
            if (n == kLevelsPerWorld) {
                ++finalRuns;
                finalThreeStars += (r.won && r.stars == 3);
            }
        }
    }
    std::printf(
        "{\"world\":%d,\"runs\":%d,\"wins\":%d,\"winRate\":%.3f,\"finalLevelThreeStarWins\":%d,"
        "\"finalLevelRuns\":%d}\n",
        world, runs, wins, runs ? static_cast<double>(wins) / runs : 0.0, finalThreeStars, finalRuns);
    return 0;
}
