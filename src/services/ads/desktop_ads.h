#pragma once
// The desktop's rewarded-video network (there is no advertising SDK for a desktop game, so the game brings
// its own): a full-screen overlay that plays a promoted game's clip through the video player.
//
// Initialising (with a game identifier; the first call on an engine) puts a hidden AdNetwork object in the
// engine's persistent scene and prepares the first clip of the list that prepares (the promotion
// catalogue's videos, then the packaged clip made by our own encoder); once one is prepared, every
// placement of the settings is reported ready. Showing covers the game with the overlay AdOverlay (a
// canvas above every other): the clip, the promoted game's title, a countdown of the seconds left and a
// close control AdCloseButton. Closing before the end reports "skipped", after it "finished"; a clip that
// stops playing closes the overlay with "failed". The back key closes it as the control does (the
// overlay is the back stack's top while it is up). Then the same
// clip is prepared again for the next show.
//
// Everything runs on the engine's unscaled clock: the game under the overlay is held still (the game clock's
// time scale is 0 while the overlay is up and given back as it was when it closes, before its result is
// delivered), the countdown goes on regardless, and a headless run (the bot) finishes its clips in simulated
// time. The game's sound is turned down (audio_duck.h) while the overlay is up. The
// clip's decoding runs on the video player's worker; the countdown, not the decoder, decides when the
// reward is earned, so a slow decoder only shows fewer frames.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/rewarded_ads.h"
#include "platform/image/image.h"
#include "platform/render/sprite.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
class GameObject;
class RectTransform;
class UiText;
class VideoPlayer;
}  // namespace qm

namespace ads {

struct AdClip {
    std::string address;     // an https address (from the promotion catalogue) or a packaged local file
    std::string title;       // the promoted game's name, shown over the clip
    bool localFile = false;  // only our own packaged clips are local files
};

// The overlay's wording, in the player's language.
struct AdTexts {
    std::string sponsored = "Sponsored";          // before the promoted game's title
    std::string countdown = "Reward in {s} s";    // {s}: the whole seconds left
    std::string rewardEarned = "Reward earned!";  // once the clip has played to its end
};

struct DesktopAdsSettings {
    std::vector<std::string> placements{"rewardedVideo"};
    std::vector<AdClip> clips;       // tried in order until one prepares
    std::function<AdTexts()> texts;  // read at each show; unset: the English defaults
    int canvasOrder = 10000;         // over everything (SortingLayers::kCanvasOverEverything)
    float duckLevel = 0.2f;          // the game's volume while the overlay is up
    // Where no video file can play (the browser build: video::videoFilesPlay()), a still picture of the
    // packaged clip (the last of `clips`) is shown instead, with the same countdown over `stillSeconds`.
    // Unset: no video is ever ready there.
    std::function<qm::Image(int width, int height)> still;
    double stillSeconds = 8.0;
};

class DesktopAds : public qm::RewardedAds {
  public:
    explicit DesktopAds(DesktopAdsSettings settings);
    ~DesktopAds() override;

    bool initialized() const { return engine_ != nullptr; }
    bool showing() const { return showing_; }
    // The overlay while it is up, else null.
    qm::GameObject* overlay() const;
    // The clip being prepared or shown, or null.
    const AdClip* clip() const;
    // Seconds of the clip left to watch (0 once it may be closed with the reward), while showing.
    double secondsLeft() const;
    // The close control.
    void close();

  protected:
    void onInitialize(const std::string& gameId, bool testMode) override;
    bool onIsReady(const std::string& placementId) override;
    void onShow(const std::string& placementId) override;
    void onFrame() override;

  private:
    void reset();
    bool showsStill() const;
    void prepare(int candidate);
    void buildOverlay();
    void refreshOverlay();
    void endShow(qm::ShowResult result);
    double now() const;
    qm::VideoPlayer* player() const;

    DesktopAdsSettings settings_;
    qm::Engine* engine_ = nullptr;
    qm::Handle<qm::GameObject> host_;
    int candidate_ = -1;
    bool announced_ = false;

    bool showing_ = false;
    std::string placement_;
    double startedAt_ = 0;
    double lengthSec_ = 0;
    float heldTimeScale_ = 1.0f;  // the game clock's scale when the overlay came up, given back after
    AdTexts texts_;
    qm::Handle<qm::GameObject> overlay_;
    qm::Handle<qm::UiText> countdown_;
    qm::Handle<qm::RectTransform> progress_;
    qm::SpriteRef stillSprite_;
};

}  // namespace ads
