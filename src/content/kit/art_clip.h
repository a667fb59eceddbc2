#pragma once
// Short clips made from the art book: a picture gliding over a backdrop, encoded with the video player's own
// encoder. The main menu's video screens play them; quillmoor-promo clip makes one to serve.
#include <string>

#include "platform/video/video_encoder.h"

namespace kit {

struct ArtClip {
    std::string backdrop;  // an art name drawn to fill the frame ("" for a plain dark backdrop)
    std::string subject;   // an art name gliding across it and back
    int seconds = 3;
    int width = 640;
    int height = 360;
    int framesPerSecond = 30;
};

// Encodes the clip into `path` (H.264 in MP4, or MPEG-4 Part 2 when H.264 is missing). Names that are not
// in the art book make the clip fail.
qm::video::ClipResult encodeArtClip(const std::string& path, const ArtClip& clip);

}  // namespace kit
