#pragma once
// "settings.json" in the data folder: read once at start, written whole (atomically, as the save is) after
// each change. A file that cannot be read as settings is moved aside as "settings.json.damaged-<UTC time>"
// (never deleted or overwritten, so the player can look at it), the defaults apply, and the debug log says
// so in one line. A missing file is a first run: the defaults, silently.
#include <string>

#include "core/settings/game_settings.h"

namespace settings {

inline constexpr const char* kFileName = "settings.json";

struct LoadedSettings {
    GameSettings values;
    bool damaged = false;
    std::string keptAs;  // where a damaged file was moved ("" when it could not be moved)
};

LoadedSettings loadSettings(const std::string& folder);
// False (logged) when the file could not be written; the previous file is then intact.
bool saveSettings(const std::string& folder, const GameSettings& values);

}  // namespace settings
