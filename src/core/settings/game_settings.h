#pragma once
// The player's settings: what the settings panel changes, kept in "settings.json" in the data folder beside
// the save (never in the save itself, whose members stay as they are). As JSON:
//
//   {"version":1,"language":"system"|"es"|"en","musicVolume":0..1,"effectsVolume":0..1,
//    "fullscreen":bool,"reducedMotion":bool,"showTapHints":bool}
//
// A member left out takes its default; a member of the wrong type or with an unknown value makes the whole
// text unreadable (the caller falls back on the defaults).
#include <string>

namespace settings {

enum class LanguageChoice { System, Spanish, English };

struct GameSettings {
    LanguageChoice language = LanguageChoice::System;
    // The level each kind of sound plays at while it is not muted (the saved mute flags say whether it is).
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    bool fullscreen = false;
    bool reducedMotion = false;  // no idle motion of the menus, no shakes
    bool showTapHints = true;    // the guide's cards come up as their levels open

    bool operator==(const GameSettings&) const = default;
};

std::string toJson(const GameSettings& s);
// False (with the reason in `why`) when `text` is not a settings object as above; `out` is then untouched.
bool fromJson(const std::string& text, GameSettings& out, std::string& why);

// "system", "es", "en" and back; false for any other code.
const char* languageCode(LanguageChoice choice);
bool languageFromCode(const std::string& code, LanguageChoice& out);

}  // namespace settings
