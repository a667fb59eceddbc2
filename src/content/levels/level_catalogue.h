#pragma once
// The level catalogue as authored data: data/levels.json, read and checked at start-up, then turned into the
// `Level` records of the catalogue holder against the tile templates of the running engine.
//
// File layout (field names are those of the records they fill):
//   { "worlds": [ { "numWorld": 1, "levels": [ { "numLevel": 1, "numColumns": 3,
//         "tilesPrefabs": ["Red", "Yellow", "Green"], "speedFactor": 0.0, "timerMax": 60, "timeToAdd": 4,
//         "spiderProb": 0, "spiderTimeInterval": 0, "multiSpider": false,
//         "goals": [ { "prefab": "Red", "numTaps": 9 } ] }, ... ] }, ... ] }
// The three spider fields may be left out (no spiders). Anything else missing, unknown or out of range makes
// the whole file bad; the message names the world, the level and the field, so start-up can stop with it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level/level.h"

namespace qm {
class GameObject;
}

namespace levels {

// Tile kinds a level may deal, by template name, in the order of the burst table.
const std::vector<std::string>& tileTemplateNames();
// What a goal may name: a tile kind, or "Spider" (spiders killed by taps).
bool isGoalName(std::string_view name);
inline constexpr std::string_view kSpiderGoal = "Spider";

struct GoalEntry {
    std::string prefab;
    int numTaps = 0;
};

// One level as the file gives it: the record's fields with template names in place of templates.
struct LevelEntry {
    int numWorld = 0;
    int numLevel = 0;
    int numColumns = 3;
    std::vector<std::string> tilesPrefabs;
    float speedFactor = 0.0f;
    float timerMax = 0.0f;
    float timeToAdd = 0.0f;
    int spiderProb = 0;
    float spiderTimeInterval = 0.0f;
    bool multiSpider = false;
    std::vector<GoalEntry> goals;
};

struct Catalogue {
    int worldCount = 0;
    std::vector<LevelEntry> levels;  // in play order: world by world, level 1 to 30
};

struct CatalogueLoad {
    std::optional<Catalogue> catalogue;
    std::string error;  // empty when the catalogue was read
    explicit operator bool() const { return catalogue.has_value(); }
};

// Reads and checks a catalogue from JSON text. `source` names it in messages (e.g. "levels.json").
CatalogueLoad parseCatalogue(std::string_view jsonText, std::string_view source = "levels.json");
// The same from a file; a file that cannot be read is an error too.
CatalogueLoad loadCatalogueFile(const std::string& path);
// data/levels.json in the data folder the program was built with.
std::string defaultCataloguePath();

// How the running engine's templates are found: the template of a name (null when there is none) and the base
// upward speed its tiles carry before a level's speedFactor is added.
struct TemplateSource {
    std::function<const qm::GameObject*(std::string_view name)> find;
    std::function<float(const qm::GameObject& tileTemplate)> baseSpeed;
};

// Fills `out` with one `Level` per entry, in order. Fails (leaving `out` empty, message in `error`) when a
// name has no template or a tile of some level would not rise (base speed + speedFactor not above 0).
bool buildLevels(const Catalogue& catalogue, const TemplateSource& templates, std::vector<Level>& out,
                 std::string& error);

}  // namespace levels
