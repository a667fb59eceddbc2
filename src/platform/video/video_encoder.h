#pragma once
// Makes a clip from pictures drawn by our own code: each frame is asked of a drawing function, converted to
// 4:2:0 and encoded by FFmpeg into an MP4 (H.264 through libx264, or FFmpeg's own MPEG-4 Part 2 encoder) or a
// WebM (VP8 through libvpx). For promotion clips of our own and the tests' clips. The file is written beside
// its name and renamed over it when whole, so a failed encode leaves nothing under the name.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/image/image.h"

namespace qm::video {

enum class ClipCodec : std::uint8_t {
    H264,   // in MP4; falls back to MPEG-4 Part 2 when this FFmpeg has no H.264 encoder
    Mpeg4,  // in MP4
    Vp8,    // in WebM
};

struct ClipSettings {
    int width = 320;  // both made even if odd (4:2:0)
    int height = 240;
    int framesPerSecond = 30;
    int frameCount = 90;
    ClipCodec codec = ClipCodec::H264;
    std::int64_t bitRate = 600'000;  // bits a second (MPEG-4 and VP8; H.264 uses a constant quality)
};

struct ClipResult {
    bool ok = false;
    std::string reason;
    std::string encoder;  // FFmpeg's name of the encoder used ("libx264", "mpeg4", "libvpx")
    int framesWritten = 0;
};

// Draws `settings.frameCount` frames with `drawFrame(index)` and encodes them into `path`. A picture of
// another size than the clip's is scaled to it.
ClipResult encodeClip(const std::string& path, const ClipSettings& settings,
                      const std::function<Image(int frameIndex)>& drawFrame);

// A test card drawn with the drawing kit: a background whose colour steps through red, green and blue frame
// by frame (so a frame can be told from its neighbours by one pixel), a white disc going round, and a bar
// that grows across the bottom over the clip. Frames are `width` × `height`.
Image testCardFrame(int frameIndex, int frameCount, int width, int height);
// The background colour of a test card frame (what a decoded frame's corner shows, within the codec's loss).
Rgba8 testCardColour(int frameIndex);

}  // namespace qm::video
