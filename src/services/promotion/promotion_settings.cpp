/*
 * Turns the host settings compiled into the build into the catalogue's download address, the path
 * of its packaged copy and the checks applied to its entries. The settings are parsed once, on
 * first use, and shared from then on.
 */
#include "services/promotion/promotion_settings.h"

#include "platform/services/data_location.h"

namespace promo {
namespace {

// Spaces around names are trimmed and blank entries skipped: "a.example, ,b.example," gives two
// hosts, and empty text gives none.
std::vector<std::string> hostList(std::string_view commaSeparated) {
    std::vector<std::string> hosts;
    while (!commaSeparated.empty()) {
        const std::size_t comma = commaSeparated.find(',');
        std::string_view host = commaSeparated.substr(0, comma);
        while (!host.empty() && host.front() == ' ') host.remove_prefix(1);
        while (!host.empty() && host.back() == ' ') host.remove_suffix(1);
        if (!host.empty()) hosts.emplace_back(host);
        // The last name has no comma after it; going on would add 1 to npos, wrap to 0, remove
        // nothing and loop forever.
        if (comma == std::string_view::npos) break;
        commaSeparated.remove_prefix(comma + 1);
    }
    return hosts;
}

}  // namespace

const PromotionSettings& promotionSettings() {
    static const PromotionSettings settings{QM_PROMO_HOST, hostList(QM_PROMO_STORE_HOSTS),
                                            hostList(QM_PROMO_VIDEO_HOSTS)};
    return settings;
}

std::string catalogueAddress(std::string_view host) {
    if (host.empty()) return "";
    return "https://" + std::string(host) + std::string(kCataloguePath);
}

std::string packagedCataloguePath() {
    // The path constant brings its own leading slash, so no separator is added.
    return qm::gameDataFolder(QM_DATA_DIR) + std::string(kCataloguePath);
}

CatalogueChecks catalogueChecks(std::function<bool(std::string_view)> isPicture) {
    const PromotionSettings& settings = promotionSettings();
    CatalogueChecks checks;
    checks.storePages.hosts = settings.storeHosts;
    checks.storePages.mapMarket = true;
    checks.videos.hosts = settings.videoHosts;
    checks.isPicture = std::move(isPicture);
    checks.ownGame = std::string(kOwnPackageName);
    return checks;
}

}  // namespace promo
