#pragma once
// Textures made from pictures in memory, once per picture (and per drawn size), for one SDL renderer.
//
// A picture drawn at its own size uses its base texture. A picture drawn at another size (or nine-sliced)
// gets a texture resampled to exactly that size, so the blit is one-to-one (sharp, and the fast path of SDL's
// software renderer). Such a sized texture is made when a size is asked for in four frames running (a size
// that changes every frame, as in a pop-in animation, is drawn scaled from the base instead), or at once when
// buildAtOnce is set (screenshots). A few sizes are kept per picture; the least recently used goes first.
// Entries whose picture was freed are dropped at the next frame, and a texture not drawn for a while is let
// go until it is drawn again (a size that had its own texture gets it again at once).
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/image/image.h"

namespace qm {

class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture at its own size; null for an empty picture or when the renderer refuses.
    SDL_Texture* base(const std::shared_ptr<const Image>& image);
    // The picture at exactly width × height (nine-sliced when borderPx > 0, its borders scaled by
    // borderScale), or null when that size is not ready yet (draw the base scaled).
    SDL_Texture* sized(const std::shared_ptr<const Image>& image, int width, int height, float borderPx = 0,
                       float borderScale = 1);

    void setBuildAtOnce(bool atOnce) { buildAtOnce_ = atOnce; }
    // Marks a new frame (sizes asked for in frames running become sized textures); drops freed pictures.
    void beginFrame();

    size_t textureCount() const;
    int texturesMadeThisFrame() const { return madeThisFrame_; }
    // A texture from straight-alpha RGBA pixels (also used for text and the particle dot). Caller owns it.
    // Fully opaque pictures are copied without blending (the fast path) unless drawn with an alpha below 1.
    static SDL_Texture* makeTexture(SDL_Renderer* renderer, const Image& image);
    // Sets the colour and alpha a texture is drawn with, and the blending that alpha needs.
    static void modulate(SDL_Texture* texture, float r, float g, float b, float a);

  private:
    struct Variant {
        int w = 0, h = 0;
        float border = 0, borderScale = 1;
        SDL_Texture* texture = nullptr;
        long firstFrame = 0, lastFrame = 0;
        bool letGo = false;  // built once, its texture let go while it was not drawn
        bool matches(int vw, int vh, float b, float bs) const {
            return w == vw && h == vh && border == b && (b == 0 || borderScale == bs);
        }
    };
    struct Entry {
        std::weak_ptr<const Image> owner;
        SDL_Texture* base = nullptr;
        long baseLastFrame = 0;
        std::vector<Variant> variants;  // built ones have a texture; the others are sizes being watched
    };
    Entry* entryFor(const std::shared_ptr<const Image>& image);
    // A w × h texture whose straight-alpha RGBA rows band(top, rows) gives, a band at a time.
    static SDL_Texture* textureFromBands(SDL_Renderer* renderer, int w, int h,
                                         const std::function<const uint8_t*(int, int)>& band);
    void release(Entry& e);

    SDL_Renderer* renderer_;
    std::unordered_map<const Image*, Entry> entries_;
    long frame_ = 0;
    int madeThisFrame_ = 0;
    bool buildAtOnce_ = false;
};

}  // namespace qm
