#pragma once
// Where the promotion catalogue comes from and which addresses in it are acceptable. The server's host and
// the two host lists are deployment settings, fixed when the game is built (CMake cache values
// QM_PROMO_HOST, QM_PROMO_STORE_HOSTS, QM_PROMO_VIDEO_HOSTS), never read from files or the environment.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/promotion/catalogue_reader.h"

namespace promo {

// The app's own package name: the catalogue group it shows.
constexpr std::string_view kOwnPackageName = "com.Tarnweld.Quillmoor";
// The catalogue's path on the promotion server.
constexpr std::string_view kCataloguePath = "/CrossPromotionGames.json";

struct PromotionSettings {
    std::string host;  // "name" or "name:port"; empty: no server, the packaged copy serves
    std::vector<std::string> storeHosts;
    std::vector<std::string> videoHosts;
};

// The settings this build was made with.
const PromotionSettings& promotionSettings();

// "https://<host>/CrossPromotionGames.json"; "" for an empty host.
std::string catalogueAddress(std::string_view host);

// The packaged copy of the catalogue (data/CrossPromotionGames.json).
std::string packagedCataloguePath();

// The checks with this build's host lists; `isPicture` tells the game's picture names (the art book).
CatalogueChecks catalogueChecks(std::function<bool(std::string_view)> isPicture);

}  // namespace promo
