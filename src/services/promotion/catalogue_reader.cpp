/*
 * Reads a promotion catalogue from JSON text and keeps the parts that pass the caller's limits and
 * checks. readCatalogue first tests the document as a whole, then walks its groups and hands each
 * game to readGame, which uses the field helpers and the address and picture checks. Faults have
 * three weights: the whole document is refused, a group or game is dropped, or an optional field
 * is cleared. Dropped entries and cleared fields of kept games are noted in reading.dropped with
 * their position, while a refusal carries a reason and a message instead.
 */
#include "services/promotion/catalogue_reader.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/http/resource_name.h"
#include "platform/json/json_depth.h"

namespace promo {
namespace {

using nlohmann::json;

// Builds a fresh result, so nothing read before the refusal reaches the caller.
CatalogueReading refused(std::string reason, std::string message) {
    CatalogueReading reading;
    reading.reason = std::move(reason);
    reading.message = std::move(message);
    return reading;
}

// A string field: absent is "", another type or over `cap` bytes is a fault (named in `why`).
bool stringField(const json& object, const char* key, std::size_t cap, std::string& out, std::string& why) {
    const auto it = object.find(key);
    // An absent key leaves `out` as the caller initialised it.
    if (it == object.end()) return true;
    // get_ptr gives null for another type instead of throwing; a JSON null therefore counts as a
    // type fault, not as absent.
    const auto* text = it->get_ptr<const json::string_t*>();
    if (!text) {
        why = std::string(key) + " (type)";
        return false;
    }
    // The size is in bytes, so a character such as "é" counts as two in UTF-8.
    if (text->size() > cap) {
        why = std::string(key) + " (length)";
        return false;
    }
    out = *text;
    return true;
}

// An int field: absent is 0, a fraction, another type or a value outside [low, high] is a fault.
bool intField(const json& object, const char* key, long long low, long long high, int& out,
              std::string& why) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    long long value = 0;
    // This test must come first, because is_number_integer is also true for unsigned values.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        // Clamping keeps a huge number from turning negative in the cast: 18446744073709551615
        // would become -1, but as LLONG_MAX it fails the range check below.
        value = u > static_cast<std::uint64_t>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
    } else if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
    } else {
        why = std::string(key) + " (type)";
        return false;
    }
    if (value < low || value > high) {
        why = std::string(key) + " (range)";
        return false;
    }
    // The cast loses nothing as long as the caller's bounds fit in an int, as INT_MIN to INT_MAX
    // and 0 to 100 do.
    out = static_cast<int>(value);
    return true;
}

// Text shown to the player or compared: no control characters (the parser has already refused bad UTF-8).
bool printable(std::string_view s) {
    for (const char ch : s) {
        // Where char is signed, the bytes of non-ASCII UTF-8 are negative and would fall below
        // 0x20 without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// Accepts visible ASCII only, so a space is refused as well as control characters. An empty string
// passes.
bool asciiWord(std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c > 0x7E) return false;
    }
    return true;
}

// One game, or false with the reason it is dropped. Fields cleared on the way are noted in `cleared`.
bool readGame(const json& entry, const CatalogueChecks& checks, GameData& game, std::string& why,
              std::vector<std::string>& cleared) {
    if (!entry.is_object()) {
        why = "not an object";
        return false;
    }
    const std::size_t textCap = checks.maxTextBytes;
    // The chain stops at the first fault, so `why` names that one field. The picture gets the text
    // cap, not the address cap, because it is a packaged resource name.
    if (!stringField(entry, "packageName", textCap, game.packageName, why) ||
        !stringField(entry, "title", textCap, game.title, why) ||
        !stringField(entry, "androidMarketURL", qm::kMaxAddressBytes, game.androidMarketURL, why) ||
        !stringField(entry, "videoURL", qm::kMaxAddressBytes, game.videoURL, why) ||
        !stringField(entry, "imageURL", textCap, game.imageURL, why) ||
        !intField(entry, "order", INT_MIN, INT_MAX, game.order, why) ||
        !intField(entry, "frequency", 0, 100, game.frequency, why))
        return false;
    if (!asciiWord(game.packageName)) {
        why = "packageName (bytes)";
        return false;
    }
    if (!printable(game.title)) {
        why = "title (bytes)";
        return false;
    }
    // The store page is checked even when empty, and a fault drops the game; the video and picture
    // below are optional and are only cleared.
    const qm::AddressCheck store = qm::checkAddress(game.androidMarketURL, checks.storePages);
    if (!store.ok()) {
        why = std::string("store page (") + qm::addressFaultName(store.fault) + ")";
        return false;
    }
    game.storePage = store.address;
    if (!game.videoURL.empty()) {
        const qm::AddressCheck video = qm::checkAddress(game.videoURL, checks.videos);
        if (video.ok()) {
            // Replaces the text from the document with the checked address written out again.
            game.videoURL = video.address.str();
        } else {
            game.videoURL.clear();
            cleared.push_back(std::string("video (") + qm::addressFaultName(video.fault) + ")");
        }
    }
    if (!game.imageURL.empty() && !qm::isPackagedResourceName(game.imageURL, checks.isPicture)) {
        // The note has to be made before the clear, since it examines the name to tell a malformed
        // one from one that is not packaged.
        cleared.push_back(qm::isResourceNameForm(game.imageURL) ? "picture (unknown)" : "picture (form)");
        game.imageURL.clear();
    }
    return true;
}

}  // namespace

CatalogueReading readCatalogue(std::string_view text, const CatalogueChecks& checks) {
    // Also catches a zero-length text, for which the search finds nothing either.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return refused("empty", "empty document");
    // Size and depth are tested on the raw text, before the parser spends memory and nesting on
    // it.
    if (text.size() > checks.maxBytes)
        return refused("size", "document of " + std::to_string(text.size()) + " bytes, over the cap");
    if (!qm::jsonDepthWithin(text, checks.maxDepth))
        return refused("depth", "nesting deeper than " + std::to_string(checks.maxDepth) + " levels");
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) return refused("json", "not valid JSON");
    if (!document.is_object()) return refused("structure", "the document is not an object");
    const auto groups = document.find("gamesPromotion");
    if (groups == document.end() || !groups->is_array())
        return refused("structure", "no list \"gamesPromotion\"");
    // Counts the groups as listed, including those that would be dropped later.
    if (groups->size() > checks.maxGroups) return refused("structure", "too many groups");

    CatalogueReading reading;
    for (std::size_t g = 0; g < groups->size(); ++g) {
        const json& entry = (*groups)[g];
        const std::string where = "group " + std::to_string(g);
        GamePromotion group;
        std::string why;
        bool keep = entry.is_object();
        if (!keep) why = "not an object";
        keep = keep && stringField(entry, "gameTarget", checks.maxTextBytes, group.gameTarget, why) &&
               stringField(entry, "selectionCriteria", checks.maxTextBytes, group.selectionCriteria, why);
        if (keep && !(asciiWord(group.gameTarget) && printable(group.selectionCriteria))) {
            why = "gameTarget or selectionCriteria (bytes)";
            keep = false;
        }
        // Stays null when the key is absent: such a group is kept with no games, whereas a "games"
        // of another type drops the group. The pointer refers into `document`, which outlives the
        // loop.
        const json* games = nullptr;
        if (keep) {
            const auto it = entry.find("games");
            if (it != entry.end() && !it->is_array()) {
                why = "games (type)";
                keep = false;
            } else if (it != entry.end()) {
                games = &*it;
            }
        }
        if (!keep) {
            reading.dropped.push_back(where + ": " + why);
            continue;
        }
        // Too many games refuses the whole document, even after earlier groups were read. A group
        // dropped above does not get this far.
        if (games && games->size() > checks.maxGames)
            return refused("structure", "too many games in a group");
        for (std::size_t i = 0; games && i < games->size(); ++i) {
            // The number is the position in the document: if game 0 is dropped, game 1 is still
            // reported as 1 though it comes first in group.games.
            const std::string game = where + ", game " + std::to_string(i);
            GameData data;
            std::vector<std::string> cleared;
            if (readGame((*games)[i], checks, data, why, cleared)) {
                // Cleared fields are reported only for a kept game, for example "group 0, game 2:
                // picture (unknown)"; a dropped game gets its single reason.
                for (const std::string& note : cleared) reading.dropped.push_back(game + ": " + note);
                group.games.push_back(std::move(data));
            } else {
                reading.dropped.push_back(game + ": " + why);
            }
        }
        // A group is kept even when all its games were dropped.
        reading.catalogue.gamesPromotion.push_back(std::move(group));
    }
    // Success means the document was readable; the catalogue may still be empty, with the reasons
    // in `dropped`.
    reading.ok = true;
    return reading;
}

// The first of several groups with the same target wins. The result points into `catalogue` and is
// valid only while that list is alive and unchanged.
const GamePromotion* findGroup(const GamesPromotion& catalogue, std::string_view target) {
    for (const GamePromotion& group : catalogue.gamesPromotion)
        if (group.gameTarget == target) return &group;
    return nullptr;
}

}  // namespace promo
