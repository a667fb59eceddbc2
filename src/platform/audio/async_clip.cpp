/*
 * Hands out clips at once and fills in their samples later, through one shared results object that
 * starts the work, attaches what is ready and counts what is pending.
 */
#include "platform/audio/async_clip.h"

#include "platform/jobs/background_jobs.h"
#include "platform/jobs/background_results.h"

namespace qm {
namespace {
void attachSamples(AudioClip& clip, PcmClip&& pcm) {
    // The length must be read before the samples are moved away.
    clip.lengthSec = static_cast<float>(pcm.durationSec());
    clip.pcm = std::make_shared<const PcmClip>(std::move(pcm));
}

BackgroundResults<AudioClip, PcmClip>& samples() {
    static BackgroundResults<AudioClip, PcmClip> results(&attachSamples);
    return results;
}
}  // namespace

AudioClipRef makeClipAsync(std::string name, std::function<PcmClip()> make) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // When media is not wanted, `make` never runs and the clip keeps length 0 and no samples.
    if (!mediaWanted()) return clip;
    samples().start(clip, std::move(make));
    return clip;
}

int attachReadyClips() {
    return samples().attachReady();
}

void waitForAllClips() {
    samples().waitForAll();
}

size_t pendingClips() {
    return samples().pending();
}

}  // namespace qm
