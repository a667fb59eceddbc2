#pragma once
// The rewarded video the game ships: a short reel for Lights Off (one of the games of the packaged promotion
// catalogue), drawn by our own code and encoded at build time, so a video is ready offline. A 5 × 5 board
// of lights is solved press by press (each press toggles the light and its four neighbours) until every
// light is out, and the solved board glows.
#include <string>

#include "platform/image/image.h"
#include "platform/video/video_encoder.h"

namespace ads {

// The reel's settings: 640 × 360 at 20 frames a second, 8 seconds.
qm::video::ClipSettings reelSettings();
// One frame of the reel, `width` × `height`.
qm::Image reelFrame(int frameIndex, int frameCount, int width, int height);
// Encodes the reel into `path`.
qm::video::ClipResult writeReel(const std::string& path);

}  // namespace ads
