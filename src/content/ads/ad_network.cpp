/*
 * Assembles the settings the desktop ad network runs on: the clips to play, a still picture for
 * where no video plays, and the overlay's wording. gameAdSettings ties the rest together: it reads
 * the packaged catalogue, has adClips turn it into a list that ends with the packaged reel, and
 * hands over callbacks for the picture and the texts. The clips are fixed when the settings are
 * built, while the texts are looked up again at each call.
 */
#include "content/ads/ad_network.h"

#include <filesystem>

#include "content/ads/ad_reel.h"
#include "content/art/art_book.h"
#include "core/save/estado_juego.h"
#include "menus/multilanguage_text.h"
#include "platform/engine/engine.h"
#include "platform/services/data_location.h"
#include "services/ads/ad_overlay_names.h"
#include "services/promotion/catalogue_reader.h"
#include "services/promotion/catalogue_source.h"
#include "services/promotion/promotion_settings.h"
#include "services/rewarded/rewarded_video.h"

namespace ads {

qm::GameObject& rewardedVideoObject(qm::Engine& e) {
    qm::GameObject& o = e.createObject("RewardedVideo");
    o.addComponent<RewardedVideo>();
    return o;
}

std::string packagedReelPath() {
    // An installed game has the reel in its data folder; one run from its build tree, in the build's.
    const std::string installed = qm::gameDataFolder("");
    // With an error code, a path that cannot be examined counts as absent instead of throwing, and
    // the build's folder is used.
    std::error_code ec;
    if (!installed.empty() && std::filesystem::is_regular_file(installed + "/ads/LightsOffReel.mp4", ec))
        return installed + "/ads/LightsOffReel.mp4";
    return std::string(QM_BUILT_DATA_DIR) + "/ads/LightsOffReel.mp4";
}

// The reel is added whatever the catalogue holds, so the list is never empty: a group of three
// games, two of them with a video, gives three clips, and no group gives the reel alone.
std::vector<ads::AdClip> adClips(const GamesPromotion& catalogue, const std::string& reelPath) {
    std::vector<ads::AdClip> clips;
    std::string reelTitle = "Lights Off";
    if (const GamePromotion* group = promo::findGroup(catalogue, promo::kOwnPackageName)) {
        for (const GameData& game : group->games) {
            // The reader has already checked and rebuilt every video address (cleared when refused).
            if (!game.videoURL.empty()) clips.push_back({game.videoURL, game.title, false});
            if (game.packageName == "lightsoff" && !game.title.empty()) reelTitle = game.title;
        }
    }
    clips.push_back({reelPath, reelTitle, true});
    return clips;
}

// Language 0 picks Spanish and any other number English. A text whose path is not in the list
// keeps its default from AdTexts.
ads::AdTexts adTexts(int languageDetected) {
    ads::AdTexts texts;
    for (const SceneTextEntry& e : loadSceneTexts(ads::kAdOverlay)) {
        const std::string& wording = languageDetected == 0 ? e.spanish : e.english;
        if (e.path == "AdOverlay/Sponsored") texts.sponsored = wording;
        if (e.path == "AdOverlay/Countdown") texts.countdown = wording;
        if (e.path == "AdOverlay/RewardEarned") texts.rewardEarned = wording;
    }
    return texts;
}

ads::DesktopAdsSettings gameAdSettings() {
    ads::DesktopAdsSettings settings;
    const promo::CatalogueReading reading = promo::readCatalogue(
        promo::loadPackagedCatalogue(promo::packagedCataloguePath()),
        promo::catalogueChecks([](std::string_view name) { return qm::findArt(name) != nullptr; }));
    settings.clips = adClips(reading.catalogue, packagedReelPath());
    // Where no video plays (the browser), the reel's last picture, the solved board, for as long as the reel.
    const qm::video::ClipSettings reel = reelSettings();
    // The frame count is captured by value because the callback outlives this function. Frames
    // count from 0, so the last is count - 1.
    settings.still = [count = reel.frameCount](int width, int height) {
        return reelFrame(count - 1, count, width, height);
    };
    // At 20 frames a second, 160 frames give 8 seconds.
    settings.stillSeconds = static_cast<double>(reel.frameCount) / reel.framesPerSecond;
    // The saved state is read inside the callback, so a language changed later still shows. With
    // no state loaded yet the texts are English.
    settings.texts = [] {
        const EstadoJuego* state = EstadoJuego::estadoJuego.get();
        return adTexts(state ? state->languageDetected : 1);
    };
    return settings;
}

}  // namespace ads
