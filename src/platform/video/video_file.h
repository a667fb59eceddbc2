#pragma once
// A local clip opened for decoding, after every check: a regular file of at most kMaxVideoBytes, the magic of
// an MP4 or Matroska/WebM file at its start, opened by FFmpeg held to the file protocol and the demuxer
// allowlist, one video stream of an allowed codec, its picture within 1920 × 1080 and its declared length
// within 60 s. Frames come out one by one as RGBA pictures with their times. Other streams (sound) are
// skipped: promotion clips play silent.
//
// One decoder is used by one thread at a time. No FFmpeg type shows here.
#include <atomic>
#include <memory>
#include <string>

#include "platform/image/image.h"

namespace qm::video {

struct VideoInfo {
    std::string container;  // "mp4" (MP4/QuickTime) or "matroska" (Matroska and WebM)
    std::string codec;      // FFmpeg's name of the codec: "h264", "vp8", "vp9", "mpeg4", "av1"
    int width = 0;
    int height = 0;
    double durationSec = 0;  // as the container declares it
    double frameRate = 0;    // average frames a second, 0 when the file does not say
};

struct DecodedFrame {
    std::shared_ptr<Image> image;
    double timeSec = 0;  // presentation time from the start of the clip
};

class VideoDecoder {
  public:
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens `path` after the checks above; null with the reason when any fails. While `cancelled` (may be
    // null) is true, FFmpeg's reads stop at once.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& reason,
                                              const std::atomic<bool>* cancelled = nullptr);

    const VideoInfo& info() const { return info_; }

    enum class Step { Frame, End, Failed };
    // The next frame in presentation order, the end of the clip, or a failure (with its reason): a damaged
    // stream, a frame of another size than the clip's, frames beyond the length limit.
    Step next(DecodedFrame& frame, std::string& reason);
    // Back to the first frame (for looping). False with the reason when the file cannot seek.
    bool rewind(std::string& reason);
    // Frames given out since opening or the last rewind.
    long framesDecoded() const { return frames_; }

  private:
    struct Impl;
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    VideoInfo info_;
    long frames_ = 0;
};

// The checks of VideoDecoder::open without decoding a frame: the clip's description, or why it is refused.
struct VideoCheck {
    bool ok = false;
    std::string reason;
    VideoInfo info;
};
VideoCheck checkVideoFile(const std::string& path);

}  // namespace qm::video
