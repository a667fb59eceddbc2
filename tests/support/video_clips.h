#pragma once
// Clips for the video tests, made at test time by our own encoder from the test card (video_encoder.h), once
// per test program and kept in a temporary folder until it exits.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video/video_encoder.h"
#include "platform/video/video_playback.h"

namespace qmtest {

// The clip made from `settings` (test-card frames, or one plain colour when `plain` is set, for big
// pictures), under `name` in the clip folder. Fails the test (and returns "") if it cannot be made.
std::string makeClip(const std::string& name, const qm::video::ClipSettings& settings, bool plain = false);

// The clips most tests use: 160 × 120 at 30 frames a second.
inline constexpr int kClipFps = 30;
std::string h264Clip();   // 45 frames (1.5 s), H.264 in MP4
std::string vp8Clip();    // 30 frames (1 s), VP8 in WebM
std::string mpeg4Clip();  // 24 frames (0.8 s), MPEG-4 Part 2 in MP4
inline constexpr int kH264Frames = 45;
inline constexpr int kVp8Frames = 30;
inline constexpr int kMpeg4Frames = 24;

std::string clipFolder();
std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Calls playback.update(clock) until `done` holds or `limitSec` of real time pass; true when it held.
bool pumpUntil(qm::video::VideoPlayback& playback, double clock, const std::function<bool()>& done,
               double limitSec = 20);

}  // namespace qmtest
