#include "platform/render/async_sprite.h"

#include <semaphore>

#include "platform/jobs/background_jobs.h"
#include "platform/jobs/background_results.h"

namespace qm {
namespace {
void attachPicture(Sprite& sprite, Image&& picture) {
    sprite.image = std::make_shared<const Image>(std::move(picture));
}

// Drawing a full-screen picture takes tens of megabytes of scratch for a moment. With many workers, several
// at once would make the game's peak memory follow the machine's core count; two at a time keep it bounded
// while small pictures go on being drawn beside them.
constexpr long kLargePictureFromPixels = 400'000;
std::counting_semaphore<2>& largeDrawings() {
    static std::counting_semaphore<2> slots(2);
    return slots;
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
    if (static_cast<long>(sprite->widthPx) * sprite->heightPx >= kLargePictureFromPixels) {
        draw = [inner = std::move(draw)] {
            largeDrawings().acquire();
            struct Release {
                ~Release() { largeDrawings().release(); }
            } release;
            return inner();
        };
    }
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
