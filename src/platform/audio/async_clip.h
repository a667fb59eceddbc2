#pragma once
// Clips synthesised on a worker thread (the music loops take a while to make): the clip exists at once with
// its name; its samples are attached on the main thread once made (the mixer does this at each frame, and
// starts a source that was asked to play it in the meantime).
#include <functional>

#include "platform/audio/audio_clip.h"
#include "platform/audio/pcm_clip.h"

namespace qm {

AudioClipRef makeClipAsync(std::string name, std::function<PcmClip()> make);
// Attaches the samples finished so far (main thread only). Returns how many.
int attachReadyClips();
void waitForAllClips();
size_t pendingClips();

}  // namespace qm
