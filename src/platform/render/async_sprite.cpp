#include "platform/render/async_sprite.h"

#include <chrono>
#include <future>
#include <vector>

#include "platform/render/background_jobs.h"

namespace qm {
namespace {
struct Job {
    std::shared_ptr<Sprite> sprite;
    std::future<Image> picture;
};
// Touched by the main thread only; the workers only fill their futures.
std::vector<Job>& jobs() {
    static std::vector<Job> list;
    return list;
}
}  // namespace

SpriteRef makeSpriteAsync(Sprite shape, std::function<Image()> draw) {
    auto sprite = std::make_shared<Sprite>(std::move(shape));
    sprite->image.reset();
    if (!mediaWanted()) return sprite;
    jobs().push_back({sprite, runInBackground<Image>(std::move(draw))});
    return sprite;
}

int attachReadySprites() {
    int n = 0;
    auto& list = jobs();
    for (size_t i = 0; i < list.size();) {
        if (list[i].picture.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            list[i].sprite->image = std::make_shared<const Image>(list[i].picture.get());
            list[i] = std::move(list.back());
            list.pop_back();
            ++n;
        } else {
            ++i;
        }
    }
    return n;
}

void waitForAllSprites() {
    for (Job& j : jobs()) j.picture.wait();
    attachReadySprites();
}

size_t pendingSprites() {
    return jobs().size();
}

}  // namespace qm
