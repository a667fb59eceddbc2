/*
 * Turns art names into sprites whose measurements are ready at once, while the picture itself is
 * left to makeSpriteAsync. gameSprite looks up a map keyed by name and height and, on a miss, has
 * makeArtSprite build the sprite from the art's aspect, slice inset and recommended height. The
 * shape stays in design pixels; only the drawing uses the shared scale, read when the sprite is
 * made.
 */
#include "content/sprites/sprite_library.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "content/art/art_book.h"
#include "platform/log/log.h"
#include "platform/render/async_sprite.h"

namespace qm {

namespace {
std::atomic<float> g_artPixelScale{1.0f};
}

void setArtPixelScale(float scale) {
    g_artPixelScale.store(std::clamp(scale, 0.125f, 1.0f), std::memory_order_relaxed);
}
float artPixelScale() {
    return g_artPixelScale.load(std::memory_order_relaxed);
}
int artDrawnHeight(int heightPx) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(heightPx) * artPixelScale())));
}

SpriteRef makeArtSprite(std::string_view artName, int heightPx, float pixelsPerUnit, bool sliceable) {
    const ArtInfo* info = findArt(artName);
    if (!info) {
        debuglog::write("no art named '" + std::string(artName) + "'");
        return nullptr;
    }
    const int h = heightPx > 0 ? heightPx : info->recommendedHeightPx;
    Sprite shape;
    shape.name = info->name;
    shape.heightPx = h;
    // Rounding could give a very narrow item no width at all, so one pixel is the least.
    shape.widthPx = std::max(1, static_cast<int>(std::lround(h * info->aspect)));
    shape.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : static_cast<float>(h);
    shape.sliceBorderPx = sliceable ? info->sliceInset * static_cast<float>(h) : 0.0f;
    std::string name = info->name;
    // Worked out here rather than in the lambda, so a later scale change cannot alter a drawing
    // already requested: at scale 0.5 a height of 160 is drawn 80 high.
    const int drawnH = artDrawnHeight(h);
    return makeSpriteAsync(std::move(shape), [name, drawnH] { return drawArt(name, drawnH); });
}

SpriteRef gameSprite(std::string_view artName) {
    const ArtInfo* info = findArt(artName);
    if (!info) {
        debuglog::write("no art named '" + std::string(artName) + "'");
        return nullptr;
    }
    return gameSprite(artName, info->recommendedHeightPx);
}

namespace {
std::map<std::pair<std::string, int>, SpriteRef, std::less<>>& gameSprites() {
    static std::map<std::pair<std::string, int>, SpriteRef, std::less<>> cache;
    return cache;
}
}  // namespace

std::vector<std::pair<std::string, int>> gameSpritesInUse() {
    std::vector<std::pair<std::string, int>> out;
    // The cache itself holds one reference, so only a count above one means another holder.
    for (const auto& [key, sprite] : gameSprites())
        if (sprite.use_count() > 1) out.push_back(key);
    return out;
}

SpriteRef gameSprite(std::string_view artName, int heightPx) {
    auto& cache = gameSprites();
    auto key = std::make_pair(std::string(artName), heightPx);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const ArtInfo* info = findArt(artName);
    if (!info) {
        debuglog::write("no art named '" + std::string(artName) + "'");
        return nullptr;
    }
    // Pixels per unit follow the drawing height, so a sprite keeps its world size at any resolution.
    const float ppu =
        kPixelsPerUnit * static_cast<float>(heightPx) / static_cast<float>(info->recommendedHeightPx);
    // At twice the recommended height ppu is 320 instead of 160, so the world size is unchanged.
    SpriteRef sprite = makeArtSprite(artName, heightPx, ppu, true);
    cache.emplace(std::move(key), sprite);
    return sprite;
}

}  // namespace qm
