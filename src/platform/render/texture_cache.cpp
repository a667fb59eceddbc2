#include "platform/render/texture_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/memory/heap_policy.h"
#include "platform/render/resample.h"

namespace qm {
namespace {
constexpr size_t kMaxBuiltSizes = 4;
constexpr size_t kMaxWatchedSizes = 8;
// A size asked for in this many frames running gets a texture of its own. More than the frames between two
// moves of idle motion (a pulsing button takes a new size every few frames): such sizes are drawn scaled,
// instead of making a texture per move and drawing the frame after each move again to show it.
constexpr long kSteadyFrames = 4;
// Pixels are converted into the renderer's order this many rows at a time.
constexpr int kBandRows = 32;
// A texture not drawn for this many frames is let go, and made again when it is drawn again. A picture shown
// at another size has a sized texture, and keeping the base beside it would hold the picture twice (a
// full-screen backdrop drawn a few pixels wider holds 3.7 MB more at 1280 x 720); a size shown once (a
// panel's glow on the level map, 4 MB) would stay for as long as its picture is used elsewhere.
constexpr long kUnusedFrames = 30;
// Freeing this much texture memory in a frame gives the heaps' free room back to the system.
constexpr size_t kTrimFromBytes = 1 << 20;

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
    for (auto& [key, e] : entries_) release(e);
}

void TextureCache::release(Entry& e) {
    if (e.base) SDL_DestroyTexture(e.base);
    e.base = nullptr;
    for (auto& v : e.variants)
        if (v.texture) SDL_DestroyTexture(v.texture);
    e.variants.clear();
}

SDL_Texture* TextureCache::makeTexture(SDL_Renderer* renderer, const Image& image) {
    if (image.empty()) return nullptr;
    const uint8_t* pixels = image.pixels().data();
    const size_t rowBytes = static_cast<size_t>(image.width()) * 4;
    return textureFromBands(renderer, image.width(), image.height(),
                            [&](int top, int) { return pixels + static_cast<size_t>(top) * rowBytes; });
}

SDL_Texture* TextureCache::textureFromBands(SDL_Renderer* renderer, int w, int h,
                                            const std::function<const uint8_t*(int, int)>& band) {
    if (w <= 0 || h <= 0 || !renderer) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        debuglog::write(std::string("texture: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    // The renderer's own pixel order, so drawing needs no per-pixel conversion. Converted a band of rows at a
    // time: a whole copy of a full-screen picture would be one more picture's worth of memory for a moment.
    std::vector<uint32_t> argb(static_cast<size_t>(w) * std::min(h, kBandRows));
    bool solid = true;
    for (int top = 0; top < h; top += kBandRows) {
        const int rows = std::min(kBandRows, h - top);
        const uint8_t* p = band(top, rows);
        const size_t count = static_cast<size_t>(w) * rows;
        for (size_t i = 0; i < count; ++i, p += 4) {
            argb[i] =
                (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
            solid = solid && p[3] == 255;
        }
        const SDL_Rect rect{0, top, w, rows};
        SDL_UpdateTexture(t, &rect, argb.data(), w * 4);
    }
    SDL_SetTextureBlendMode(t, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Remembered on the texture: an opaque picture drawn with an alpha below 1 must blend after all.
    static char opaqueTag;
    SDL_SetTextureUserData(t, solid ? &opaqueTag : nullptr);
    return t;
}

void TextureCache::modulate(SDL_Texture* t, float r, float g, float b, float a) {
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    SDL_SetTextureColorMod(t, to8(r), to8(g), to8(b));
    const uint8_t alpha = to8(a);
    SDL_SetTextureAlphaMod(t, alpha);
    const bool opaque = SDL_GetTextureUserData(t) != nullptr;
    SDL_SetTextureBlendMode(t, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

TextureCache::Entry* TextureCache::entryFor(const std::shared_ptr<const Image>& image) {
    if (!image || image->empty()) return nullptr;
    Entry& e = entries_[image.get()];
    if (e.owner.lock() != image) {
        // A new picture (or a new one at the address of a freed one).
        release(e);
        e.owner = image;
    }
    return &e;
}

SDL_Texture* TextureCache::base(const std::shared_ptr<const Image>& image) {
    Entry* e = entryFor(image);
    if (!e) return nullptr;
    if (!e->base) {
        e->base = makeTexture(renderer_, *image);
        if (e->base) ++madeThisFrame_;
    }
    e->baseLastFrame = frame_;
    return e->base;
}

SDL_Texture* TextureCache::sized(const std::shared_ptr<const Image>& image, int width, int height,
                                 float borderPx, float borderScale) {
    Entry* e = entryFor(image);
    if (!e || width <= 0 || height <= 0) return nullptr;
    if (borderPx <= 0 && width == image->width() && height == image->height()) return base(image);
    auto it = std::find_if(e->variants.begin(), e->variants.end(),
                           [&](const Variant& v) { return v.matches(width, height, borderPx, borderScale); });
    if (it == e->variants.end()) {
        if (e->variants.size() >= kMaxBuiltSizes + kMaxWatchedSizes) {
            // Forget the least recently asked-for size.
            auto oldest = std::min_element(
                e->variants.begin(), e->variants.end(),
                [](const Variant& a, const Variant& b) { return a.lastFrame < b.lastFrame; });
            if (oldest->texture) SDL_DestroyTexture(oldest->texture);
            e->variants.erase(oldest);
        }
        e->variants.push_back({width, height, borderPx, borderScale, nullptr, frame_, frame_, false});
        it = e->variants.end() - 1;
    }
    if (it->lastFrame < frame_ - 1) it->firstFrame = frame_;  // not asked for last frame: watched anew
    const bool seenBefore = frame_ - it->firstFrame >= kSteadyFrames - 1;
    it->lastFrame = frame_;
    if (it->texture) return it->texture;
    // A size whose texture was let go while it was not drawn had settled before: it is made again at once,
    // so the picture looks as it did.
    if (!buildAtOnce_ && !seenBefore && !it->letGo) return nullptr;
    it->letGo = false;
    if (borderPx > 0) {
        it->texture = makeTexture(renderer_, nineSliceImage(*image, width, height, borderPx, borderScale));
    } else {
        // Resampled a band at a time straight into the texture, not into a whole picture first.
        Image rows(width, std::min(height, kBandRows));
        it->texture = textureFromBands(renderer_, width, height, [&](int top, int) {
            resampleRows(*image, width, height, top, rows);
            return rows.pixels().data();
        });
    }
    if (it->texture) ++madeThisFrame_;
    // Keep only a few built sizes.
    size_t built = 0;
    for (const auto& v : e->variants) built += v.texture ? 1 : 0;
    while (built > kMaxBuiltSizes) {
        auto oldest = e->variants.end();
        for (auto v = e->variants.begin(); v != e->variants.end(); ++v)
            if (v->texture && v->lastFrame < frame_ &&
                (oldest == e->variants.end() || v->lastFrame < oldest->lastFrame))
                oldest = v;
        if (oldest == e->variants.end()) break;
        SDL_DestroyTexture(oldest->texture);
        e->variants.erase(oldest);
        --built;
        it = std::find_if(e->variants.begin(), e->variants.end(),
                          [&](const Variant& v) { return v.matches(width, height, borderPx, borderScale); });
    }
    return it->texture;
}

void TextureCache::beginFrame() {
    ++frame_;
    madeThisFrame_ = 0;
    size_t freedBytes = 0;
    const auto destroy = [&freedBytes](SDL_Texture*& t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        freedBytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        SDL_DestroyTexture(t);
        t = nullptr;
    };
    // At once, not now and then: a scene change frees the old scene's pictures while the new one's textures
    // are being made, and the old textures must not add to that moment's peak.
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        if (e.owner.expired()) {
            if (e.base) destroy(e.base);
            for (Variant& v : e.variants)
                if (v.texture) destroy(v.texture);
            it = entries_.erase(it);
            continue;
        }
        if (e.base && frame_ - e.baseLastFrame > kUnusedFrames) destroy(e.base);
        for (Variant& v : e.variants) {
            if (v.texture && frame_ - v.lastFrame > kUnusedFrames) {
                destroy(v.texture);
                v.letGo = true;
            }
        }
        ++it;
    }
    // Textures below the allocator's own-mapping size are freed into the heap, which keeps the room.
    if (freedBytes >= kTrimFromBytes) returnFreeHeapRoom();
}

size_t TextureCache::textureCount() const {
    size_t n = 0;
    for (const auto& [k, e] : entries_) {
        n += e.base ? 1 : 0;
        for (const auto& v : e.variants) n += v.texture ? 1 : 0;
    }
    return n;
}

}  // namespace qm
