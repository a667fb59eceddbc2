/*
 * Turns the settings into JSON text and back. Reading fills a local copy that starts from the
 * defaults, checks each known member it finds, and assigns the caller's object only after the last
 * check, so a refused text changes nothing there. Members with other names are ignored.
 */
#include "core/settings/game_settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace settings {

const char* languageCode(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::Spanish:
            return "es";
        case LanguageChoice::English:
            return "en";
        case LanguageChoice::System:
            break;
    }
    return "system";
}

bool languageFromCode(const std::string& code, LanguageChoice& out) {
    // Matching goes through languageCode, so the two directions cannot disagree; a new choice must
    // be added to this list as well as to that switch. The comparison is exact: "ES" is refused.
    for (LanguageChoice c : {LanguageChoice::System, LanguageChoice::Spanish, LanguageChoice::English})
        if (code == languageCode(c)) {
            out = c;
            return true;
        }
    return false;
}

std::string toJson(const GameSettings& s) {
    const nlohmann::ordered_json j = {
        {"version", 1},
        {"language", languageCode(s.language)},
        {"musicVolume", s.musicVolume},
        {"effectsVolume", s.effectsVolume},
        {"fullscreen", s.fullscreen},
        {"reducedMotion", s.reducedMotion},
        {"showTapHints", s.showTapHints},
    };
    return j.dump(2) + "\n";
}

bool fromJson(const std::string& text, GameSettings& out, std::string& why) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return false;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    GameSettings s;
    // A missing version is accepted, but 2, 1.0 and "1" are all refused: the value must be a JSON
    // integer equal to 1.
    if (auto v = j.find("version"); v != j.end() && !(v->is_number_integer() && *v == 1)) {
        why = "unknown version";
        return false;
    }
    if (auto v = j.find("language"); v != j.end()) {
        if (!v->is_string() || !languageFromCode(v->get<std::string>(), s.language)) {
            why = "\"language\" is not system, es or en";
            return false;
        }
    }
    for (auto [key, field] :
         {std::pair{"musicVolume", &s.musicVolume}, {"effectsVolume", &s.effectsVolume}}) {
        auto v = j.find(key);
        if (v == j.end()) continue;
        if (!v->is_number()) {
            why = std::string("\"") + key + "\" is not a number";
            return false;
        }
        const double level = v->get<double>();
        // Checked as a double, before the narrowing to float: 1.00000001 is refused here, while as
        // a float it would have rounded to 1 and passed.
        if (!(level >= 0.0 && level <= 1.0)) {  // NaN fails too
            why = std::string("\"") + key + "\" is not between 0 and 1";
            return false;
        }
        *field = static_cast<float>(level);
    }
    for (auto [key, field] : {std::pair{"fullscreen", &s.fullscreen},
                              {"reducedMotion", &s.reducedMotion},
                              {"showTapHints", &s.showTapHints}}) {
        auto v = j.find(key);
        if (v == j.end()) continue;
        if (!v->is_boolean()) {
            why = std::string("\"") + key + "\" is not true or false";
            return false;
        }
        *field = v->get<bool>();
    }
    out = s;
    return true;
}

}  // namespace settings
