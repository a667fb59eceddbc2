#include "platform/render/async_sprite.h"

#include "platform/jobs/background_jobs.h"
#include "platform/jobs/background_results.h"

namespace qm {
namespace {
void attachPicture(Sprite& sprite, Image&& picture) {
    sprite.image = std::make_shared<const Image>(std::move(picture));
}

BackgroundResults<Sprite, Image>& pictures() {
    static BackgroundResults<Sprite, Image> results(&attachPicture);
    return results;
}
}  // namespace

SpriteRef makeSpriteAsync(Sprite shape, std::function<Image()> draw) {
    auto sprite = std::make_shared<Sprite>(std::move(shape));
    sprite->image.reset();
    if (!mediaWanted()) return sprite;
    pictures().start(sprite, std::move(draw));
    return sprite;
}

int attachReadySprites() {
    return pictures().attachReady();
}

void waitForAllSprites() {
    pictures().waitForAll();
}

size_t pendingSprites() {
    return pictures().pending();
}

}  // namespace qm
