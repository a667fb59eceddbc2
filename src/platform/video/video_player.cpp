/*
 * Drives a clip for scene objects and puts its current picture on screen. VideoPlayer copies its
 * public settings into the VideoPlayback it owns and steps that once per update; VideoSurface then
 * reads the frame from it when asked to draw. Drawing in the world and in a canvas differ only in
 * how the box in output pixels is found: both end in drawFrame, which takes a texture from the
 * renderer's VideoTextures cache. The cache relies on its frame calls, as beginFrame clears the
 * upload count and endFrame drops the textures no draw asked for.
 */
#include "platform/video/video_player.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/image/image.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting_layers.h"
#include "platform/ui/rect_transform.h"

namespace qm {
namespace {

// One streaming texture per player shown by a renderer, refilled when the player shows a new frame. A
// player not drawn in a frame loses its texture at the end of that frame.
class VideoTextures : public RenderCache {
  public:
    explicit VideoTextures(SDL_Renderer* sdl) : sdl_(sdl) {}
    ~VideoTextures() override {
        for (Entry& e : entries_) SDL_DestroyTexture(e.texture);
    }

    SDL_Texture* textureFor(const video::VideoPlayback& playback, RenderStats& stats) {
        const std::shared_ptr<const Image>& frame = playback.currentFrame();
        if (!frame || frame->empty()) return nullptr;
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.playback == &playback; });
        if (it == entries_.end()) {
            entries_.push_back({&playback});
            it = entries_.end() - 1;
        }
        Entry& e = *it;
        // Marked before the texture is made, so that an entry whose texture failed also survives
        // endFrame and its complained flag keeps the log to one line while the surface goes on
        // being drawn.
        e.used = true;
        if (!e.texture || e.w != frame->width() || e.h != frame->height()) {
            SDL_DestroyTexture(e.texture);
            e.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                          frame->width(), frame->height());
            // A fresh texture holds no picture; forgetting the image forces the upload below even
            // when the serial is unchanged.
            e.image = nullptr;
            if (!e.texture) {
                if (!e.complained)
                    debuglog::write(std::string("video: no texture for a frame: ") + SDL_GetError());
                e.complained = true;
                return nullptr;
            }
            e.w = frame->width();
            e.h = frame->height();
            ++stats.texturesMade;
        }
        // The address alone would not do: a new Image can be allocated where a freed one was, and
        // then the serial tells them apart.
        if (e.image != frame.get() || e.serial != playback.frameSerial()) {
            SDL_UpdateTexture(e.texture, nullptr, frame->pixels().data(), frame->width() * 4);
            ++uploads_;
            e.image = frame.get();
            e.serial = playback.frameSerial();
        }
        return e.texture;
    }

    void beginFrame() override { uploads_ = 0; }
    bool changedThisFrame() const override { return uploads_ > 0; }

    void endFrame(RenderStats& /*stats*/) override {
        for (std::size_t i = 0; i < entries_.size();) {
            if (!entries_[i].used) {
                SDL_DestroyTexture(entries_[i].texture);
                // The last entry fills the gap and i stays put so that it is checked next: with A
                // unused in A, B, C, C moves to the front and is looked at before B.
                entries_[i] = entries_.back();
                entries_.pop_back();
            } else {
                entries_[i].used = false;
                ++i;
            }
        }
    }

  private:
    // playback and image are only compared by address, never followed or owned. The texture is
    // owned, and is freed in endFrame, on a change of size or in the cache's destructor.
    struct Entry {
        const video::VideoPlayback* playback = nullptr;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        const Image* image = nullptr;
        std::uint64_t serial = 0;
        bool used = false;
        bool complained = false;
    };
    SDL_Renderer* sdl_;
    std::vector<Entry> entries_;
    int uploads_ = 0;  // frames uploaded this frame
};

// The clip's picture, kept in shape, centred in `box`.
SDL_FRect fitted(SDL_FRect box, int w, int h) {
    // A box too wide for the clip is narrowed, otherwise its height is reduced. A 16:9 clip in a
    // 200 by 90 box becomes 160 wide and shifts 20 in x; in 160 by 120 it becomes 90 high and
    // shifts 15 in y. Without positive sizes there is no shape to keep, and the box comes back
    // unchanged.
    if (w <= 0 || h <= 0 || box.w <= 0 || box.h <= 0) return box;
    const float aspect = static_cast<float>(w) / h;
    if (box.w / box.h > aspect) {
        const float fw = box.h * aspect;
        box.x += (box.w - fw) * 0.5f;
        box.w = fw;
    } else {
        const float fh = box.w / aspect;
        box.y += (box.h - fh) * 0.5f;
        box.h = fh;
    }
    return box;
}

}  // namespace

// ---- VideoPlayer

VideoPlayer::VideoPlayer() : playback_(std::make_unique<video::VideoPlayback>()) {}

VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Behaviour(other),
      isLooping(other.isLooping),
      allowLocalFiles(other.allowLocalFiles),
      playback_(std::make_unique<video::VideoPlayback>()) {
    // Only the address is handed over here; looping and local files reach the new playback through
    // applySettings at its first Prepare or Play.
    playback_->setUrl(other.url());
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::applySettings() {
    playback_->setLooping(isLooping);
    playback_->setLocalFilesAllowed(allowLocalFiles);
}

void VideoPlayer::setUrl(const std::string& address) {
    playback_->setUrl(address);
}

void VideoPlayer::Prepare() {
    applySettings();
    playback_->Prepare();
}

void VideoPlayer::Play() {
    applySettings();
    playback_->Play();
}

void VideoPlayer::Stop() {
    playback_->Stop();
}

void VideoPlayer::update() {
    // Copied on each update so that isLooping can be switched while the clip runs; allowLocalFiles
    // waits for the next Prepare or Play.
    playback_->setLooping(isLooping);
    playback_->update(engine().time().unscaledTime);
}

void VideoPlayer::onDisable() {
    // This also forgets the prepared clip, so a Play after enabling again has to prepare it anew.
    playback_->Stop();
}

// ---- VideoSurface

bool VideoSurface::setSortingLayerName(std::string_view name) {
    const std::optional<int> layer = SortingLayers::of(engine()).find(name);
    if (!layer) return false;
    sortingLayer = *layer;
    return true;
}

const VideoPlayer* VideoSurface::shownPlayer() const {
    if (player.isSet()) return player.get();
    return gameObject().getComponent<VideoPlayer>();
}

void VideoSurface::onEnable() {
    enlistInWorld();
}

void VideoSurface::onDisable() {
    leaveWorld();
}

// A cheap test that may keep a little too much: the longer side counts in both directions, so a 4
// by 2.25 surface reaches 2 units up and down as well as sideways. Without a frame, or fully
// transparent, there is nothing to draw.
bool VideoSurface::visibleInWorld(const Camera& camera) const {
    const VideoPlayer* p = shownPlayer();
    if (!p || !p->playback().currentFrame() || color.a <= 0) return false;
    const Transform& t = gameObject().transform();
    const Vec2 scale = t.lossyScale();
    const float w = std::fabs(sizeUnits.x * scale.x), h = std::fabs(sizeUnits.y * scale.y);
    const Vec2 pos = t.position();
    const Vec2 centre = camera.gameObject().transform().position();
    const float reach = std::max(w, h) * 0.5f;
    return !(pos.x - reach > centre.x + camera.viewWidth() * 0.5f ||
             pos.x + reach < centre.x - camera.viewWidth() * 0.5f ||
             pos.y - reach > centre.y + camera.viewHeight() * 0.5f ||
             pos.y + reach < centre.y - camera.viewHeight() * 0.5f);
}

namespace {

void drawFrame(Renderer& renderer, const VideoPlayer* p, Color color, SDL_FRect box, float alpha) {
    if (!p || alpha <= 0) return;
    const video::VideoPlayback& playback = p->playback();
    SDL_Texture* texture = renderer.cache<VideoTextures>().textureFor(playback, renderer.stats());
    if (!texture) return;
    const SDL_FRect dst = fitted(box, playback.currentFrame()->width(), playback.currentFrame()->height());
    Color shown = color;
    shown.a *= alpha;
    // Colour, alpha and blend mode stay on the texture, and surfaces showing the same player share
    // it, so each draw sets all three again.
    SDL_SetTextureColorMod(texture, Renderer::colorByte(shown.r), Renderer::colorByte(shown.g),
                           Renderer::colorByte(shown.b));
    SDL_SetTextureAlphaMod(texture, Renderer::colorByte(shown.a));
    // At full alpha the frame replaces what is behind it, and any alpha in its own pixels is
    // ignored.
    SDL_SetTextureBlendMode(texture, shown.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    renderer.copy(texture, nullptr, dst);
    ++renderer.stats().sprites;
}

}  // namespace

void VideoSurface::drawInWorld(Renderer& renderer, const Camera& camera) const {
    const Letterbox& viewport = renderer.viewport();
    const Transform& t = gameObject().transform();
    const Vec2 scale = t.lossyScale();
    const float w = std::fabs(sizeUnits.x * scale.x), h = std::fabs(sizeUnits.y * scale.y);
    const Vec2 pos = t.position();
    const Vec2 lo = viewport.canvasToOutput(camera.worldToCanvas({pos.x - w * 0.5f, pos.y + h * 0.5f}));
    const Vec2 hi = viewport.canvasToOutput(camera.worldToCanvas({pos.x + w * 0.5f, pos.y - h * 0.5f}));
    drawFrame(renderer, shownPlayer(), color, SDL_FRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, 1.0f);
}

void VideoSurface::drawInCanvas(Renderer& renderer, float groupAlpha) const {
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    const Letterbox& viewport = renderer.viewport();
    const Transform& t = gameObject().transform();
    const Vec2 scale = t.lossyScale();
    const Rect r = rt->rect();
    const Vec2 pivot = t.position();
    const Vec2 lo = viewport.canvasToOutput(pivot + Vec2{r.x * scale.x, (r.y + r.h) * scale.y});
    const Vec2 hi = viewport.canvasToOutput(pivot + Vec2{(r.x + r.w) * scale.x, r.y * scale.y});
    // A negative scale swaps the corners: x from -50 to 50 at scale -1 gives 50 first and -50
    // second. Taking the smaller corner and the absolute size keeps the box positive, so a flipped
    // rectangle does not flip the clip.
    const SDL_FRect box{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x),
                        std::fabs(hi.y - lo.y)};
    drawFrame(renderer, shownPlayer(), color, box, groupAlpha);
}

}  // namespace qm
