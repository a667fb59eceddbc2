#pragma once
// A sound: its name and length; the audio layer attaches the samples it plays.
#include <memory>
#include <string>

namespace qm {

struct PcmClip;

struct AudioClip {
    std::string name;
    float lengthSec = 0.0f;
    std::shared_ptr<const PcmClip> pcm;  // the samples, when the audio layer has them
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace qm

namespace qm {
// A clip over samples in memory.
AudioClipRef makeAudioClip(std::string name, PcmClip pcm);
}  // namespace qm
