/*
 * Records on the source what was asked of it, then passes the request to the one current backend,
 * if any. State is written first because the backend reads volume, gain, mute and clip back from
 * the source.
 */
#include "platform/audio/audio_source.h"

namespace qm {
namespace {
AudioBackend* g_backend = nullptr;
}

AudioBackend* AudioBackend::current() {
    return g_backend;
}
void AudioBackend::setCurrent(AudioBackend* backend) {
    g_backend = backend;
}

void AudioSource::setMute(bool mute) {
    if (mute_ == mute) return;
    mute_ = mute;
    if (g_backend) g_backend->refresh(*this);
}

void AudioSource::setGain(float g) {
    g = g < 0.0f ? 0.0f : g > 1.0f ? 1.0f : g;
    if (gain_ == g) return;
    gain_ = g;
    if (g_backend) g_backend->refresh(*this);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (g_backend) g_backend->refresh(*this);
}

void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    if (g_backend) g_backend->play(*this);
}

void AudioSource::stop() {
    playing_ = false;
    if (g_backend) g_backend->stop(*this);
}

void AudioSource::playOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    ++oneShots_;
    if (g_backend) g_backend->playOneShot(*this, *oneShot, volumeScale);
}

bool AudioSource::isPlaying() const {
    // Without a backend the flag stays true until stop(), even for a clip that does not loop.
    return g_backend ? g_backend->isPlaying(*this) : playing_;
}

void AudioSource::start() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    // The flag is also set while a clip still waits for its samples, so disabling cancels that
    // too.
    if (playing_) stop();
}

}  // namespace qm
