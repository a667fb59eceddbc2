#include "content/sprites/sprite_library.h"

#include <map>
#include <memory>
#include <string>

#include "content/art/art_book.h"
#include "platform/image/image.h"
#include "platform/log/log.h"

namespace qm {
namespace {

std::map<std::pair<std::string, int>, SpriteRef, std::less<>>& cache() {
    static std::map<std::pair<std::string, int>, SpriteRef, std::less<>> sprites;
    return sprites;
}

}  // namespace

SpriteRef gameSprite(std::string_view artName) {
    const ArtInfo* info = findArt(artName);
    if (!info) {
        debuglog::write("no art named '" + std::string(artName) + "'");
        return nullptr;
    }
    return gameSprite(artName, info->recommendedHeightPx);
}

SpriteRef gameSprite(std::string_view artName, int heightPx) {
    auto key = std::make_pair(std::string(artName), heightPx);
    auto& sprites = cache();
    if (auto it = sprites.find(key); it != sprites.end()) return it->second;
    const ArtInfo* info = findArt(artName);
    if (!info) {
        debuglog::write("no art named '" + std::string(artName) + "'");
        return nullptr;
    }
    auto image = std::make_shared<Image>(drawArt(artName, heightPx));
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(artName);
    sprite->widthPx = image->width();
    sprite->heightPx = image->height();
    // Scale with the drawing height so a sprite keeps its world size at any resolution.
    sprite->pixelsPerUnit = kPixelsPerUnit * static_cast<float>(heightPx) / static_cast<float>(info->recommendedHeightPx);
    sprite->sliceBorderPx = info->sliceInset * static_cast<float>(heightPx);
    sprite->image = std::move(image);
    sprites.emplace(std::move(key), sprite);
    return sprite;
}

}  // namespace qm
