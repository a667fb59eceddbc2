#include "content/ads/ad_network.h"

#include "content/ads/ad_reel.h"
#include "content/art/art_book.h"
#include "core/save/estado_juego.h"
#include "menus/multilanguage_text.h"
#include "platform/engine/engine.h"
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
    return std::string(QM_BUILT_DATA_DIR) + "/ads/LightsOffReel.mp4";
}

std::vector<qm::AdClip> adClips(const GamesPromotion& catalogue, const std::string& reelPath) {
    std::vector<qm::AdClip> clips;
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

qm::AdTexts adTexts(int languageDetected) {
    qm::AdTexts texts;
    for (const SceneTextEntry& e : loadSceneTexts("AdOverlay")) {
        const std::string& wording = languageDetected == 0 ? e.spanish : e.english;
        if (e.path == "AdOverlay/Sponsored") texts.sponsored = wording;
        if (e.path == "AdOverlay/Countdown") texts.countdown = wording;
        if (e.path == "AdOverlay/RewardEarned") texts.rewardEarned = wording;
    }
    return texts;
}

qm::DesktopAdsSettings gameAdSettings() {
    qm::DesktopAdsSettings settings;
    const promo::CatalogueReading reading = promo::readCatalogue(
        promo::loadPackagedCatalogue(promo::packagedCataloguePath()),
        promo::catalogueChecks([](std::string_view name) { return qm::findArt(name) != nullptr; }));
    settings.clips = adClips(reading.catalogue, packagedReelPath());
    // Where no video plays (the browser), the reel's last picture, the solved board, for as long as the reel.
    const qm::video::ClipSettings reel = reelSettings();
    settings.still = [count = reel.frameCount](int width, int height) {
        return reelFrame(count - 1, count, width, height);
    };
    settings.stillSeconds = static_cast<double>(reel.frameCount) / reel.framesPerSecond;
    settings.texts = [] {
        const EstadoJuego* state = EstadoJuego::estadoJuego.get();
        return adTexts(state ? state->languageDetected : 1);
    };
    return settings;
}

}  // namespace ads
