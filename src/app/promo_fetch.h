#pragma once
// quillmoor-promo fetch: the promotion catalogue as the banner gets it, on one JSON line.
//
//   quillmoor-promo fetch [--host HOST:PORT] [--ca FILE] [--package ID]
//
// Downloads https://HOST:PORT/CrossPromotionGames.json (default: this build's promotion host; none set means
// no download) with the game's limits and checks, falls back on the packaged copy as the game does, and
// prints {"source":"server"|"packaged","reason":null|"CODE: DETAIL","games":[...]}: the games of the group
// for ID (default: the game's own package) after every check, each with the store page a click would open
// and the video address that would be fetched. The log lines the game would write go to standard error.
// --ca trusts that CA file alone (a local test server's); the game itself trusts the system's store.
// Exit status: 0 with an outcome (whichever copy served); 2 wrong usage.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "content/art/art_book.h"
#include "services/promotion/catalogue_source.h"
#include "services/promotion/promotion_settings.h"

namespace promotool {

inline int fetchUsage() {
    std::fputs("usage: quillmoor-promo fetch [--host HOST:PORT] [--ca FILE] [--package ID]\n", stderr);
    return 2;
}

inline nlohmann::ordered_json gameJson(const GameData& game) {
    return {{"packageName", game.packageName},
            {"title", game.title},
            {"androidMarketURL", game.androidMarketURL},
            {"storePage", game.storePage.str()},
            {"videoURL", game.videoURL},
            {"imageURL", game.imageURL},
            {"order", game.order},
            {"frequency", game.frequency}};
}

inline int runFetch(int argc, char** argv) {
    std::string host = promo::promotionSettings().host;
    std::string ca;
    std::string package(promo::kOwnPackageName);
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return fetchUsage();
        if (arg == "--host")
            host = argv[++i];
        else if (arg == "--ca")
            ca = argv[++i];
        else if (arg == "--package")
            package = argv[++i];
        else
            return fetchUsage();
    }

    promo::CatalogueFetchSetup setup =
        promo::gameCatalogueSetup([](std::string_view name) { return qm::findArt(name) != nullptr; });
    setup.address = promo::catalogueAddress(host);
    setup.http.caFile = ca;
    auto fetch = promo::CatalogueFetch::start(std::move(setup));
    while (!fetch->done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const promo::CatalogueOutcome outcome = fetch->take();

    nlohmann::ordered_json games = nlohmann::ordered_json::array();
    if (const GamePromotion* group = promo::findGroup(outcome.catalogue, package))
        for (const GameData& game : group->games) games.push_back(gameJson(game));
    nlohmann::ordered_json line;
    line["source"] = outcome.source == promo::CatalogueSource::Server ? "server" : "packaged";
    line["reason"] = outcome.reason.empty() ? nlohmann::ordered_json()
                                            : nlohmann::ordered_json(outcome.reason + ": " + outcome.detail);
    line["games"] = std::move(games);
    std::puts(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    return 0;
}

}  // namespace promotool
