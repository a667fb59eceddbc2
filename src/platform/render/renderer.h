#pragma once
// The drawing system: each frame, the world's sprites and particle effects through the main camera (by
// sorting layer, then order), then every interface canvas in the 1920 × 1080 reference canvas, letterboxed
// into the output. Canvases with a negative sortingOrder go under the world (backgrounds), the others over
// it; world things on a sorting layer numbered SortingLayers::kOverInterface or higher (video surfaces) go
// over those too.
//
// The same code draws into a window's renderer or into a software renderer over a surface (screenshots,
// tests); only `presentAfterDrawing` differs. Under a canvas, images, labels and particle effects are drawn
// in canvas units; sprite renderers are world things and are not drawn there. Textures are cached per picture
// (TextureCache) and labels per widget (TextRenderer).
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/render/text_renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/render/viewport.h"

namespace qm {

class Engine;
class GameObject;
class UiImage;
class UiText;
class ParticleBurst;
class Camera;
class SpriteRenderer;

struct RenderStats {
    int sprites = 0;
    int images = 0;
    int labels = 0;
    int labelRenders = 0;  // labels laid out and rendered again this frame
    int particles = 0;
    int texturesMade = 0;
    double drawMs = 0;  // from clearing to the end of the draw calls (before presenting)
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

    Letterbox viewport() const { return viewport_; }
    const RenderStats& lastFrame() const { return stats_; }
    TextRenderer& text() { return text_; }
    TextureCache& textures() { return textures_; }
    SDL_Renderer* sdl() const { return sdl_; }

  private:
    // The world's things under the interface (collected and sorted for the frame), or those over it.
    void drawWorld(Camera& camera, bool overInterface);
    void drawWorldItems(Camera& camera, size_t from, size_t to);
    void drawCanvasTree(GameObject& o, float groupAlpha);
    void drawImage(const UiImage& image, float groupAlpha);
    void drawText(const UiText& text, float groupAlpha);
    void drawParticles(const ParticleBurst& effect, const Camera* camera, float groupAlpha);
    void drawTexture(const std::shared_ptr<const class Image>& image, SDL_FRect dst, Color color,
                     double angleDeg, bool flipX, bool flipY, float borderPx, float borderScale);
    SDL_Texture* dotTexture();

    SDL_Renderer* sdl_;
    TextureCache textures_;
    TextRenderer text_;
    Letterbox viewport_;
    RenderStats stats_;
    SDL_Texture* dot_ = nullptr;
    struct WorldItem {
        int layer, order;
        const SpriteRenderer* sprite;
        const ParticleBurst* effect;
    };
    std::vector<WorldItem> worldItems_;  // this frame's, sorted; reused from frame to frame
    size_t overInterfaceFrom_ = 0;       // the first of them drawn over the interface
};

}  // namespace qm
