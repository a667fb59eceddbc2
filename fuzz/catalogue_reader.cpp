// Fuzz target for the promotion catalogue reader: size and depth checks, the parse (no exceptions), the
// schema. Beyond not crashing: an accepted document was within the size and depth caps, and every game it
// keeps passes the address and name checks as it stands (store page, video, picture, caps).
#include "services/promotion/catalogue_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/art/art_book.h"
#include "platform/http/resource_name.h"
#include "platform/json/json_depth.h"

namespace {

promo::CatalogueChecks makeChecks() {
    promo::CatalogueChecks checks;
    checks.storePages = {{"play.google.com", "wiki.gnome.org"}, true};
    checks.videos = {{"videos.example.org"}, false};
    checks.isPicture = [](std::string_view name) { return qm::findArt(name) != nullptr; };
    return checks;
}

bool sameAfterCheck(const std::string& address, const qm::AddressPolicy& policy) {
    const qm::AddressCheck again = qm::checkAddress(address, policy);
    return again.ok() && again.address.str() == address;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const promo::CatalogueChecks checks = makeChecks();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const promo::CatalogueReading reading = promo::readCatalogue(text, checks);
    if (!reading.ok) {
        if (reading.reason.empty() || !reading.catalogue.gamesPromotion.empty()) __builtin_trap();
        return 0;
    }
    if (text.size() > checks.maxBytes || !qm::jsonDepthWithin(text, checks.maxDepth)) __builtin_trap();
    if (reading.catalogue.gamesPromotion.size() > checks.maxGroups) __builtin_trap();
    for (const GamePromotion& group : reading.catalogue.gamesPromotion) {
        if (group.games.size() > checks.maxGames || group.gameTarget.size() > checks.maxTextBytes)
            __builtin_trap();
        for (const GameData& game : group.games) {
            if (game.storePage.empty() || !sameAfterCheck(game.storePage.str(), checks.storePages))
                __builtin_trap();
            if (!game.videoURL.empty() && !sameAfterCheck(game.videoURL, checks.videos)) __builtin_trap();
            if (!game.imageURL.empty() && !qm::isPackagedResourceName(game.imageURL, checks.isPicture))
                __builtin_trap();
            if (game.title.size() > checks.maxTextBytes || game.frequency < 0 || game.frequency > 100)
                __builtin_trap();
        }
    }
    return 0;
}
