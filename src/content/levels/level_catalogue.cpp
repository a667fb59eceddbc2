/*
 * Turns the catalogue's JSON text into checked LevelEntry records, and those into Level records
 * bound to templates. Reading stops at the first fault: a helper throws BadField with the place,
 * field and problem, and parseCatalogue catches it and composes the message. Rules that need only
 * the file are checked while reading; those that need the engine, namely that a template exists
 * and that its tiles rise, wait for buildLevels. Both stages give a whole result or none, so a
 * caller sees no half-read list.
 */
#include "content/levels/level_catalogue.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/level/level_terms.h"
#include "platform/object/game_object.h"
#include "platform/services/data_location.h"

namespace levels {

namespace {

using nlohmann::json;

// Raised inside the reader only; parseCatalogue turns it into the message it returns.
struct BadField {
    std::string where;  // "world 1 level 7"
    // Empty when the object itself is at fault rather than one of its fields; the message then
    // leaves the field part out.
    std::string field;  // "goals[0].numTaps"
    std::string problem;
};

std::string describe(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a true/false value";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}

// Wraps one JSON object and notes each field name it is asked for, which is how rejectUnknown can
// tell a stray field from a known one. It holds the object by reference, so the parsed document
// must outlive it.
class Reader {
  public:
    Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw BadField{where_, field, problem};
    }

    // The name is noted even when the field is absent. Null comes back only for an absent field: a
    // field written as null yields a pointer to that JSON null and then fails the type check of
    // whoever reads it.
    const json* optional(const char* field) {
        seen_.push_back(field);
        auto it = object_.find(field);
        return it == object_.end() ? nullptr : &*it;
    }
    const json& required(const char* field) {
        const json* v = optional(field);
        if (!v) fail(field, "missing");
        return *v;
    }

    // The field name serves only the message; the value is passed in by the caller. A number
    // written 3.0 counts as a fraction and is refused. The range is tested in the wider type
    // before narrowing, so 3000000000 is reported instead of being cut to some other int.
    int integer(const char* field, const json& v) const {
        if (!v.is_number_integer()) fail(field, "must be a whole number, found " + describe(v));
        const auto n = v.get<long long>();
        if (n < -2147483648LL || n > 2147483647LL) fail(field, "is out of range");
        return static_cast<int>(n);
    }
    // Whole numbers are accepted too, so 60 and 60.5 both work for a time.
    float number(const char* field, const json& v) const {
        if (!v.is_number()) fail(field, "must be a number, found " + describe(v));
        const double d = v.get<double>();
        if (!std::isfinite(d)) fail(field, "must be a finite number");
        return static_cast<float>(d);
    }
    bool boolean(const char* field, const json& v) const {
        if (!v.is_boolean()) fail(field, "must be true or false, found " + describe(v));
        return v.get<bool>();
    }

    // Fields the reader never asked for are typing mistakes; better to stop than to drop them silently.
    void rejectUnknown(const std::string& prefix = "") const {
        // The prefix gives a nested object's keys their full path: a stray "count" in the first
        // goal is reported as goals[0].count.
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end())
                fail(prefix + it.key(), "is not a known field");
    }

  private:
    const json& object_;
    std::string where_;
    std::vector<std::string> seen_;
};

// The goals panel has room for three pictures.
constexpr size_t kMaxGoals = 3;

// The match is exact, capitals included: "Red" is a tile name and "red" is not.
bool isTileName(std::string_view name) {
    const auto& names = tileTemplateNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string joinedTileNames() {
    std::string s;
    for (const auto& n : tileTemplateNames()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Reads one level and throws BadField at the first broken rule. The index counts from 0 and the
// messages from 1. The order of reading matters, since the goals are checked against the tile list
// and the spider chance read before them.
LevelEntry readLevel(const json& v, int numWorld, size_t index) {
    const std::string where = "world " + std::to_string(numWorld) + " level " + std::to_string(index + 1);
    // Tested before a Reader is made, so that the message says what was found instead of calling
    // the first field missing.
    if (!v.is_object()) throw BadField{where, "", "must be an object, found " + describe(v)};
    Reader r(v, where);
    LevelEntry e;
    e.numWorld = numWorld;

    e.numLevel = r.integer("numLevel", r.required("numLevel"));
    // The number in the file must agree with the position in the list: the entry at index 6 has to
    // say 7.
    if (e.numLevel != static_cast<int>(index) + 1)
        r.fail("numLevel", "is " + std::to_string(e.numLevel) + " where level " + std::to_string(index + 1) +
                               " was expected (levels go 1 to 30 in order, without gaps)");

    e.numColumns = r.integer("numColumns", r.required("numColumns"));
    if (e.numColumns != 3 && e.numColumns != 4) r.fail("numColumns", "must be 3 or 4");

    const json& tiles = r.required("tilesPrefabs");
    if (!tiles.is_array() || tiles.empty()) r.fail("tilesPrefabs", "must be a non-empty list of tile names");
    for (size_t i = 0; i < tiles.size(); ++i) {
        const std::string field = "tilesPrefabs[" + std::to_string(i) + "]";
        if (!tiles[i].is_string()) r.fail(field, "must be a tile name, found " + describe(tiles[i]));
        const std::string name = tiles[i].get<std::string>();
        if (!isTileName(name))
            r.fail(field, "'" + name + "' is no tile template (known: " + joinedTileNames() + ")");
        // The list so far holds only accepted names, so the later copy is the one reported:
        // ["Red", "Red"] fails at tilesPrefabs[1].
        if (std::find(e.tilesPrefabs.begin(), e.tilesPrefabs.end(), name) != e.tilesPrefabs.end())
            r.fail(field, "'" + name + "' is listed twice");
        e.tilesPrefabs.push_back(name);
    }

    // No limit is set here, and a negative value may be valid: whether it is too low depends on
    // the base speed of each tile, which buildLevels knows.
    e.speedFactor = r.number("speedFactor", r.required("speedFactor"));
    e.timerMax = r.number("timerMax", r.required("timerMax"));
    if (e.timerMax <= 0.0f) r.fail("timerMax", "must be above 0 seconds");
    e.timeToAdd = r.number("timeToAdd", r.required("timeToAdd"));
    if (e.timeToAdd < 0.0f) r.fail("timeToAdd", "must not be negative");

    // A field left out keeps the default of LevelEntry, and the checks below run on that default
    // as well.
    if (const json* p = r.optional("spiderProb")) e.spiderProb = r.integer("spiderProb", *p);
    if (e.spiderProb < 0 || e.spiderProb > 100) r.fail("spiderProb", "must be a percentage from 0 to 100");
    if (const json* p = r.optional("spiderTimeInterval"))
        e.spiderTimeInterval = r.number("spiderTimeInterval", *p);
    // With spiderProb 20 and no interval given, the interval is still 0 and the level fails here.
    // With spiderProb 0 an interval of 0 is fine, and only a negative one is refused.
    if (e.spiderProb > 0 && e.spiderTimeInterval <= 0.0f)
        r.fail("spiderTimeInterval", "must be above 0 seconds when spiderProb is above 0");
    if (e.spiderTimeInterval < 0.0f) r.fail("spiderTimeInterval", "must not be negative");
    if (const json* p = r.optional("multiSpider")) e.multiSpider = r.boolean("multiSpider", *p);

    const json& goals = r.required("goals");
    if (!goals.is_array() || goals.empty()) r.fail("goals", "must be a non-empty list");
    if (goals.size() > kMaxGoals)
        r.fail("goals", "holds " + std::to_string(goals.size()) + " goals; the goals panel shows at most 3");
    for (size_t i = 0; i < goals.size(); ++i) {
        const std::string at = "goals[" + std::to_string(i) + "]";
        if (!goals[i].is_object()) r.fail(at, "must be an object, found " + describe(goals[i]));
        Reader g(goals[i], where);
        GoalEntry goal;
        const json& prefab = g.required("prefab");
        if (!prefab.is_string()) r.fail(at + ".prefab", "must be a tile name or \"Spider\"");
        goal.prefab = prefab.get<std::string>();
        // Separates a name that exists nowhere from one this level does not deal. "Purple" in a
        // level of Red, Yellow and Green passes this test and fails the one on tilesPrefabs below.
        if (!isGoalName(goal.prefab))
            r.fail(at + ".prefab", "'" + goal.prefab + "' is no tile template nor \"Spider\"");
        if (goal.prefab == kSpiderGoal) {
            if (e.spiderProb == 0) r.fail(at + ".prefab", "asks for spiders in a level without spiders");
        } else if (std::find(e.tilesPrefabs.begin(), e.tilesPrefabs.end(), goal.prefab) ==
                   e.tilesPrefabs.end()) {
            r.fail(at + ".prefab", "'" + goal.prefab + "' is not among the level's tilesPrefabs");
        }
        // The goal being read joins e.goals only at the end of the loop body, so it is not
        // compared with itself.
        for (const GoalEntry& earlier : e.goals)
            if (earlier.prefab == goal.prefab)
                r.fail(at + ".prefab", "'" + goal.prefab + "' has a goal already");
        const json& taps = g.required("numTaps");
        if (!taps.is_number_integer())
            r.fail(at + ".numTaps", "must be a whole number, found " + describe(taps));
        goal.numTaps = taps.get<int>();
        if (goal.numTaps <= 0) r.fail(at + ".numTaps", "must be above 0");
        g.rejectUnknown(at + ".");
        e.goals.push_back(std::move(goal));
    }
    // Has to come after the last optional field was asked for; any earlier, a valid spider field
    // would be reported as unknown.
    r.rejectUnknown();
    return e;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference can be held. A name
// added here is accepted by the reader, but buildLevels still fails on it unless the template
// source knows it too.
const std::vector<std::string>& tileTemplateNames() {
    static const std::vector<std::string> names = {"Red",    "Yellow", "Green",  "Blue", "Purple",
                                                   "Orange", "Box",    "Cookie", "Ice"};
    return names;
}

bool isGoalName(std::string_view name) {
    return name == kSpiderGoal || isTileName(name);
}

// Checks syntax first, then structure. Entries gather in a local Catalogue that is moved into the
// result only after the last world has passed, so a result carries either a catalogue or an error.
CatalogueLoad parseCatalogue(std::string_view jsonText, std::string_view source) {
    CatalogueLoad result;
    const std::string src(source);
    json doc = json::parse(jsonText.begin(), jsonText.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        // Parse again with exceptions on, only to learn where the text went wrong.
        try {
            const json again = json::parse(jsonText.begin(), jsonText.end());
            (void)again;
        } catch (const json::parse_error& e) {
            result.error = src + ": not valid JSON (" + e.what() + ")";
            return result;
        }
        result.error = src + ": not valid JSON";
        return result;
    }
    try {
        if (!doc.is_object()) throw BadField{"the file", "", "must be an object with a list \"worlds\""};
        Reader top(doc, "the file");
        const json& worlds = top.required("worlds");
        if (!worlds.is_array() || worlds.empty()) top.fail("worlds", "must be a non-empty list");
        top.rejectUnknown();
        Catalogue cat;
        for (size_t w = 0; w < worlds.size(); ++w) {
            const std::string where = "world " + std::to_string(w + 1);
            if (!worlds[w].is_object())
                throw BadField{where, "", "must be an object, found " + describe(worlds[w])};
            Reader wr(worlds[w], where);
            const int numWorld = wr.integer("numWorld", wr.required("numWorld"));
            if (numWorld != static_cast<int>(w) + 1)
                wr.fail("numWorld", "is " + std::to_string(numWorld) + " where world " +
                                        std::to_string(w + 1) + " was expected (worlds go from 1 in order)");
            const json& lv = wr.required("levels");
            if (!lv.is_array()) wr.fail("levels", "must be a list");
            // Runs before the levels are read, so a misspelt world field is reported ahead of
            // faults inside its levels.
            wr.rejectUnknown();
            for (size_t i = 0; i < lv.size(); ++i) cat.levels.push_back(readLevel(lv[i], numWorld, i));
            // Counted after the levels were read, so a fault inside one is reported before a wrong
            // total. An empty list passes the loop above and is stopped here.
            if (lv.size() != static_cast<size_t>(kLevelsPerWorld))
                wr.fail("levels", "holds " + std::to_string(lv.size()) +
                                      " levels; a world holds levels 1 to " +
                                      std::to_string(kLevelsPerWorld));
            ++cat.worldCount;
        }
        result.catalogue = std::move(cat);
    } catch (const BadField& bad) {
        // A bad field gives "levels.json: world 1 level 7: field 'timerMax' must be above 0
        // seconds"; a bad object gives "levels.json: world 2 must be an object, found a list".
        result.error = src + ": " + bad.where + (bad.field.empty() ? "" : ": field '" + bad.field + "'") +
                       " " + bad.problem;
    }
    return result;
}

CatalogueLoad loadCatalogueFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        CatalogueLoad r;
        r.error = path + ": cannot be read";
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Messages carry the file name alone: "data/levels.json" becomes "levels.json". Without a
    // slash the search gives npos, and adding 1 wraps it to 0, so the whole path is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return parseCatalogue(text.str(), name);
}

std::string defaultCataloguePath() {
    return qm::gameDataFolder(QM_DATA_DIR) + "/levels.json";
}

bool buildLevels(const Catalogue& catalogue, const TemplateSource& templates, std::vector<Level>& out,
                 std::string& error) {
    // Earlier contents go first, so a second call replaces the list instead of adding to it.
    out.clear();
    out.reserve(catalogue.levels.size());
    // Drops the levels built so far and returns false, so a caller can report and leave in one
    // return statement.
    auto failAt = [&](const LevelEntry& e, const std::string& field, const std::string& problem) {
        error = "levels.json: world " + std::to_string(e.numWorld) + " level " + std::to_string(e.numLevel) +
                ": field '" + field + "' " + problem;
        out.clear();
        return false;
    };
    for (const LevelEntry& e : catalogue.levels) {
        Level l;
        l.numWorld = e.numWorld;
        l.numLevel = e.numLevel;
        l.numColumns = e.numColumns;
        l.speedFactor = e.speedFactor;
        l.timerMax = e.timerMax;
        l.timeToAdd = e.timeToAdd;
        l.spiderProb = e.spiderProb;
        l.spiderTimeInterval = e.spiderTimeInterval;
        l.multiSpider = e.multiSpider;
        for (size_t i = 0; i < e.tilesPrefabs.size(); ++i) {
            const qm::GameObject* t = templates.find(e.tilesPrefabs[i]);
            const std::string field = "tilesPrefabs[" + std::to_string(i) + "]";
            if (!t) return failAt(e, field, "'" + e.tilesPrefabs[i] + "' has no template in this build");
            const float speed = templates.baseSpeed(*t) + e.speedFactor;
            // Tested for each tile, as base speeds may differ: a base of 1.5 with a factor of -2
            // gives -0.5 and fails the level. Written as a negated comparison so that a NaN speed
            // fails too.
            if (!(speed > 0.0f))
                return failAt(e, "speedFactor",
                              "leaves '" + e.tilesPrefabs[i] + "' tiles at speed " + std::to_string(speed) +
                                  ": every tile must rise (speed above 0)");
            l.tilesPrefabs.emplace_back(t);
        }
        for (size_t i = 0; i < e.goals.size(); ++i) {
            // Goals resolve through the same lookup as the dealt tiles, which is also where the
            // spider name has to be known.
            const qm::GameObject* t = templates.find(e.goals[i].prefab);
            if (!t)
                return failAt(e, "goals[" + std::to_string(i) + "].prefab",
                              "'" + e.goals[i].prefab + "' has no template in this build");
            l.goals.push_back(Goal{e.goals[i].numTaps, qm::Handle<qm::GameObject>(t)});
        }
        out.push_back(std::move(l));
    }
    return true;
}

}  // namespace levels
