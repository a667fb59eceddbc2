/*
 * Turns the JSON text of the level catalogue into checked entries, and those entries into the
 * Level objects the game plays. Loading a file hands its text to parseCatalogue, which watches for
 * repeated keys during the parse and then walks worlds, levels and goals with a Reader for each
 * object. The first broken rule throws a BadField, which parseCatalogue catches and returns as one
 * message naming the place and field. buildLevels is a separate later step, because it needs the
 * engine's templates: it swaps names for template handles and checks the resulting tile speeds.
 */
#include "content/levels/level_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core/level/level_terms.h"
#include "platform/object/game_object.h"
#include "platform/services/data_location.h"

namespace levels {

namespace {

using nlohmann::json;

// Raised inside the reader only; parseCatalogue turns it into the message it returns.
struct BadField {
    std::string where;  // "world 1 level 7"
    std::string field;  // "goals[0].numTaps"
    // Continues the sentence after the place and field, as in "levels.json: world 1 level 7: field
    // 'timerMax' missing", so it takes no capital and no leading space.
    std::string problem;
};

// Names the kind of a value in words for someone editing the file, to end messages such as "must
// be a whole number, found a text". An object is what remains after the other kinds are ruled out.
std::string describe(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a true/false value";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}

// The sane range of every number a level gives, both ends included. Wide enough for any level worth
// playing; what lies outside is a typing mistake (or a damaged file) that would break play.
struct FieldRange {
    const char* field;
    double min;
    double max;
    // Carries its own leading space because checkRange writes it straight after the maximum, as in
    // "from 3 to 4 columns". Empty for bare numbers.
    const char* unit;
};
// Looked up by the plain field name, not by the path shown in messages: "goals[2].numTaps" is
// checked against the "numTaps" row. A field read through rangedInteger or rangedNumber needs a
// row here.
constexpr FieldRange kFieldRanges[] = {
    {"numColumns", 3, 4, " columns"},   {"speedFactor", -10, 10, ""},
    {"timerMax", 1, 3600, " seconds"},  {"timeToAdd", 0, 600, " seconds"},
    {"spiderProb", 0, 100, " percent"}, {"spiderTimeInterval", 0, 3600, " seconds"},
    {"numTaps", 1, 10000, ""},
};

const FieldRange& rangeOf(std::string_view field) {
    for (const FieldRange& r : kFieldRanges)
        if (field == r.field) return r;
    // A missing row is a mistake in this code, not in the file, so it is not a BadField and passes
    // through parseCatalogue's catch instead of becoming a message about the catalogue.
    throw std::logic_error("no range for a catalogue field");
}

// Reads one JSON object and remembers every field name it was asked for, so that rejectUnknown can
// spot the rest. It keeps a reference to the object, so the parsed document must outlive it.
class Reader {
  public:
    Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

    // Does not return, which is why callers go on to use a value right after their check without
    // an else branch.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw BadField{where_, field, problem};
    }

    const json* optional(const char* field) {
        // Noted even when the field is absent. Asking for a name is what makes it known, so an
        // optional field must be asked for before rejectUnknown runs.
        seen_.push_back(field);
        auto it = object_.find(field);
        // Points into the document itself, with null standing for an absent field. A field present
        // with the value null gives a real pointer and fails later in its type check.
        return it == object_.end() ? nullptr : &*it;
    }
    const json& required(const char* field) {
        const json* v = optional(field);
        if (!v) fail(field, "missing");
        return *v;
    }

    // A whole number that fits an int (JSON's larger integers are refused, never wrapped).
    int integer(const std::string& field, const json& v) const {
        // Goes by how the number is written: 4 passes, while 4.0 is held as a floating-point value
        // and is refused.
        if (!v.is_number_integer()) fail(field, "must be a whole number, found " + describe(v));
        // The parser stores non-negative integers as unsigned, so they are compared as unsigned
        // first. Read as signed straight away, 18446744073709551615 would turn into -1 and pass as
        // a small number.
        if (v.is_number_unsigned()
                ? v.get<std::uint64_t>() > 2147483647ULL
                : v.get<std::int64_t>() < -2147483648LL || v.get<std::int64_t>() > 2147483647LL)
            fail(field, "does not fit a whole number of the game (" + v.dump() + ")");
        return static_cast<int>(v.get<std::int64_t>());
    }
    float number(const std::string& field, const json& v) const {
        if (!v.is_number()) fail(field, "must be a number, found " + describe(v));
        const double d = v.get<double>();
        if (!std::isfinite(d)) fail(field, "must be a finite number");
        return static_cast<float>(d);
    }
    // A field of the range table, read and checked against its range.
    int rangedInteger(const std::string& field, const char* rangeName, const json& v) const {
        const int n = integer(field, v);
        checkRange(field, rangeName, n);
        return n;
    }
    float rangedNumber(const std::string& field, const char* rangeName, const json& v) const {
        const double d = number(field, v);  // finite
        // Checks the double from the file, not the float made from it. With a maximum of 600, the
        // value 600.00001 would round to 600 as a float and slip through, but is refused here.
        checkRange(field, rangeName, v.get<double>());
        return static_cast<float>(d);
    }
    void checkRange(const std::string& field, const char* rangeName, double value) const {
        const FieldRange& r = rangeOf(rangeName);
        // Both ends pass. For numColumns, 3 and 4 are accepted, and 5 fails with "is 5; it must be
        // from 3 to 4 columns".
        if (value < r.min || value > r.max) {
            std::ostringstream text;
            text << "is " << value << "; it must be from " << r.min << " to " << r.max << r.unit;
            fail(field, text.str());
        }
    }
    bool boolean(const char* field, const json& v) const {
        if (!v.is_boolean()) fail(field, "must be true or false, found " + describe(v));
        return v.get<bool>();
    }

    // Fields the reader never asked for are typing mistakes; better to stop than to drop them silently.
    void rejectUnknown(const std::string& prefix = "") const {
        // Call this after the last optional or required on the same reader, since a valid field
        // not yet asked for would be refused. The prefix puts a nested object's place before the
        // key, such as "goals[0].".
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

// An exact match, capitals included: "Red" is a tile name and "red" is not.
bool isTileName(std::string_view name) {
    const auto& names = tileTemplateNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string joinedTileNames() {
    std::string s;
    for (const auto& n : tileTemplateNames()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Reads one level and throws BadField at the first rule it breaks. The order matters: the goals
// are checked against the tiles and the spider chance, so both must be read before them. The world
// number comes from the enclosing world, and `index` counts from 0.
LevelEntry readLevel(const json& v, int numWorld, size_t index) {
    const std::string where = "world " + std::to_string(numWorld) + " level " + std::to_string(index + 1);
    if (!v.is_object()) throw BadField{where, "", "must be an object, found " + describe(v)};
    Reader r(v, where);
    LevelEntry e;
    e.numWorld = numWorld;

    e.numLevel = r.integer("numLevel", r.required("numLevel"));
    // The number must match the place in the list: the entry at index 6 has to say 7. This catches
    // gaps, repeats and swapped levels in one test.
    if (e.numLevel != static_cast<int>(index) + 1)
        r.fail("numLevel", "is " + std::to_string(e.numLevel) + " where level " + std::to_string(index + 1) +
                               " was expected (levels go 1 to 30 in order, without gaps)");

    e.numColumns = r.rangedInteger("numColumns", "numColumns", r.required("numColumns"));

    const json& tiles = r.required("tilesPrefabs");
    if (!tiles.is_array() || tiles.empty()) r.fail("tilesPrefabs", "must be a non-empty list of tile names");
    for (size_t i = 0; i < tiles.size(); ++i) {
        const std::string field = "tilesPrefabs[" + std::to_string(i) + "]";
        if (!tiles[i].is_string()) r.fail(field, "must be a tile name, found " + describe(tiles[i]));
        const std::string name = tiles[i].get<std::string>();
        if (!isTileName(name))
            r.fail(field, "'" + name + "' is no tile template (known: " + joinedTileNames() + ")");
        if (std::find(e.tilesPrefabs.begin(), e.tilesPrefabs.end(), name) != e.tilesPrefabs.end())
            r.fail(field, "'" + name + "' is listed twice");
        e.tilesPrefabs.push_back(name);
    }

    e.speedFactor = r.rangedNumber("speedFactor", "speedFactor", r.required("speedFactor"));
    e.timerMax = r.rangedNumber("timerMax", "timerMax", r.required("timerMax"));
    e.timeToAdd = r.rangedNumber("timeToAdd", "timeToAdd", r.required("timeToAdd"));

    // The spider fields may be left out, in which case the entry keeps the values LevelEntry
    // starts with.
    if (const json* p = r.optional("spiderProb"))
        e.spiderProb = r.rangedInteger("spiderProb", "spiderProb", *p);
    if (const json* p = r.optional("spiderTimeInterval"))
        e.spiderTimeInterval = r.rangedNumber("spiderTimeInterval", "spiderTimeInterval", *p);
    // The range table allows an interval of 0, which suits a level without spiders. The two fields
    // depend on each other, so this waits until both have been read or left at their defaults.
    if (e.spiderProb > 0 && e.spiderTimeInterval <= 0.0f)
        r.fail("spiderTimeInterval", "must be above 0 seconds when spiderProb is above 0");
    if (const json* p = r.optional("multiSpider")) e.multiSpider = r.boolean("multiSpider", *p);

    const json& goals = r.required("goals");
    if (!goals.is_array() || goals.empty()) r.fail("goals", "must be a non-empty list");
    if (goals.size() > kMaxGoals)
        r.fail("goals", "holds " + std::to_string(goals.size()) + " goals; the goals panel shows at most 3");
    for (size_t i = 0; i < goals.size(); ++i) {
        const std::string at = "goals[" + std::to_string(i) + "]";
        if (!goals[i].is_object()) r.fail(at, "must be an object, found " + describe(goals[i]));
        // A goal gets a reader of its own, so its known fields are tracked apart from the level's
        // and a level field placed inside a goal is refused.
        Reader g(goals[i], where);
        GoalEntry goal;
        const json& prefab = g.required("prefab");
        if (!prefab.is_string()) r.fail(at + ".prefab", "must be a tile name or \"Spider\"");
        goal.prefab = prefab.get<std::string>();
        if (!isGoalName(goal.prefab))
            r.fail(at + ".prefab", "'" + goal.prefab + "' is no tile template nor \"Spider\"");
        // A goal must be reachable in its own level: spiders need a chance above 0, and a tile
        // must be among those the level uses.
        if (goal.prefab == kSpiderGoal) {
            if (e.spiderProb == 0) r.fail(at + ".prefab", "asks for spiders in a level without spiders");
        } else if (std::find(e.tilesPrefabs.begin(), e.tilesPrefabs.end(), goal.prefab) ==
                   e.tilesPrefabs.end()) {
            r.fail(at + ".prefab", "'" + goal.prefab + "' is not among the level's tilesPrefabs");
        }
        // One goal for each kind: two goals of "Red" are refused even when their numTaps differ.
        for (const GoalEntry& earlier : e.goals)
            if (earlier.prefab == goal.prefab)
                r.fail(at + ".prefab", "'" + goal.prefab + "' has a goal already");
        goal.numTaps = r.rangedInteger(at + ".numTaps", "numTaps", g.required("numTaps"));
        g.rejectUnknown(at + ".");
        e.goals.push_back(std::move(goal));
    }
    r.rejectUnknown();
    return e;
}

// Keys given twice in one object: a JSON reader keeps one of them without a word, so the file is refused
// instead. Follows the parse as it goes, to say where the first repeated key is.
class DuplicateKeys {
  public:
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        using E = json::parse_event_t;
        // Counts a new element of the enclosing list before the element's own container is pushed.
        // The index starts at -1, so the first element makes it 0. Inside an object nothing is
        // counted, as its key already tells the place.
        if ((event == E::object_start || event == E::array_start || event == E::value) && !stack_.empty() &&
            !stack_.back().object)
            ++stack_.back().index;
        switch (event) {
            case E::object_start:
                stack_.push_back({true, {}, {}, -1});
                break;
            case E::array_start:
                stack_.push_back({false, {}, {}, -1});
                break;
            case E::object_end:
            case E::array_end:
                if (!stack_.empty()) stack_.pop_back();
                break;
            case E::key:
                if (!stack_.empty()) {
                    Container& top = stack_.back();
                    // Set before the repeat test, because describeHere reads the current key of
                    // each open container and the path must end in the repeated one.
                    top.key = parsed.get<std::string>();
                    if (!top.keys.insert(top.key).second && !found_) found_ = describeHere();
                }
                break;
            case E::value:
                break;
        }
        // True keeps the value in the document; this callback watches the parse and filters
        // nothing out.
        return true;
    }
    // "world 2 level 7: field 'goals[0].numTaps'", or empty when no key was repeated.
    const std::optional<std::string>& found() const { return found_; }

  private:
    struct Container {
        bool object;
        std::set<std::string> keys;
        std::string key;
        // Position of the current element in a list, from 0; -1 until the first one. Not used for
        // objects.
        long index;
    };
    // Builds the place from the containers open at this moment, so it must run during the parse,
    // before they are popped.
    std::string describeHere() const {
        std::vector<std::string> path;  // keys and [indices] from the top
        for (const Container& c : stack_) {
            // Appended piece by piece: "[" + text trips a false -Wrestrict in gcc 12.
            std::string part;
            if (c.object) {
                part = c.key;
            } else {
                part.push_back('[');
                part += std::to_string(c.index);
                part.push_back(']');
            }
            path.push_back(std::move(part));
        }
        auto join = [&](std::size_t from) {
            std::string s;
            for (std::size_t i = from; i < path.size(); ++i) {
                // A dot goes between keys but not before an index: "goals", "[0]" and "numTaps"
                // join to "goals[0].numTaps".
                if (!s.empty() && !path[i].empty() && path[i].front() != '[') s.push_back('.');
                s += path[i];
            }
            return s;
        };
        // Messages count worlds and levels from 1, while the stored index counts from 0.
        auto number = [&](std::size_t i) { return std::to_string(stack_[i].index + 1); };
        // For the path worlds, [1], levels, [6], goals, [0], numTaps this gives "world 2 level 7:
        // field 'goals[0].numTaps'". Five parts are the least that reach a field inside a level;
        // shorter paths fall to the world or to the whole file.
        if (path.size() >= 5 && path[0] == "worlds" && path[2] == "levels")
            return "world " + number(1) + " level " + number(3) + ": field '" + join(4) + "'";
        if (path.size() >= 3 && path[0] == "worlds")
            return "world " + number(1) + ": field '" + join(2) + "'";
        return "the file: field '" + join(0) + "'";
    }

    std::vector<Container> stack_;
    std::optional<std::string> found_;
};

}  // namespace

// The order here is the order in which an error message lists the known names. The list is built
// on the first call and the reference stays valid from then on.
const std::vector<std::string>& tileTemplateNames() {
    static const std::vector<std::string> names = {"Red",    "Yellow", "Green",  "Blue", "Purple",
                                                   "Orange", "Box",    "Cookie", "Ice"};
    return names;
}

bool isGoalName(std::string_view name) {
    return name == kSpiderGoal || isTileName(name);
}

CatalogueLoad parseCatalogue(std::string_view jsonText, std::string_view source) {
    CatalogueLoad result;
    const std::string src(source);
    DuplicateKeys duplicates;
    json doc =
        json::parse(jsonText.begin(), jsonText.end(), std::ref(duplicates), /*allow_exceptions=*/false);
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
    // Must come before the fields are read: the document holds one value per key by now, so the
    // readers below could not tell that a key was repeated.
    if (duplicates.found()) {
        result.error = src + ": " + *duplicates.found() + " is given twice";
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
            wr.rejectUnknown();
            // Levels are read before their number is checked, so a mistake inside a level is
            // reported ahead of a wrong count.
            for (size_t i = 0; i < lv.size(); ++i) cat.levels.push_back(readLevel(lv[i], numWorld, i));
            if (lv.size() != static_cast<size_t>(kLevelsPerWorld))
                wr.fail("levels", "holds " + std::to_string(lv.size()) +
                                      " levels; a world holds levels 1 to " +
                                      std::to_string(kLevelsPerWorld));
            ++cat.worldCount;
        }
        // Assigned after every world has passed, so a failure part way hands back no half-read
        // catalogue.
        result.catalogue = std::move(cat);
    } catch (const BadField& bad) {
        // An empty field name means the whole item is at fault, and the field part is dropped:
        // "levels.json: world 2 must be an object, found a list".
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
    // An empty file leaves the text empty, which parseCatalogue then reports as not valid JSON.
    text << in.rdbuf();
    // Messages about the contents use the bare file name. Without a slash, find_last_of gives
    // npos, and adding 1 wraps it to 0, so the whole path is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return parseCatalogue(text.str(), name);
}

std::string defaultCataloguePath() {
    return qm::gameDataFolder(QM_DATA_DIR) + "/levels.json";
}

// Resolves each name through `templates` and copies the numbers across. `out` loses its old
// contents at once, and ends up holding either all levels or, after a failure, none; `error` is
// written on failure alone.
bool buildLevels(const Catalogue& catalogue, const TemplateSource& templates, std::vector<Level>& out,
                 std::string& error) {
    out.clear();
    out.reserve(catalogue.levels.size());
    // Returns false so that a failing check can report, empty `out` and leave the function in one
    // statement.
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
            // The range table alone can't settle this, as the limit depends on the template: a
            // base speed of 3 with a speedFactor of -4 gives -1 and is refused. Each tile of the
            // level is tested, so the slowest one decides how low the factor may go.
            const float speed = templates.baseSpeed(*t) + e.speedFactor;
            // Written as "not above 0" so that a speed that is not a number is refused along with
            // zero and negative ones.
            if (!(speed > 0.0f))
                return failAt(e, "speedFactor",
                              "leaves '" + e.tilesPrefabs[i] + "' tiles at speed " + std::to_string(speed) +
                                  ": every tile must rise (speed above 0)");
            l.tilesPrefabs.emplace_back(t);
        }
        for (size_t i = 0; i < e.goals.size(); ++i) {
            // Goals go through the same lookup as tiles, so the template source must also resolve
            // the spider goal's name.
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
