#pragma once
// Reading a promotion catalogue from JSON text, the downloaded one and the packaged copy alike. Everything in
// it is treated as hostile: the size and nesting depth are checked before the text is parsed, the parse
// throws nothing, and the tree must have the catalogue's shape with its types and caps. An entry that breaks
// a rule is dropped alone (a game with a store page we would not open, a group whose fields have the wrong
// type); a document whose frame is wrong (not an object, no list of groups, a list over its cap) is refused
// whole. A picture name that is not one of ours, or a video address we would not fetch, is cleared and the
// game kept: it then shows no picture, or its picture instead of a video.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/address_check.h"
#include "services/promotion/promotion_records.h"

namespace promo {

struct CatalogueChecks {
    qm::AddressPolicy storePages;  // with the "market:" form mapped
    qm::AddressPolicy videos;
    // Whether a name is one of the game's packaged pictures (null: none is). Called on a worker.
    std::function<bool(std::string_view)> isPicture;
    std::size_t maxBytes = 256 * 1024;
    int maxDepth = 16;              // the catalogue itself is 3 levels deep
    std::size_t maxGroups = 16;     // more: the document is refused
    std::size_t maxGames = 50;      // per group; more: the document is refused
    std::size_t maxTextBytes = 64;  // identifiers, titles, names; addresses have their own cap
    // The game whose group the banner shows: a server's copy that leaves it no usable entry (no group, an
    // empty one, every entry dropped) is refused, so the packaged copy serves. Empty: not checked.
    std::string ownGame;
};

struct CatalogueReading {
    bool ok = false;
    GamesPromotion catalogue;
    // When refused: a code ("empty", "size", "depth", "json", "structure") and the reader's message.
    std::string reason;
    std::string message;
    // One note per entry dropped or field cleared, in document order ("game 'x': store page (host)").
    std::vector<std::string> dropped;
};

CatalogueReading readCatalogue(std::string_view text, const CatalogueChecks& checks);

// The first group whose target is exactly `target`, or null.
const GamePromotion* findGroup(const GamesPromotion& catalogue, std::string_view target);

}  // namespace promo
