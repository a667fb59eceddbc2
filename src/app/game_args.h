#pragma once
// The game's command line: `quillmoor [--data DIR] [--fullscreen | --windowed] [--lang es|en]`, and
// `--help` / `--version`. What it chooses holds for this run only; the settings panel's choices are the
// ones kept.
#include <optional>
#include <string>
#include <string_view>

namespace gameargs {

inline constexpr const char* kUsage =
    "Usage: quillmoor [OPTION]...\n"
    "Quillmoor, a casual puzzle game: rows of tiles rise into a board; tap three tiles of one kind in a row\n"
    "to clear them before the countdown runs out. Played with the mouse, a touch screen, the keyboard or a\n"
    "gamepad (arrows or D-pad move, Enter, Space or A taps, Escape or B goes back, 1-5 or the shoulder\n"
    "buttons pick a power-up, F11 switches full screen).\n"
    "\n"
    "Options:\n"
    "  --data DIR      keep the save, the settings and the logs in DIR (made when missing) instead of\n"
    "                  the player's data folder\n"
    "  --fullscreen    start full screen (this run only; the settings keep the usual choice)\n"
    "  --windowed      start in a window (this run only)\n"
    "  --lang LANG     play in LANG, es (Spanish) or en (English), this run only\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Exit status: 0 after playing, 1 when the game cannot start (no display, a bad level catalogue),\n"
    "2 for a bad option.\n";

struct GameArgs {
    bool help = false;
    bool version = false;
    std::string dataFolder;           // empty: the player's data folder
    std::optional<bool> fullscreen;   // unset: as the settings say
    std::optional<std::string> lang;  // "es" or "en"
};

// False with the reason in `why` for an unknown option, a missing or bad value.
inline bool parse(int argc, const char* const* argv, GameArgs& out, std::string& why) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                why = "missing value after " + std::string(arg);
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--windowed") {
            out.fullscreen = false;
        } else if (arg == "--data") {
            if (!value(v)) return false;
            if (v.empty()) {
                why = "--data takes a folder";
                return false;
            }
            out.dataFolder = v;
        } else if (arg == "--lang") {
            if (!value(v)) return false;
            if (v != "es" && v != "en") {
                why = "--lang takes es or en, not '" + std::string(v) + "'";
                return false;
            }
            out.lang = std::string(v);
        } else {
            why = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace gameargs
