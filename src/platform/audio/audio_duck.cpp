#include "platform/audio/audio_duck.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer_api.h"

namespace qm {
namespace {
float g_level = 1.0f;
}

void setAudioDuck(float level) {
    g_level = std::clamp(level, 0.0f, 1.0f);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Only with a device open (headless runs have none; the level is kept for the next one).
    const MixerApi* mix = mixerApiIfLoaded();
    if (mix && mix->Mix_QuerySpec(&frequency, &format, &channels) != 0)
        mix->Mix_MasterVolume(static_cast<int>(std::lround(g_level * MIX_MAX_VOLUME)));
}

float audioDuck() {
    return g_level;
}

}  // namespace qm
