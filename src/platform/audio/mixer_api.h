#pragma once
// SDL_mixer, loaded when the game first opens its audio device rather than linked: it brings the decoders
// of every format it knows (MIDI through FluidSynth and GLib, MOD, FLAC, MP3, Opus, Vorbis), which cost every
// start about 10 ms before main and are never used: the game's sounds are made by the game. The header still
// gives the types and constants; every call goes through one table, filled from libSDL2_mixer-2.0.so.0.
//
// When the load fails the game plays silently, and the log says "audio: SDL_mixer is not available (...)"
// once.
#include <SDL_mixer.h>

#include <string>

namespace qm {

#define QM_MIXER_FUNCTIONS(X) \
    X(Mix_AllocateChannels)   \
    X(Mix_CloseAudio)         \
    X(Mix_FreeChunk)          \
    X(Mix_GetChunk)           \
    X(Mix_HaltChannel)        \
    X(Mix_LoadWAV_RW)         \
    X(Mix_MasterVolume)       \
    X(Mix_OpenAudio)          \
    X(Mix_PlayChannelTimed)   \
    X(Mix_Playing)            \
    X(Mix_QuerySpec)          \
    X(Mix_QuickLoad_RAW)      \
    X(Mix_Volume)

struct MixerApi {
#define QM_MIXER_MEMBER(name) decltype(&::name) name = nullptr;
    QM_MIXER_FUNCTIONS(QM_MIXER_MEMBER)
#undef QM_MIXER_MEMBER
};

// The loaded table, or null with `reason` set. Any thread.
const MixerApi* mixerApi(std::string& reason);

// The table if it has been loaded already, else null: for callers with nothing to do before audio opens.
const MixerApi* mixerApiIfLoaded();

// The file name loaded: libSDL2_mixer-2.0.so.0 unless a test has named another.
std::string mixerLibraryName();

// Tests only: the next load uses this file name instead; "" goes back to the packaged one.
void useMixerLibraryForTesting(std::string name);

}  // namespace qm
