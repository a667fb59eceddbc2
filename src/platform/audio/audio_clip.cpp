/*
 * Builds a complete clip from samples in memory, reading the length before the samples move into
 * shared ownership.
 */
#include "platform/audio/audio_clip.h"

#include "platform/audio/pcm_clip.h"

namespace qm {

AudioClipRef makeAudioClip(std::string name, PcmClip pcm) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->lengthSec = static_cast<float>(pcm.durationSec());
    clip->pcm = std::make_shared<const PcmClip>(std::move(pcm));
    return clip;
}

}  // namespace qm
