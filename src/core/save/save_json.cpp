/*
 * Turns a saved record into JSON text and back. Writing builds an ordered object member by member.
 * Reading runs cheap checks on the raw text first (size, then nesting), parses it, refuses unknown
 * members, and then fetches each member through readInt and readBool. The helpers share one
 * convention: false means failure, with the reason in `error`, and the caller stops at once.
 * Values are checked for type and width only, so a negative count passes through here.
 */
#include "core/save/save_json.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/save/save_codec.h"

namespace {

using Json = nlohmann::ordered_json;

// 16 MiB, or 16,777,216 bytes.
constexpr std::size_t kMaxJsonBytes = 16u << 20;
// A valid record nests three deep: the object, its levels array and an entry in it. Anything past
// 8 is refused before parsing.
constexpr int kMaxDepth = 8;

// The deepest nesting of arrays and objects, found without parsing (strings skipped), so that hostile
// input cannot drive the JSON library's recursive parser deep. Returns kMaxDepth + 1 once past the limit.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that the quote in \" does not end the string and
                // brackets after it are not counted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // Stops at the first bracket that reaches depth 9; the caller needs to know only that
            // the limit was passed.
            if (deepest > kMaxDepth) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool readInt(const Json& object, const char* name, std::int32_t& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end()) {
        error = std::string("missing member \"") + name + "\"";
        return false;
    }
    if (it->is_number_integer()) {
        // The library holds a parsed non-negative integer as unsigned and a negative one as
        // signed. Each kind is compared in its own 64-bit type before the cast, so 2147483648 is
        // refused instead of wrapping to a negative number. A number written as 3.0 is a float and
        // is refused too.
        if (it->is_number_unsigned()) {
            const auto v = it->get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                out = static_cast<std::int32_t>(v);
                return true;
            }
        } else {
            const auto v = it->get<std::int64_t>();
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max()) {
                out = static_cast<std::int32_t>(v);
                return true;
            }
        }
    }
    error = std::string("\"") + name + "\" must be an integer within 32 bits";
    return false;
}

bool readBool(const Json& object, const char* name, bool& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end()) {
        error = std::string("missing member \"") + name + "\"";
        return false;
    }
    if (!it->is_boolean()) {
        error = std::string("\"") + name + "\" must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Looks only for members that should not be there. Absent ones are caught by readInt, readBool and
// the lookup of "levels", so together they demand the exact set.
bool onlyMembers(const Json& object, std::initializer_list<const char*> names, std::string& error) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* n : names) known = known || it.key() == n;
        if (!known) {
            error = "unknown member \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

std::string savedRecordToJson(const SavedRecord& r, int indent) {
    // The ordered type prints members in the order they are first assigned, so the order of these
    // statements is the order in the text.
    Json j;
    j["muteMusic"] = r.muteMusic;
    j["muteSfx"] = r.muteSfx;
    j["spinTickets"] = r.spinTickets;
    j["bombasDeColor"] = r.bombasDeColor;
    j["bombasEnCruz"] = r.bombasEnCruz;
    j["toquesMagicos"] = r.toquesMagicos;
    j["toquesHelados"] = r.toquesHelados;
    j["adCoins"] = r.adCoins;
    if (r.levels) {
        Json levels = Json::array();
        for (const auto& entry : *r.levels) {
            if (!entry) {
                // A null entry keeps its place, so the entries after it hold the same positions
                // when the text is read back.
                levels.push_back(nullptr);
                continue;
            }
            Json level;
            level["numWorld"] = entry->numWorld;
            level["numLevel"] = entry->numLevel;
            level["status"] = entry->status;
            levels.push_back(std::move(level));
        }
        j["levels"] = std::move(levels);
    } else {
        // A null list and an empty one are different records: null here, [] above.
        j["levels"] = nullptr;
    }
    j["nextPromo"] = r.nextPromo;
    j["guideCompleted"] = r.guideCompleted;
    j["gamesPlayed"] = r.gamesPlayed;
    return j.dump(indent);
}

bool savedRecordFromJson(std::string_view text, SavedRecord& record, std::string& error) {
    if (text.size() > kMaxJsonBytes) {
        error = "JSON text too large";
        return false;
    }
    // Must run before the parse, which is the step the limit protects.
    if (nestingDepth(text) > kMaxDepth) {
        error = "JSON nested too deep";
        return false;
    }
    // The last argument turns exceptions off: bad text yields a discarded value, tested next,
    // instead of a throw.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "the JSON text must be an object";
        return false;
    }
    if (!onlyMembers(j,
                     {"muteMusic", "muteSfx", "spinTickets", "bombasDeColor", "bombasEnCruz", "toquesMagicos",
                      "toquesHelados", "adCoins", "levels", "nextPromo", "guideCompleted", "gamesPlayed"},
                     error)) {
        return false;
    }
    // Filled in a local record and moved out only at the end, so a failure at any member leaves
    // the caller's record untouched.
    SavedRecord r;
    // The chain stops at the first failure, so `error` names the first bad member in this order.
    if (!readBool(j, "muteMusic", r.muteMusic, error) || !readBool(j, "muteSfx", r.muteSfx, error) ||
        !readInt(j, "spinTickets", r.spinTickets, error) ||
        !readInt(j, "bombasDeColor", r.bombasDeColor, error) ||
        !readInt(j, "bombasEnCruz", r.bombasEnCruz, error) ||
        !readInt(j, "toquesMagicos", r.toquesMagicos, error) ||
        !readInt(j, "toquesHelados", r.toquesHelados, error) || !readInt(j, "adCoins", r.adCoins, error) ||
        !readInt(j, "nextPromo", r.nextPromo, error) ||
        !readBool(j, "guideCompleted", r.guideCompleted, error) ||
        !readInt(j, "gamesPlayed", r.gamesPlayed, error)) {
        return false;
    }
    auto levels = j.find("levels");
    if (levels == j.end()) {
        error = "missing member \"levels\"";
        return false;
    }
    if (levels->is_null()) {
        r.levels.reset();
    } else if (levels->is_array()) {
        // The same limit that SaveFile::save applies, so a list accepted here is not too long to
        // be saved.
        if (levels->size() > kMaxSavedLevels) {
            error = "more levels than a save file can hold (" + std::to_string(kMaxSavedLevels) + ")";
            return false;
        }
        // The list exists already, because a new SavedRecord starts with an empty one rather than
        // null.
        r.levels->reserve(levels->size());
        for (const Json& entry : *levels) {
            if (entry.is_null()) {
                // Adds an empty optional, the record's form of a null entry, not a level with
                // default values.
                r.levels->emplace_back();
                continue;
            }
            if (!entry.is_object() || !onlyMembers(entry, {"numWorld", "numLevel", "status"}, error)) {
                // For an unknown member, onlyMembers has already written a message that names it;
                // the general one must not replace it.
                if (error.empty()) error = "a \"levels\" entry must be an object or null";
                return false;
            }
            SavedLevel level;
            if (!readInt(entry, "numWorld", level.numWorld, error) ||
                !readInt(entry, "numLevel", level.numLevel, error) ||
                !readInt(entry, "status", level.status, error)) {
                return false;
            }
            r.levels->push_back(level);
        }
    } else {
        error = "\"levels\" must be an array or null";
        return false;
    }
    record = std::move(r);
    return true;
}
