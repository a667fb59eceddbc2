/*
 * Converts a Recording to JSON text and back, and moves that text to and from disk. Writing goes
 * from body, which builds everything but the check value, through toText, which hashes the compact
 * dump and adds the hash as "check", to writeFile. Reading runs the other way: readFile gathers
 * the bytes, and fromText tests size, syntax, format, version and check value in that order before
 * it reads the fields through a Reader that holds the first error. The check works because the
 * JSON library keeps object keys sorted, so the same content dumps to the same bytes whatever
 * order it was built in. A new field needs a line in both body and fromText.
 */
#include "content/replay/recording.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace replay {

namespace {

using nlohmann::json;

// The check value's hash. The cast to unsigned char matters where char is signed: byte 0xc3 would
// otherwise be sign-extended and flip the upper 56 bits as well.
uint64_t fnv1a(std::string_view s) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Accepts just what hex() writes: a string of exactly 16 lower-case digits, so capitals, a "0x"
// prefix or a shorter number are refused. `out` is set only on success.
bool parseHex(const json& j, uint64_t& out) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() != 16) return false;
    uint64_t v = 0;
    for (const char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        // Each digit moves the earlier ones up four bits: a string ending in "1f", with zeros
        // before it, gives 1, then 1 * 16 + 15 = 31. Sixteen digits fill the 64 bits exactly, so
        // nothing is shifted out.
        v = v << 4 | static_cast<uint64_t>(d);
    }
    out = v;
    return true;
}

// These words are the file format: readEvent compares against the same spellings, so a change here
// must be made there too, and files already written would stop loading. The "?" for a value
// outside the enum is a kind readEvent refuses.
const char* kindWord(InputRecord::Kind k) {
    switch (k) {
        case InputRecord::Kind::Down:
            return "down";
        case InputRecord::Kind::Drag:
            return "drag";
        case InputRecord::Kind::Up:
            return "up";
        case InputRecord::Kind::Back:
            return "back";
        case InputRecord::Kind::Focus:
            return "focus";
    }
    return "?";
}

// Leaves "check" out, since that value is computed over this object's dump. Anything added here is
// covered by the check automatically.
json body(const Recording& r) {
    json j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["level"] = std::to_string(r.world) + "-" + std::to_string(r.level);
    j["seed"] = hex(r.seed);
    j["ticks"] = r.ticks;
    j["clock"] = {{"time", r.clock.time},
                  {"unscaledTime", r.clock.unscaledTime},
                  {"fixedTime", r.clock.fixedTime},
                  {"accumulator", r.clock.accumulator},
                  {"frameCount", r.clock.frameCount},
                  {"timeScale", r.clock.timeScale}};
    const PlayerRecord& p = r.player;
    json levels = json::array();
    for (const auto& l : p.levels) levels.push_back({l.world, l.level, l.status});
    j["player"] = {{"muteMusic", p.muteMusic},
                   {"muteSfx", p.muteSfx},
                   {"languageDetected", p.languageDetected},
                   {"spinTickets", p.spinTickets},
                   {"bombasDeColor", p.bombasDeColor},
                   {"bombasEnCruz", p.bombasEnCruz},
                   {"toquesMagicos", p.toquesMagicos},
                   {"toquesHelados", p.toquesHelados},
                   {"adCoins", p.adCoins},
                   {"nextPromo", p.nextPromo},
                   {"guideCompleted", p.guideCompleted},
                   {"gamesPlayed", p.gamesPlayed},
                   {"worldCompleted", p.worldCompleted},
                   {"ticketPrize", p.ticketPrize},
                   {"notFirstTime", p.notFirstTime},
                   {"gameFinished", p.gameFinished},
                   {"levels", levels}};
    // Written only when the record has it, so that "not known" (no field) stays distinct from
    // "none met" (an empty list) when the file is read back.
    if (p.firstMeetings) j["player"]["firstMeetings"] = *p.firstMeetings;
    json events = json::array();
    for (const InputRecord& e : r.events) {
        // The row's length depends on the kind, and readEvent insists on it: 2 items for back, 3
        // for focus, 5 for a pointer event.
        json row = {e.tick, kindWord(e.kind)};
        if (e.kind == InputRecord::Kind::Focus) {
            row.push_back(e.focus ? 1 : 0);
        } else if (e.kind != InputRecord::Kind::Back) {
            // A float widens to double exactly, and the library prints enough digits to read the
            // same double back, so the narrowing in readEvent restores the same float: 0.1f is
            // written as 0.10000000149011612.
            row.push_back(static_cast<double>(e.x));
            row.push_back(static_cast<double>(e.y));
            row.push_back(e.pointer);
        }
        events.push_back(std::move(row));
    }
    j["events"] = std::move(events);
    json checkpoints = json::array();
    for (const Checkpoint& c : r.checkpoints) checkpoints.push_back({c.tick, hex(c.hash)});
    j["checkpoints"] = std::move(checkpoints);
    if (r.endHash) j["end"] = hex(*r.endHash);
    return j;
}

// Reading: each getter says what was wrong with the field it reads.
struct Reader {
    std::string error;
    // Keeps only the first reason, so fromText can call getter after getter without testing each
    // result and still report the earliest problem. It returns false so that callers can fail and
    // return in one statement.
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    // Gives null, with the reason noted, when `o` is not an object or lacks the field. The pointer
    // leads into `o` itself, so it is good only while that object stays unchanged.
    const json* field(const json& o, const char* name, const char* where) {
        if (!o.is_object()) return fail(std::string(where) + " is not an object"), nullptr;
        auto it = o.find(name);
        if (it == o.end()) return fail(std::string("field '") + name + "' missing in " + where), nullptr;
        return &*it;
    }
    // Both bounds are included. A number written with a fraction, even 5.0, does not count as
    // whole. On failure `out` keeps its earlier value, so the record's default remains.
    bool integer(const json& o, const char* name, const char* where, long long lo, long long hi,
                 long long& out) {
        const json* v = field(o, name, where);
        if (!v) return false;
        if (!v->is_number_integer()) return fail(std::string("field '") + name + "' is not a whole number");
        const long long x = v->get<long long>();
        if (x < lo || x > hi) return fail(std::string("field '") + name + "' is out of range");
        out = x;
        return true;
    }
    // Reads into a long long and tests the range of int before narrowing, so 3000000000 is
    // reported as out of range instead of being converted to some other int.
    bool integer(const json& o, const char* name, const char* where, int& out) {
        long long x = 0;
        if (!integer(o, name, where, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), x))
            return false;
        out = static_cast<int>(x);
        return true;
    }
    bool boolean(const json& o, const char* name, const char* where, bool& out) {
        const json* v = field(o, name, where);
        if (!v) return false;
        if (!v->is_boolean()) return fail(std::string("field '") + name + "' is not true or false");
        out = v->get<bool>();
        return true;
    }
    // Whole numbers pass too, so a clock time written as 3 reads as 3.0. Unlike the other getters
    // it stores the value before the range test, so after a failure `out` may hold the refused
    // number.
    bool number(const json& o, const char* name, const char* where, double& out) {
        const json* v = field(o, name, where);
        if (!v) return false;
        if (!v->is_number()) return fail(std::string("field '") + name + "' is not a number");
        out = v->get<double>();
        if (!(out > -1e15 && out < 1e15)) return fail(std::string("field '") + name + "' is out of range");
        return true;
    }
};

// Checks one row on its own; its place among the other events and against the recording's length
// is left to fromText. `index` serves only to name the row in the error.
bool readEvent(Reader& rd, const json& row, size_t index, InputRecord& e) {
    const std::string where = "event " + std::to_string(index);
    // The order of these tests matters: the array and size tests must come before row[0] and
    // row[1], because indexing a const array past its end is undefined.
    if (!row.is_array() || row.size() < 2 || !row[0].is_number_integer() || !row[1].is_string())
        return rd.fail(where + " is not [tick, kind, ...]");
    const long long tick = row[0].get<long long>();
    if (tick < 0 || tick > std::numeric_limits<int>::max()) return rd.fail(where + ": tick out of range");
    e.tick = static_cast<int>(tick);
    const std::string& kind = row[1].get_ref<const std::string&>();
    if (kind == "back") {
        e.kind = InputRecord::Kind::Back;
        // fail() returns false, so the reason is recorded only when the size is wrong, and the
        // result is right in both cases.
        return row.size() == 2 || rd.fail(where + ": a back key takes nothing more");
    }
    if (kind == "focus") {
        e.kind = InputRecord::Kind::Focus;
        if (row.size() != 3 || !row[2].is_number_integer() || (row[2] != 0 && row[2] != 1))
            return rd.fail(where + ": focus takes 0 or 1");
        e.focus = row[2] == 1;
        return true;
    }
    if (kind == "down")
        e.kind = InputRecord::Kind::Down;
    else if (kind == "drag")
        e.kind = InputRecord::Kind::Drag;
    else if (kind == "up")
        e.kind = InputRecord::Kind::Up;
    else
        return rd.fail(where + ": unknown kind '" + kind + "'");
    if (row.size() != 5 || !row[2].is_number() || !row[3].is_number() || !row[4].is_number_integer())
        return rd.fail(where + ": a pointer event is [tick, kind, x, y, pointer]");
    const double x = row[2].get<double>(), y = row[3].get<double>();
    const long long p = row[4].get<long long>();
    // Tested on the doubles, before the narrowing to float. Written as a negated "inside" test, so
    // a value that compares false with everything would be refused as well.
    if (!(x > -1e5 && x < 1e5 && y > -1e5 && y < 1e5)) return rd.fail(where + ": point off any screen");
    if (p < 0 || p > 7) return rd.fail(where + ": pointer number out of range (0 to 7)");
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.pointer = static_cast<int>(p);
    return true;
}

}  // namespace

// The buffer holds 16 digits and the terminating zero. Leading zeros are kept, so 31 becomes
// "000000000000001f"; parseHex refuses anything shorter. The cast matches %llx where uint64_t is
// another type than unsigned long long.
std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The hash is taken before "check" is added, and fromText removes that key before hashing again.
// The final newline lies outside the hash.
std::string toText(const Recording& r) {
    json j = body(r);
    j["check"] = hex(fnv1a(j.dump()));
    return j.dump() + "\n";
}

// Checks no fields, so a text resigned here can still be refused by fromText for its contents. The
// result is compact with sorted keys, whatever the layout of the input.
std::string resign(std::string_view text) {
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::string(text);
    j.erase("check");
    j["check"] = hex(fnv1a(j.dump()));
    return j.dump() + "\n";
}

// Fills a local Recording and moves it to `out` only at the end, so a failed read leaves the
// caller's recording as it was.
bool fromText(std::string_view text, Recording& out, std::string& error) {
    if (text.size() > kMostFileBytes) {
        error = "the file is too large for a recording";
        return false;
    }
    // The last argument turns exceptions off: bad syntax comes back as a discarded value, tested
    // next.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        // A file written whole ends with its closing brace; one that starts as an object and stops before it
        // was cut short.
        const size_t first = text.find_first_not_of(" \t\r\n"), last = text.find_last_not_of(" \t\r\n");
        if (first == std::string_view::npos)
            error = "the file is empty (cut short)";
        else if (text[first] == '{' && text[last] != '}')
            error = "the file is cut short";
        else
            error = "the file is damaged (not JSON)";
        return false;
    }
    Reader rd;
    Recording r;
    if (!j.is_object()) {
        error = "the file is damaged (not a recording)";
        return false;
    }
    const json* format = rd.field(j, "format", "the file");
    // A missing format, one that is not a string and a different name all get this one message, in
    // place of the Reader's reason.
    if (!format || *format != kFormat) {
        error = "not a replay file";
        return false;
    }
    int version = 0;
    if (!rd.integer(j, "version", "the file", version)) {
        error = rd.error;
        return false;
    }
    // Tested before the check value and the other fields, so a file of another version is reported
    // as that and not as damaged or incomplete.
    if (version != kVersion) {
        error = "replay version " + std::to_string(version) + ", this game reads version " +
                std::to_string(kVersion);
        return false;
    }
    {
        const json* check = rd.field(j, "check", "the file");
        uint64_t want = 0;
        if (!check || !parseHex(*check, want)) {
            error = rd.error.empty() ? "field 'check' is not 16 hex digits" : rd.error;
            return false;
        }
        // Works on a copy, since `j` is still read below. The hash covers the parsed content
        // dumped again, not the raw text, so added spaces or reordered keys pass, while a changed
        // tick or seed does not.
        json rest = j;
        rest.erase("check");
        if (fnv1a(rest.dump()) != want) {
            error = "the file is damaged (its check value does not match)";
            return false;
        }
    }
    const json* level = rd.field(j, "level", "the file");
    if (level) {
        // `tail` catches anything after the second number: "2-13" converts two items and passes,
        // "2-13x" converts three and "2-" only one, so both of those fail.
        int w = 0, l = 0;
        char tail = 0;
        if (!level->is_string() ||
            std::sscanf(level->get_ref<const std::string&>().c_str(), "%d-%d%c", &w, &l, &tail) != 2 ||
            w < 1 || l < 1)
            rd.fail("field 'level' is not W-L");
        r.world = w;
        r.level = l;
    }
    const json* seed = rd.field(j, "seed", "the file");
    if (seed && !parseHex(*seed, r.seed)) rd.fail("field 'seed' is not 16 hex digits");
    rd.integer(j, "ticks", "the file", r.ticks);
    if (rd.error.empty() && r.ticks < 1) rd.fail("field 'ticks' must be 1 or more");

    if (const json* c = rd.field(j, "clock", "the file")) {
        // The getters write long long and double, so these two are read into locals and narrowed
        // afterwards. The upper bound given for frameCount is the platform's own limit for long,
        // which makes its cast exact.
        long long frames = 0;
        double scale = 1.0;
        rd.number(*c, "time", "clock", r.clock.time);
        rd.number(*c, "unscaledTime", "clock", r.clock.unscaledTime);
        rd.number(*c, "fixedTime", "clock", r.clock.fixedTime);
        rd.number(*c, "accumulator", "clock", r.clock.accumulator);
        rd.integer(*c, "frameCount", "clock", 0, std::numeric_limits<long>::max(), frames);
        rd.number(*c, "timeScale", "clock", scale);
        r.clock.frameCount = static_cast<long>(frames);
        r.clock.timeScale = static_cast<float>(scale);
        // A time scale of 0 is allowed, as for a paused clock. The test is skipped once an error
        // is known, because the values may then be mere defaults.
        if (rd.error.empty() &&
            (scale < 0.0 || scale > 100.0 || r.clock.accumulator < 0.0 || r.clock.accumulator > 1.0))
            rd.fail("the clock is out of range");
    }
    if (const json* p = rd.field(j, "player", "the file")) {
        PlayerRecord& pr = r.player;
        rd.boolean(*p, "muteMusic", "player", pr.muteMusic);
        rd.boolean(*p, "muteSfx", "player", pr.muteSfx);
        rd.integer(*p, "languageDetected", "player", pr.languageDetected);
        rd.integer(*p, "spinTickets", "player", pr.spinTickets);
        rd.integer(*p, "bombasDeColor", "player", pr.bombasDeColor);
        rd.integer(*p, "bombasEnCruz", "player", pr.bombasEnCruz);
        rd.integer(*p, "toquesMagicos", "player", pr.toquesMagicos);
        rd.integer(*p, "toquesHelados", "player", pr.toquesHelados);
        rd.integer(*p, "adCoins", "player", pr.adCoins);
        rd.integer(*p, "nextPromo", "player", pr.nextPromo);
        rd.boolean(*p, "guideCompleted", "player", pr.guideCompleted);
        rd.integer(*p, "gamesPlayed", "player", pr.gamesPlayed);
        rd.integer(*p, "worldCompleted", "player", pr.worldCompleted);
        rd.boolean(*p, "ticketPrize", "player", pr.ticketPrize);
        rd.boolean(*p, "notFirstTime", "player", pr.notFirstTime);
        rd.boolean(*p, "gameFinished", "player", pr.gameFinished);
        if (const json* levels = rd.field(*p, "levels", "player")) {
            if (!levels->is_array()) rd.fail("field 'levels' is not a list");
            // The error test in the loop condition also covers the line above: when "levels" is
            // not a list, the loop never starts.
            for (size_t i = 0; rd.error.empty() && i < levels->size(); ++i) {
                const json& row = (*levels)[i];
                if (!row.is_array() || row.size() != 3 || !row[0].is_number_integer() ||
                    !row[1].is_number_integer() || !row[2].is_number_integer()) {
                    rd.fail("player level " + std::to_string(i) + " is not [world, level, status]");
                    break;
                }
                const long long w = row[0].get<long long>(), l = row[1].get<long long>(),
                                s = row[2].get<long long>();
                if (w < 1 || w > 1000 || l < 1 || l > 1000 || s < -1 || s > 3) {
                    rd.fail("player level " + std::to_string(i) + " is out of range");
                    break;
                }
                pr.levels.push_back({static_cast<int>(w), static_cast<int>(l), static_cast<int>(s)});
            }
        }
        // Optional: files from before the first-meeting cards have none.
        if (auto it = p->find("firstMeetings"); rd.error.empty() && p->is_object() && it != p->end()) {
            std::vector<std::string> keys;
            if (!it->is_array() || it->size() > 64) rd.fail("field 'firstMeetings' is not a short list");
            for (size_t i = 0; rd.error.empty() && i < it->size(); ++i) {
                const json& k = (*it)[i];
                if (!k.is_string() || k.get_ref<const std::string&>().size() > 32) {
                    rd.fail("first meeting " + std::to_string(i) + " is not a short name");
                    break;
                }
                keys.push_back(k.get<std::string>());
            }
            // Stored only when the whole list was good. An empty list still sets the optional,
            // which keeps it apart from a file without the field.
            if (rd.error.empty()) pr.firstMeetings = std::move(keys);
        }
    }
    if (const json* events = rd.field(j, "events", "the file")) {
        if (!events->is_array()) rd.fail("field 'events' is not a list");
        for (size_t i = 0; rd.error.empty() && i < events->size(); ++i) {
            InputRecord e;
            if (!readEvent(rd, (*events)[i], i, e)) break;
            // Equal ticks are fine, as several events can come in during one frame: 12, 12, 15
            // passes, 12, 11 does not.
            if (!r.events.empty() && e.tick < r.events.back().tick) {
                rd.fail("event " + std::to_string(i) + " is out of order (tick " + std::to_string(e.tick) +
                        " after tick " + std::to_string(r.events.back().tick) + ")");
                break;
            }
            // Event ticks count from 0, so a recording of 600 ticks takes events at 0 to 599.
            if (e.tick >= r.ticks) {
                rd.fail("event " + std::to_string(i) + " at tick " + std::to_string(e.tick) +
                        " is beyond the recording's " + std::to_string(r.ticks) + " ticks");
                break;
            }
            r.events.push_back(e);
        }
    }
    if (const json* cps = rd.field(j, "checkpoints", "the file")) {
        if (!cps->is_array()) rd.fail("field 'checkpoints' is not a list");
        for (size_t i = 0; rd.error.empty() && i < cps->size(); ++i) {
            const json& row = (*cps)[i];
            Checkpoint c;
            if (!row.is_array() || row.size() != 2 || !row[0].is_number_integer() ||
                !parseHex(row[1], c.hash)) {
                rd.fail("checkpoint " + std::to_string(i) + " is not [tick, hash]");
                break;
            }
            const long long t = row[0].get<long long>();
            // A checkpoint's tick counts ticks already played, so its range is 1 to r.ticks
            // inclusive: with 600 ticks, 600 is valid here though not for an event.
            if (t < 1 || t > r.ticks) {
                rd.fail("checkpoint " + std::to_string(i) + " is outside the recording");
                break;
            }
            c.tick = static_cast<int>(t);
            r.checkpoints.push_back(c);
        }
    }
    // The end hash may be missing, and endHash then stays unset; body likewise writes it only when
    // there is one.
    if (auto it = j.find("end"); rd.error.empty() && it != j.end()) {
        uint64_t h = 0;
        if (!parseHex(*it, h)) rd.fail("field 'end' is not 16 hex digits");
        r.endHash = h;
    }
    if (!rd.error.empty()) {
        error = rd.error;
        return false;
    }
    out = std::move(r);
    return true;
}

bool readFile(const std::string& path, Recording& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string text;
    char buf[65536];
    // The last read usually comes up short and fails, but gcount still tells how many bytes
    // arrived. A file of 100000 bytes gives 65536, then 34464 from a failed read, then 0, which
    // ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<size_t>(in.gcount()));
        // Tested after each block, so an oversized file is given up at most one block past the
        // limit and is not loaded whole.
        if (text.size() > kMostFileBytes) {
            error = "the file is too large for a recording";
            return false;
        }
    }
    return fromText(text, out, error);
}

// The folder must exist already, since opening the stream does not create it. Until the rename, a
// file already at `path` is left untouched.
bool writeFile(const std::string& path, const Recording& r, std::string& error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream outFile(temporary, std::ios::binary | std::ios::trunc);
        if (!outFile) {
            error = "cannot write " + temporary;
            return false;
        }
        outFile << toText(r);
        // One test covers both steps: a failed write leaves the stream in a failed state, and the
        // flush brings out errors that buffering had held back, such as a full disk. The block
        // then ends, closing the file before it is renamed.
        if (!outFile.flush()) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
}

}  // namespace replay
