/*
 * Plays one rewarded clip at a time, or a still picture in its place, in a full-screen overlay and
 * reports how the show ended. Initialisation creates a host object with a video player and
 * prepares the first clip. From then on onFrame() drives the work: it moves on when a clip fails,
 * announces the placements once one is prepared, and redraws the overlay during a show. A show
 * runs from onShow() to endShow(), reached through close() or a failure seen in onFrame(), and
 * endShow() prepares the next one. showing_, announced_ and candidate_ carry the state between
 * these calls.
 */
#include "services/ads/desktop_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_duck.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/render/async_sprite.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "services/ads/ad_overlay_names.h"

namespace ads {

using qm::BackHandler;
using qm::BackLayer;
using qm::Button;
using qm::Color;
using qm::Engine;
using qm::GameObject;
using qm::Handle;
using qm::RectTransform;
using qm::ShowResult;
using qm::TextAnchor;
using qm::UiCanvas;
using qm::UiImage;
using qm::UiText;
using qm::VideoPlayer;
using qm::VideoSurface;

namespace {

// The clip's box is 16:9, in canvas units, and sits 30 below the centre; the progress track and
// the still's size are derived from these numbers.
constexpr float kVideoWidth = 1536, kVideoHeight = 864, kVideoY = -30;

GameObject& widget(Engine& e, GameObject& parent, std::string name) {
    GameObject& o = e.createObject(std::move(name), &parent);
    o.addComponent<RectTransform>();
    return o;
}

UiText& label(GameObject& o, int size, TextAnchor align) {
    auto& t = o.addComponent<UiText>();
    t.fontSize = size;
    t.alignment = align;
    t.font = qm::boldFont();
    t.horizontalOverflow = UiText::HorizontalOverflow::Overflow;
    t.verticalOverflow = UiText::VerticalOverflow::Overflow;
    t.color = Color::white();
    return t;
}

// Replaces the first {s} only, so "Reward in {s} s" with 11 gives "Reward in 11 s"; a pattern
// without the mark comes back unchanged.
std::string fill(std::string pattern, int seconds) {
    const std::string key = "{s}";
    const std::size_t at = pattern.find(key);
    if (at != std::string::npos) pattern.replace(at, key.size(), std::to_string(seconds));
    return pattern;
}

}  // namespace

DesktopAds::DesktopAds(DesktopAdsSettings settings) : settings_(std::move(settings)) {}

DesktopAds::~DesktopAds() {
    // The ducking is set outside this object and would outlast it, so a show cut off by
    // destruction gives the volume back here.
    if (showing_) qm::setAudioDuck(1.0f);
}

// Unscaled time, because onShow() sets the time scale to 0 and a scaled clock would freeze the
// countdown.
double DesktopAds::now() const {
    return engine_ ? engine_->time().unscaledTime : 0.0;
}

// Looked up through the handle at each use, so callers get null once the host object is gone and
// must check for it.
VideoPlayer* DesktopAds::player() const {
    GameObject* host = host_.get();
    return host ? host->getComponent<VideoPlayer>() : nullptr;
}

GameObject* DesktopAds::overlay() const {
    return overlay_.get();
}

const AdClip* DesktopAds::clip() const {
    // Both ends occur in normal running: candidate_ is -1 after reset(), and equals the list's
    // size once the last clip has failed.
    if (candidate_ < 0 || candidate_ >= static_cast<int>(settings_.clips.size())) return nullptr;
    return &settings_.clips[static_cast<std::size_t>(candidate_)];
}

// Counts down from lengthSec_, never below 0: a 15 s clip started at 100 has 10.8 s left at 104.2.
// It is also 0 when nothing is showing, so a caller that wants to know whether the reward was
// earned must ask while showing_ is still set.
double DesktopAds::secondsLeft() const {
    if (!showing_) return 0;
    return std::max(0.0, lengthSec_ - (now() - startedAt_));
}

void DesktopAds::reset() {
    if (showing_) qm::setAudioDuck(1.0f);
    showing_ = false;
    announced_ = false;
    candidate_ = -1;
    host_ = {};
    overlay_ = {};
}

void DesktopAds::onInitialize(const std::string& gameId, bool testMode) {
    Engine* e = Engine::current();
    if (!e) return;
    if (engine_ == e && host_.get()) return;  // already running on this engine: nothing to redo
    // A new engine, or a host that has vanished, makes the old handles and clip position
    // meaningless, so everything starts over from the first clip.
    reset();
    if (gameId.empty()) {
        reportError("no game identifier");
        return;
    }
    engine_ = e;
    GameObject& host = e->createObject(ads::kAdNetwork);
    // The host carries the player, and with it the prepared clip, so it has to survive scene
    // changes.
    e->dontDestroyOnLoad(host);
    host.addComponent<VideoPlayer>();
    host_ = Handle<GameObject>(&host);
    qm::debuglog::write("ads: desktop network for '" + gameId + "'" + (testMode ? " (test mode)" : ""));
    prepare(0);
}

bool DesktopAds::showsStill() const {
    return settings_.still && !qm::video::videoFilesPlay();
}

void DesktopAds::prepare(int candidate) {
    VideoPlayer* p = player();
    if (!p) return;
    // Cleared first, so onIsReady() refuses shows until onFrame() has announced this preparation.
    announced_ = false;
    if (showsStill()) {
        // No clip can play here: the packaged clip's still stands in for it, ready at once (announced at the
        // next frame, as a prepared clip is). Its picture is drawn now, in the background, once for every show.
        candidate_ = static_cast<int>(settings_.clips.size()) - 1;
        // The sprite is kept in stillSprite_, so later preparations reuse it. It is drawn at half
        // the box's size, 768 x 432. The job captures the drawing function and the size by value
        // and so does not reach back into this object.
        if (!stillSprite_) {
            qm::Sprite shape;
            shape.name = "AdStill";
            shape.widthPx = static_cast<int>(kVideoWidth / 2);
            shape.heightPx = static_cast<int>(kVideoHeight / 2);
            stillSprite_ = qm::makeSpriteAsync(
                shape, [make = settings_.still, w = shape.widthPx, h = shape.heightPx] { return make(w, h); });
        }
        return;
    }
    candidate_ = candidate;
    const AdClip* c = clip();
    // Reached when the list is empty or its last clip has failed. announced_ stays false, so no
    // placement becomes ready.
    if (!c) {
        reportError("no clip could be prepared");
        qm::debuglog::write("ads: no clip could be prepared; no video is ready");
        return;
    }
    // One player serves all clips, so this permission is set anew for each: a packaged clip turns
    // it on and a catalogue clip after it turns it off again.
    p->allowLocalFiles = c->localFile;
    p->isLooping = false;
    p->setUrl(c->address);
    p->Prepare();
}

bool DesktopAds::onIsReady(const std::string& placementId) {
    if (!engine_ || showing_ || !announced_) return false;
    const VideoPlayer* p = player();
    // With a still the player's own state does not count, since no file was given to it; otherwise
    // the clip must be prepared and not already running.
    if (!p || (!showsStill() && (!p->isPrepared() || p->isPlaying()))) return false;
    return std::find(settings_.placements.begin(), settings_.placements.end(), placementId) !=
           settings_.placements.end();
}

void DesktopAds::onShow(const std::string& placementId) {
    // A refused request still gets its finish report, so a caller waiting for a result is not left
    // hanging; no show state has been touched yet.
    if (!onIsReady(placementId)) {
        reportError("placement '" + placementId + "' is not ready");
        reportFinish(placementId, ShowResult::Failed);
        return;
    }
    VideoPlayer* p = player();
    // showing_, startedAt_ and lengthSec_ must be set before buildOverlay(): its first refresh
    // asks secondsLeft(), which gives 0 while showing_ is false, and the overlay would open with
    // the reward text.
    showing_ = true;
    placement_ = placementId;
    startedAt_ = now();
    // The floor of half a second keeps a clip that reports no length from counting as watched the
    // moment it opens.
    lengthSec_ = std::max(0.5, showsStill() ? settings_.stillSeconds : p->playback().info().durationSec);
    texts_ = settings_.texts ? settings_.texts() : AdTexts{};
    if (!showsStill()) p->Play();
    buildOverlay();
    qm::setAudioDuck(settings_.duckLevel);
    // The game under the overlay stands still: a video never eats a level's time.
    heldTimeScale_ = engine_->timeScale();
    engine_->setTimeScale(0.0f);
    reportStart(placementId);
}

void DesktopAds::close() {
    if (!showing_) return;
    // The result is worked out before endShow() runs, because that clears showing_ and
    // secondsLeft() would then answer 0 for every show. With 0.3 s left this is still Skipped.
    endShow(secondsLeft() <= 0 ? ShowResult::Finished : ShowResult::Skipped);
}

void DesktopAds::endShow(ShowResult result) {
    // Cleared before anything else, so a second close() during the teardown returns at once and
    // one show cannot report two results.
    showing_ = false;
    qm::setAudioDuck(1.0f);
    engine_->setTimeScale(heldTimeScale_);
    if (GameObject* o = overlay_.get()) {
        o->setActive(false);  // gone from the back stack and from view at once; freed at the frame's end
        engine_->destroy(o);
    }
    overlay_ = {};
    if (VideoPlayer* p = player()) p->Stop();
    qm::debuglog::write("ads: video " + std::string(showResultName(result)));
    reportFinish(placement_, result);
    // This clears announced_, so the placements are announced again before the next show. If the
    // clip now fails to prepare, onFrame() moves on to the one after it.
    prepare(candidate_);  // the same clip, for the next show
}

void DesktopAds::onFrame() {
    if (!engine_ || !host_.get()) return;
    VideoPlayer* p = player();
    if (!p) return;
    const auto state = p->playback().state();
    if (showsStill()) {
        // The overlay can be destroyed from elsewhere; the show must then end here, or the time
        // scale would stay at 0 and the sound turned down.
        if (showing_ && !overlay_.get()) {
            endShow(ShowResult::Failed);
        } else if (showing_) {
            refreshOverlay();
        } else if (!announced_) {
            // Set before the reports, so that a listener which asks for a show straight from the
            // ready report passes onIsReady().
            announced_ = true;
            for (const std::string& placement : settings_.placements) reportReady(placement);
        }
        return;
    }
    if (showing_) {
        // A clip that failed, or was stopped under the overlay (its object switched off), cannot be watched.
        if (state == qm::video::VideoPlayback::State::Failed ||
            state == qm::video::VideoPlayback::State::Idle || !overlay_.get()) {
            endShow(ShowResult::Failed);
            return;
        }
        refreshOverlay();
        return;
    }
    if (state == qm::video::VideoPlayback::State::Failed) {
        const AdClip* c = clip();
        if (!c) return;  // every clip failed: said once, and nothing more to try
        qm::debuglog::write("ads: clip of '" + (c ? c->title : std::string()) + "' cannot play (" +
                            p->playback().failureReason() + ")");
        // One step forward per failure: with three clips, candidate_ goes 0, 1, 2 and then 3,
        // where clip() is null, prepare() reports the error and the check above stops further
        // tries. Earlier clips are not tried again until reset().
        prepare(candidate_ + 1);
        return;
    }
    if (!announced_ && p->isPrepared()) {
        announced_ = true;
        for (const std::string& placement : settings_.placements) reportReady(placement);
    }
}

void DesktopAds::buildOverlay() {
    Engine& e = *engine_;
    GameObject& root = e.createObject(ads::kAdOverlay);
    e.dontDestroyOnLoad(root);
    root.addComponent<RectTransform>().stretchToParent();
    root.addComponent<UiCanvas>().sortingOrder = settings_.canvasOrder;

    // The backdrop takes every tap: nothing under the overlay can be pressed while it is up.
    GameObject& backdrop = widget(e, root, "Backdrop");
    backdrop.getComponent<RectTransform>()->stretchToParent();
    backdrop.addComponent<UiImage>().color = {0.02f, 0.02f, 0.03f, 1.0f};

    GameObject& screen = widget(e, root, "Video");
    screen.getComponent<RectTransform>()->place({0.5f, 0.5f}, {kVideoWidth, kVideoHeight}, {0, kVideoY});
    if (showsStill()) {
        auto& still = screen.addComponent<qm::UiImage>();
        still.sprite = stillSprite_;
        // The picture takes no taps itself; the backdrop behind it already catches them.
        still.raycastTarget = false;
    } else {
        screen.addComponent<VideoSurface>().player = Handle<VideoPlayer>(player());
    }

    GameObject& title = widget(e, root, "Title");
    title.getComponent<RectTransform>()->place({0.0f, 1.0f}, {1100, 80}, {70, -28});
    const AdClip* c = clip();
    std::string heading = texts_.sponsored;
    if (c) {
        heading.append(" · ");
        heading.append(c->title);
    }
    label(title, 44, TextAnchor::MiddleLeft).text = std::move(heading);

    GameObject& countdown = widget(e, root, "Countdown");
    countdown.getComponent<RectTransform>()->place({1.0f, 1.0f}, {620, 80}, {-190, -28});
    countdown_ = Handle<UiText>(&label(countdown, 44, TextAnchor::MiddleRight));

    GameObject& close = widget(e, root, ads::kAdCloseButton);
    close.getComponent<RectTransform>()->place({1.0f, 1.0f}, {100, 100}, {-50, -18});
    close.addComponent<UiImage>().color = {0.3f, 0.3f, 0.34f, 0.95f};
    auto& closeButton = close.addComponent<Button>();
    // The local object named close hides the method inside this function, so the call has to go
    // through this->.
    closeButton.onClick.addListener([this] { this->close(); });
    // The back key closes the overlay as its control does, before anything of the scene under it.
    auto& back = root.addComponent<BackHandler>();
    back.layer = BackLayer::Overlay;
    back.backButton = Handle<Button>(&closeButton);
    GameObject& cross = widget(e, close, "Text");
    cross.getComponent<RectTransform>()->stretchToParent();
    label(cross, 60, TextAnchor::MiddleCenter).text = std::string(1, 'X');

    // A bar under the clip that fills as it plays.
    GameObject& track = widget(e, root, "ProgressTrack");
    track.getComponent<RectTransform>()->place({0.5f, 0.5f}, {kVideoWidth, 12},
                                               {0, kVideoY - kVideoHeight * 0.5f - 22});
    auto& trackImage = track.addComponent<UiImage>();
    trackImage.color = {0.22f, 0.22f, 0.25f, 1.0f};
    trackImage.raycastTarget = false;
    GameObject& bar = widget(e, track, "Progress");
    auto& barRect = *bar.getComponent<RectTransform>();
    // Both anchors lie on the track's left edge, so sizeDelta.x is the bar's width itself;
    // vertically they span the track, so a y of 0 means full height. The pivot on the left makes
    // the bar grow to the right.
    barRect.anchorMin = {0, 0};
    barRect.anchorMax = {0, 1};
    barRect.pivot = {0, 0.5f};
    barRect.sizeDelta = {0, 0};
    auto& barImage = bar.addComponent<UiImage>();
    barImage.color = {0.98f, 0.78f, 0.2f, 1.0f};
    barImage.raycastTarget = false;
    progress_ = Handle<RectTransform>(&barRect);

    // Stored before the first refresh, which finds the still's picture through overlay_.
    overlay_ = Handle<GameObject>(&root);
    refreshOverlay();
}

// Derives the countdown and the bar from secondsLeft() alone, so both agree with the result
// close() would report. The still is found by the object name "Video", which must match the one
// given in buildOverlay().
void DesktopAds::refreshOverlay() {
    // The still shows once its picture is drawn; until then its place stays as dark as the backdrop.
    if (showsStill())
        if (qm::GameObject* root = overlay_.get())
            for (const auto& child : root->children())
                if (child->name == "Video")
                    if (auto* still = child->getComponent<qm::UiImage>())
                        still->color = stillSprite_ && stillSprite_->image ? qm::Color{1, 1, 1, 1}
                                                                           : qm::Color{0.02f, 0.02f, 0.03f, 1};
    const double left = secondsLeft();
    if (UiText* t = countdown_.get())
        t->text = left > 0 ? fill(texts_.countdown, static_cast<int>(std::ceil(left))) : texts_.rewardEarned;
    if (RectTransform* r = progress_.get()) {
        // With 10.8 of 15 s left, done is 0.28 and the bar about 430 of 1536 wide, while the text
        // rounds up to 11; rounding up keeps the countdown from showing 0 before the reward is
        // earned.
        const double done = lengthSec_ > 0 ? std::clamp(1.0 - left / lengthSec_, 0.0, 1.0) : 1.0;
        r->sizeDelta = {static_cast<float>(kVideoWidth * done), 0};
    }
}

}  // namespace ads
