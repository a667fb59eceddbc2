#pragma once
// The promotion catalogue's records, filled from JSON by field name (the field names are the JSON keys).
// One group of games per promoting app; this app shows the group whose target is its own package name.
#include <string>
#include <vector>

#include "platform/http/address_check.h"

struct GameData {
    std::string packageName;       // the promoted game's package (read, not used)
    std::string title;             // shown in the banner
    std::string androidMarketURL;  // the store page as the catalogue gives it; its last part names the game
    std::string videoURL;  // the promotion video, checked and rebuilt; "" when none (then the picture)
    std::string imageURL;  // a packaged picture's name; "" when none or not one of ours
    int order = 0;         // position in list mode (ascending)
    int frequency = 0;     // weight in percent for "frequency" picking

    // Not in the JSON: androidMarketURL after the address check, the only address a click may open.
    qm::CheckedAddress storePage;
};

struct GamePromotion {
    std::string gameTarget;         // package of the app that shows this group
    std::string selectionCriteria;  // "frequency": weighted random pick; anything else: in turn
    std::vector<GameData> games;
};

struct GamesPromotion {
    std::vector<GamePromotion> gamesPromotion;
};
