#pragma once
// The game's desktop ad network: which clips it plays and the overlay's wording, for the programs that run
// the game (the window, the bot, the screenshot tool).
//
// The clips come from the packaged promotion catalogue: first every promoted game's own video that passed
// the catalogue's checks (downloaded through the video player), then our packaged reel, titled after the
// catalogue's Lights Off entry. The overlay's texts are the AdOverlay list of the texts file, in the
// language of the saved game when the video is shown.
#include <string>
#include <vector>

#include "services/ads/desktop_ads.h"
#include "services/promotion/promotion_records.h"

namespace qm {
class Engine;
class GameObject;
}  // namespace qm

namespace ads {

// The scene object carrying the scene's RewardedVideo (one in the main menu and one in the game scene).
qm::GameObject& rewardedVideoObject(qm::Engine& e);

// Where the build put the packaged reel (made by quillmoor-adclip).
std::string packagedReelPath();

// The clips of `catalogue`'s group for this game, then the packaged reel at `reelPath`.
std::vector<ads::AdClip> adClips(const GamesPromotion& catalogue, const std::string& reelPath);

// The overlay's wording in a language (0 Spanish, 1 English, as the saved game's languageDetected).
ads::AdTexts adTexts(int languageDetected);

// Everything together: the packaged catalogue's clips and the texts in the saved game's language.
ads::DesktopAdsSettings gameAdSettings();

}  // namespace ads
