#include "platform/audio/async_clip.h"

#include <chrono>
#include <future>
#include <vector>

#include "platform/render/background_jobs.h"

namespace qm {
namespace {
struct Job {
    std::shared_ptr<AudioClip> clip;
    std::future<PcmClip> samples;
};
std::vector<Job>& jobs() {
    static std::vector<Job> list;
    return list;
}
void attach(Job& j) {
    PcmClip pcm = j.samples.get();
    j.clip->lengthSec = static_cast<float>(pcm.durationSec());
    j.clip->pcm = std::make_shared<const PcmClip>(std::move(pcm));
}
}  // namespace

AudioClipRef makeClipAsync(std::string name, std::function<PcmClip()> make) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    if (!mediaWanted()) return clip;
    jobs().push_back({clip, runInBackground<PcmClip>(std::move(make))});
    return clip;
}

int attachReadyClips() {
    int n = 0;
    auto& list = jobs();
    for (size_t i = 0; i < list.size();) {
        if (list[i].samples.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            attach(list[i]);
            list[i] = std::move(list.back());
            list.pop_back();
            ++n;
        } else {
            ++i;
        }
    }
    return n;
}

void waitForAllClips() {
    for (Job& j : jobs()) j.samples.wait();
    attachReadyClips();
}

size_t pendingClips() {
    return jobs().size();
}

}  // namespace qm
