#pragma once
// The video player as scene objects use it, and the surface that shows its frames.
//
//   VideoPlayer   set the address, Prepare, isPrepared, Play, Stop, isLooping. It runs its clip on the real
//                 (unscaled) clock, so a clip keeps playing while the game is paused, and stops when its
//                 object is deactivated or the component disabled. See video_playback.h for the workings.
//   VideoSurface  draws the frame its player shows: in the world, as a screen of `sizeUnits` centred on its
//                 object and ordered by sorting layer and order like a sprite; or, under a canvas layer,
//                 into its RectTransform's rectangle. The clip keeps its shape, centred in the box. Each new
//                 frame is copied into one streaming texture per player and renderer.
//
// A headless run without a renderer still decodes: the player's frames stay pixels (currentFrame).
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/vec2.h"
#include "platform/object/handle.h"
#include "platform/render/drawable.h"
#include "platform/video/video_playback.h"

namespace qm {

class VideoPlayer : public Behaviour<VideoPlayer> {
  public:
    VideoPlayer();
    VideoPlayer(const VideoPlayer& other);  // the settings, not a running clip
    ~VideoPlayer() override;

    bool isLooping = false;
    // Packaged clips (the main menu's screens) are local files; addresses from downloaded data never are.
    bool allowLocalFiles = false;

    void setUrl(const std::string& address);
    const std::string& url() const { return playback_->url(); }
    void Prepare();
    bool isPrepared() const { return playback_->isPrepared(); }
    void Play();
    void Stop();
    bool isPlaying() const { return playback_->isPlaying(); }

    video::VideoPlayback& playback() { return *playback_; }
    const video::VideoPlayback& playback() const { return *playback_; }

    void update() override;
    void onDisable() override;

  private:
    void applySettings();
    std::unique_ptr<video::VideoPlayback> playback_;
};

class VideoSurface : public Behaviour<VideoSurface, Drawable> {
  public:
    // The player shown; unset: the VideoPlayer on this object.
    Handle<VideoPlayer> player;
    // In the world: the screen's size in world units (times the object's scale).
    Vec2 sizeUnits{4.0f, 2.25f};
    Color color = Color::white();
    int sortingLayer = 0;
    int sortingOrder = 0;

    // Puts the surface on the named layer of its engine's SortingLayers; false (and unchanged) when none.
    bool setSortingLayerName(std::string_view name);

    const VideoPlayer* shownPlayer() const;

    void onEnable() override;
    void onDisable() override;
    bool visibleInWorld(const Camera& camera) const override;
    WorldSortKey worldSortKey() const override { return {sortingLayer, sortingOrder, 0}; }
    void drawInWorld(Renderer& renderer, const Camera& camera) const override;
    void drawInCanvas(Renderer& renderer, float groupAlpha) const override;
};

}  // namespace qm
