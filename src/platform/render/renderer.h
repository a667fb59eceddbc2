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
#include <memory>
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

// What the last frame drew; drawables add to the counters of their kind as they draw.
struct RenderStats {
    int sprites = 0;
    int images = 0;
    int labels = 0;
    int labelRenders = 0;  // labels laid out and rendered again this frame
    int particles = 0;
    int texturesMade = 0;
    double drawMs = 0;  // from clearing to the end of the draw calls (before presenting)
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
};

class Renderer : public EngineSystem {
  public:
    // `sdl` is not owned and must outlive this renderer.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(Engine& engine) override;
    // Draws one frame of the engine's scenes into the output (without presenting).
    void drawFrame(Engine& engine);

    bool presentAfterDrawing = false;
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

    // A colour channel (0..1) as a byte, and the tint of a texture from a colour.
    static uint8_t colorByte(float v);
    static void modulate(SDL_Texture* texture, Color c) {
        TextureCache::modulate(texture, c.r, c.g, c.b, c.a);
    }
    // True when an angle is too small to be worth turning a picture for.
    static bool nearlyZero(double angleDeg) { return std::fabs(angleDeg) < 0.01; }

  private:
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
};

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
