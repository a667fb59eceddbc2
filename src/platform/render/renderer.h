#pragma once
// The drawing system. Each frame it clears the output, then draws the canvas layers and the world's drawables
// in the order drawable.h gives: layers under the world, the world's sprites and effects through the main
// camera (by sorting layer, then order), then the layers over it, all in the 1920 × 1080 reference canvas
// letterboxed into the output. What is drawn and how is each drawable's business; the renderer keeps the
// order and offers the means (textures per picture, the letterbox, shared caches, the frame's counters).
// World things on a sorting layer numbered SortingLayers::kOverInterface or higher (video surfaces) are drawn
// after the layers over the world.
//
// The same code draws into a window's renderer or into a software renderer over a surface (screenshots,
// tests); only `presentAfterDrawing` differs.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/math/vec2.h"
#include "platform/render/drawable.h"
#include "platform/render/texture_cache.h"
#include "platform/render/viewport.h"

namespace qm {

class Engine;
class Camera;
class Image;
class StepBlend;

// What the last frame drew; drawables add to the counters of their kind as they draw.
struct RenderStats {
    int sprites = 0;
    int images = 0;
    int labels = 0;
    int labelRenders = 0;  // labels laid out and rendered again this frame
    int particles = 0;
    int texturesMade = 0;
    double drawMs = 0;   // from clearing to the end of the draw calls (before presenting)
    bool drawn = false;  // false: the frame showed what the last one showed, and was skipped
};

// State a kind of drawable keeps per renderer (textures of its own, such as rendered labels): made on first
// use by Renderer::cache and told when each frame begins and ends. Destroyed with the renderer, before the
// SDL renderer it was made for.
class RenderCache {
  public:
    virtual ~RenderCache() = default;
    virtual void beginFrame() {}
    // After the frame's drawing; `stats` is the frame's, to report into.
    virtual void endFrame(RenderStats& /*stats*/) {}
    // True when this frame changed the pixels of a texture the cache hands out (a label rendered again, a
    // video frame uploaded): the frame is drawn even if every draw call is the same as the last frame's.
    virtual bool changedThisFrame() const { return false; }
};

class Renderer : public EngineSystem {
  public:
    // `sdl` is not owned and must outlive this renderer.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // drawFrame, present, then the frame counts' line when one is due.
    void render(Engine& engine) override;
    // Presents what drawFrame drew (when presentAfterDrawing).
    void present();
    // The frame counts' line (frameCountsEverySec), when one is due.
    void logFrameCountsIfDue();
    // Draws one frame of the engine's scenes into the output (without presenting). False when the frame was
    // skipped (skipUnchangedFrames): the output keeps the last frame's picture.
    bool drawFrame(Engine& engine);

    bool presentAfterDrawing = false;
    // A frame that would show exactly what the last drawn one showed is neither drawn nor presented: every
    // drawable is walked once without drawing, its draw calls (pictures, places, sizes, angles, tints,
    // blending) make a fingerprint, and the frame is drawn only when that differs from the last one's, when a
    // picture, label or video frame was made this frame, or when redrawNextFrame() was called (the window's
    // events). Off by default (pictures drawn into surfaces draw every frame); the game's window turns it on.
    bool skipUnchangedFrames = false;
    // The window's events ask through this: however many come before a frame, that frame is drawn once.
    void redrawNextFrame() {
        redrawAsked_ = true;
        ++redrawsAsked_;
    }
    // Frames drawn and frames skipped (unchanged, or with the output hidden) so far; redraws asked (window
    // events) and frames drawn with a redraw asked (several asks before one frame make one such frame).
    long framesDrawn() const { return framesDrawn_; }
    long framesSkipped() const { return framesSkipped_; }
    long redrawsAsked() const { return redrawsAsked_; }
    long framesDrawnAsked() const { return framesDrawnAsked_; }
    // When set and false (the window is hidden or minimised), frames are neither drawn nor presented: nobody
    // could see them. The first frame after it turns true again is drawn in full. Unset: frames are drawn.
    std::function<bool()> outputShown;
    // When above 0, logFrameCountsIfDue() (render() calls it) writes a line to the log at most this often with the counts since the last one
    // ("frames: 3 drawn (1 asked), 47 skipped, 2 redraws asked in 1.00 s"), for watching an idle window from
    // outside. 0: no lines.
    double frameCountsEverySec = 0;
    // Frames drawn between two fixed steps (the window's frame loop): while set, each frame shows the objects
    // that moved in the last step `blendAlpha` of the way there from the step before (step_blend.h), and puts
    // them back once drawn. Unset: everything as it is.
    StepBlend* blend = nullptr;
    float blendAlpha = 1.0f;
    // Make the sized textures at once instead of after a size is seen twice (screenshots).
    void setBuildTexturesAtOnce(bool atOnce) { textures_.setBuildAtOnce(atOnce); }

    const Letterbox& viewport() const { return viewport_; }
    const RenderStats& lastFrame() const { return stats_; }
    TextureCache& textures() { return textures_; }
    SDL_Renderer* sdl() const { return sdl_; }

    // --- for drawables, while a frame is drawn

    // The counters of the frame being drawn.
    RenderStats& stats() { return stats_; }
    // The cache of type T for this renderer, made from the SDL renderer on first use.
    template <class T>
    T& cache();
    // Draws `image` into `dst` (output pixels) tinted by `color`: one-to-one from a texture of that size when
    // there is one (nine-sliced when borderPx > 0, borders scaled by borderScale), else scaled from the base
    // texture. Turned by `angleDeg` around the box's centre.
    void drawTexture(const std::shared_ptr<const Image>& image, SDL_FRect dst, Color color, double angleDeg,
                     bool flipX, bool flipY, float borderPx, float borderScale);
    // A soft round white dot, for effects without a sprite.
    SDL_Texture* dotTexture();

    // Drawing calls: drawables draw through these, never straight to SDL, so that a frame can be
    // fingerprinted before it is drawn. The texture's tint and blending, and for fillRect the SDL renderer's
    // draw colour and blend mode, are read as they are set at the call.
    void copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    void copyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angleDeg,
                const SDL_FPoint* centre, SDL_RendererFlip flip);
    void fillRect(const SDL_FRect& rect);

    // A colour channel (0..1) as a byte, and the tint of a texture from a colour.
    static uint8_t colorByte(float v);
    static void modulate(SDL_Texture* texture, Color c) {
        TextureCache::modulate(texture, c.r, c.g, c.b, c.a);
    }
    // True when an angle is too small to be worth turning a picture for.
    static bool nearlyZero(double angleDeg) { return std::fabs(angleDeg) < 0.01; }

  private:
    // Every layer and world drawable, in drawing order (into the fingerprint while recording_).
    void drawScene(const std::vector<CanvasLayer*>& layers, Camera* camera);
    template <class T>
    void addToFingerprint(const T& value);
    // The world's things under the interface (collected and sorted for the frame), or those over it.
    void drawWorld(Camera& camera, bool overInterface);
    void drawWorldItems(Camera& camera, size_t from, size_t to);

    using CacheKey = const void*;
    template <class T>
    static CacheKey cacheKeyOf() {
        static const char tag = 0;
        return &tag;
    }

    SDL_Renderer* sdl_;
    TextureCache textures_;
    Letterbox viewport_;
    RenderStats stats_;
    SDL_Texture* dot_ = nullptr;
    std::vector<std::pair<CacheKey, std::unique_ptr<RenderCache>>> caches_;  // a handful: searched in order
    struct WorldItem {
        Drawable::WorldSortKey key;
        const Drawable* drawable;
    };
    std::vector<WorldItem> worldItems_;  // this frame's, sorted; reused from frame to frame
    size_t overInterfaceFrom_ = 0;       // the first of them drawn over the interface
    bool recording_ = false;             // walking the frame for its fingerprint: nothing is drawn
    bool redrawAsked_ = true;
    uint64_t fingerprint_ = 0, lastFingerprint_ = 0;
    long framesDrawn_ = 0, framesSkipped_ = 0, redrawsAsked_ = 0, framesDrawnAsked_ = 0;
    struct CountsLogged {
        double atSec = -1;
        long drawn = 0, skipped = 0, asked = 0, drawnAsked = 0;
    } countsLogged_;
};

template <class T>
void Renderer::addToFingerprint(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) fingerprint_ = (fingerprint_ ^ p[i]) * 0x100000001b3ULL;  // FNV-1a
}

template <class T>
T& Renderer::cache() {
    for (auto& [key, c] : caches_)
        if (key == cacheKeyOf<T>()) return static_cast<T&>(*c);
    auto made = std::make_unique<T>(sdl_);
    T& ref = *made;
    caches_.emplace_back(cacheKeyOf<T>(), std::move(made));
    return ref;
}

}  // namespace qm
