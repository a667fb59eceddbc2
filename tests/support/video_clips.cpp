/*
 * Makes small video files for the tests and helps read, write and play them. The three named clips
 * share one size and rate and go through makeClip, which encodes a clip on first use and
 * afterwards returns the stored path. pumpUntil drives a playback while real time passes, for
 * results that do not arrive within one update.
 */
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "support/engine_fixture.h"

namespace qmtest {

std::string clipFolder() {
    // Static, so the folder and its clips last until the program exits and are then removed.
    static TempFolder folder;
    return folder.str();
}

std::string makeClip(const std::string& name, const qm::video::ClipSettings& settings, bool plain) {
    // The key is the name alone: asking again with other settings returns the first clip, so
    // different settings need a different name.
    static std::map<std::string, std::string> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    const std::string path = clipFolder() + "/" + name;
    const qm::video::ClipResult r = qm::video::encodeClip(path, settings, [&](int i) {
        if (!plain) return qm::video::testCardFrame(i, settings.frameCount, settings.width, settings.height);
        qm::Image image(settings.width, settings.height);
        // The colour is chosen by frame index, so plain frames can still be told apart by number.
        image.fill(qm::video::testCardColour(i));
        return image;
    });
    EXPECT_TRUE(r.ok) << name << ": " << r.reason;
    // A failure is not stored, so the next call for that name encodes again.
    if (!r.ok) return "";
    EXPECT_EQ(r.framesWritten, settings.frameCount);
    made[name] = path;
    return path;
}

namespace {
qm::video::ClipSettings small(int frames, qm::video::ClipCodec codec) {
    qm::video::ClipSettings s;
    s.width = 160;
    s.height = 120;
    s.framesPerSecond = kClipFps;
    s.frameCount = frames;
    s.codec = codec;
    return s;
}
}  // namespace

std::string h264Clip() {
    return makeClip("card-h264.mp4", small(kH264Frames, qm::video::ClipCodec::H264));
}
std::string vp8Clip() {
    return makeClip("card-vp8.webm", small(kVp8Frames, qm::video::ClipCodec::Vp8));
}
std::string mpeg4Clip() {
    return makeClip("card-mpeg4.mp4", small(kMpeg4Frames, qm::video::ClipCodec::Mpeg4));
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool pumpUntil(qm::video::VideoPlayback& playback, double clock, const std::function<bool()>& done,
               double limitSec) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The clock stays the same on each pass; only real time moves. Updating before testing
        // means at least one update happens even with a limit of zero.
        playback.update(clock);
        if (done()) return true;
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() > limitSec) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace qmtest
