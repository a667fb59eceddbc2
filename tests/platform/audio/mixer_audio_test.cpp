// Audio through the mixer (the dummy audio driver plays in real time into nothing): looping clips,
// overlapping one-shots, volume, and mute without stopping.
#include "platform/audio/mixer_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/async_clip.h"
#include "platform/audio/mixer_api.h"
#include "platform/audio/pcm_clip.h"
#include "support/engine_fixture.h"
#include "support/test_environment.h"

namespace {

// A quiet sine with a peak of 8000 at 22050 samples per second. A step of 0.125 gives about 50
// samples per wave, near 440 Hz; 0.2 s makes 4410 samples.
qm::AudioClipRef tone(const char* name, float seconds) {
    qm::PcmClip pcm;
    pcm.sampleRate = 22050;
    pcm.samples.resize(static_cast<size_t>(seconds * pcm.sampleRate));
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<int16_t>(8000 * std::sin(i * 0.125));
    return qm::makeAudioClip(name, std::move(pcm));
}

// Opens the mixer and adds it to the engine as a system. Whether it opened is kept in a field,
// because a fatal assertion cannot be used in a constructor; each test checks it first.
class MixerTest : public qmtest::EngineTest {
  protected:
    MixerTest() {
        loadScene("Audio", [this](qm::Engine& e, qm::Scene&) {
            qm::GameObject& o = e.createObject("Speaker");
            source = &o.addComponent<qm::AudioSource>();
        });
        opened = mixer.open();
        engine->addSystem(&mixer);
    }
    // The mixer is a member and is destroyed before the engine in the base class, so it has to
    // leave the engine's list of systems first.
    ~MixerTest() override { engine->removeSystem(&mixer); }
    qm::MixerAudio mixer;
    qm::AudioSource* source = nullptr;
    bool opened = false;
};

TEST_F(MixerTest, MuteSilencesALoopingClipWithoutStoppingIt) {
    ASSERT_TRUE(opened) << "the dummy audio driver should open";
    source->clip = tone("loop", 0.2f);
    source->loop = true;
    source->volume = 0.5f;
    source->play();
    ASSERT_TRUE(source->isPlaying());
    // The source's volume from 0 to 1 is scaled to the mixer's range: 0.5 of 128 is 64.
    EXPECT_EQ(mixer.channelVolume(*source), MIX_MAX_VOLUME / 2);

    source->setMute(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(mixer.channelVolume(*source), 0);
    SDL_Delay(300);  // longer than the clip: a loop keeps going
    EXPECT_TRUE(source->isPlaying());

    source->setMute(false);
    EXPECT_EQ(mixer.channelVolume(*source), MIX_MAX_VOLUME / 2);
    source->setVolume(1.0f);
    EXPECT_EQ(mixer.channelVolume(*source), MIX_MAX_VOLUME);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MixerTest, OneShotsOverlapAndAMutedSourcePlaysThemSilently) {
    ASSERT_TRUE(opened);
    std::string unavailable;
    const qm::MixerApi& mix = *qm::mixerApi(unavailable);
    const auto clip = tone("tap", 0.5f);
    // With -1 the mixer counts all playing channels. The checks compare with this starting number
    // and not with zero.
    const int before = mix.Mix_Playing(-1);
    source->playOneShot(clip, 1.0f);
    source->playOneShot(clip, 0.3f);
    EXPECT_EQ(mix.Mix_Playing(-1), before + 2);
    source->setMute(true);
    // A muted shot still takes a channel and is still counted. The clip lasts 0.5 s, so the
    // earlier two are normally still playing at this point.
    source->playOneShot(clip, 1.0f);
    EXPECT_EQ(mix.Mix_Playing(-1), before + 3);
    int loud = 0;
    // Passing -1 asks for the number of channels, or for a channel's volume, without changing it.
    // The two shots started before the mute are checked as well, so muting has to reach sounds
    // already playing.
    for (int ch = 0; ch < mix.Mix_AllocateChannels(-1); ++ch)
        if (mix.Mix_Playing(ch) && mix.Mix_Volume(ch, -1) > 0) ++loud;
    EXPECT_EQ(loud, 0);
    EXPECT_EQ(source->oneShotsPlayed(), 3);
}

TEST_F(MixerTest, ClipMadeInTheBackgroundStartsWhenItsSamplesArrive) {
    ASSERT_TRUE(opened);
    qmtest::WithMedia media;  // the samples are made on a worker only when sounds are wanted
    source->clip = qm::makeClipAsync("slow", [] {
        // The delay keeps the samples from being there when play() is called, so the source has to
        // remember that it was asked to start.
        SDL_Delay(50);
        qm::PcmClip pcm;
        pcm.samples.assign(22050, 1000);
        return pcm;
    });
    source->loop = true;
    source->play();
    EXPECT_FALSE(source->isPlaying());
    qm::waitForAllClips();
    // Attached elsewhere before the frame: the waiting source still starts at the next frame.
    driver->frame();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MixerTest, AClipInTheDevicesFormatPlaysFromItsOwnSamplesForAsLongAsItPlays) {
    ASSERT_TRUE(opened);
    std::string unavailable;
    const qm::MixerApi& mix = *qm::mixerApi(unavailable);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(mix.Mix_QuerySpec(&rate, &format, &channels));
    // Finds the playing channel whose chunk has as many bytes as the clip's samples and returns
    // the address it plays from, or null when there is none. The length is in bytes, hence the
    // factor of the sample size.
    auto playedFrom = [&mix](const qm::AudioClipRef& clip) {
        for (int ch = 0; ch < mix.Mix_AllocateChannels(-1); ++ch)
            if (mix.Mix_Playing(ch) &&
                mix.Mix_GetChunk(ch)->alen == clip->pcm->samples.size() * sizeof(int16_t))
                return static_cast<const void*>(mix.Mix_GetChunk(ch)->abuf);
        return static_cast<const void*>(nullptr);
    };
    qm::PcmClip pcm;
    pcm.sampleRate = rate;
    pcm.channels = channels;
    // A fifth of a second in the device's own rate and channel count. At 44100 Hz in stereo that
    // is 44100 * 2 / 5 = 17640 values.
    pcm.samples.assign(static_cast<size_t>(rate * channels / 5), 1200);
    qm::AudioClipRef music = qm::makeAudioClip("music", std::move(pcm));
    // Kept only to compare addresses. Once the clip is released below, it must not be read
    // through.
    const void* samples = music->pcm->samples.data();
    source->clip = music;
    source->loop = true;
    source->play();
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(playedFrom(music), samples);  // no converted copy
    // Nothing else holds the clip now: the mixer keeps its samples while it plays them (the sanitizers
    // would see a read of freed memory otherwise).
    source->clip.reset();
    music.reset();
    SDL_Delay(120);
    EXPECT_TRUE(mix.Mix_Playing(-1) > 0);
    // A clip in another format (mono, 22 kHz) is converted as before.
    const auto tap = tone("tap", 0.3f);
    source->playOneShot(tap, 1.0f);
    // A converted sound plays from a buffer that is neither the music's samples nor the tap's own,
    // so finding one such channel is enough.
    bool converted = false;
    for (int ch = 0; ch < mix.Mix_AllocateChannels(-1); ++ch)
        if (mix.Mix_Playing(ch) && mix.Mix_GetChunk(ch)->abuf != samples &&
            mix.Mix_GetChunk(ch)->abuf != reinterpret_cast<const Uint8*>(tap->pcm->samples.data()))
            converted = true;
    EXPECT_TRUE(converted);
}

TEST(AudioWithoutDevice, SourcesKeepTheirStateAndNothingFails) {
    // Needs a process in which no audio device is open at this point, so this test makes its own
    // engine and does not use the fixture above, which opens the mixer.
    ASSERT_EQ(qm::AudioBackend::current(), nullptr);
    qm::Engine engine;
    engine.registerScene(
        "S", [](qm::Engine& e, qm::Scene&) { e.createObject("O").addComponent<qm::AudioSource>(); });
    engine.loadSceneNow("S");
    auto* s = engine.findObjectOfType<qm::AudioSource>();
    s->clip = tone("t", 0.1f);
    s->play();
    s->setMute(true);
    // With no mixer to ask, the answer has to come from the source's own state, and muting must
    // not turn it into a stopped one.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->mute());
}

}  // namespace
