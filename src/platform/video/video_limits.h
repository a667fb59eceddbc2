#pragma once
// What the video player accepts. A promotion clip comes from a server we do not control, so every bound is
// fixed here and checked before a single frame is decoded: the file's size, its container, its codec, its
// picture size and its length.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm::video {

// The largest file downloaded or opened (the cache refuses a download above it and writes nothing).
inline constexpr std::size_t kMaxVideoBytes = 20u * 1024u * 1024u;
// The longest clip, in seconds, as the container declares it; decoding also stops a clip whose frames run
// past it (a file that lies about its length).
inline constexpr double kMaxVideoSeconds = 60.0;
// The largest picture: 1920 × 1080 in either orientation (a portrait clip of 1080 × 1920 is fine).
inline constexpr int kMaxVideoLongSide = 1920;
inline constexpr int kMaxVideoShortSide = 1080;
// More frames a second than this is no promotion clip (it bounds the frames a clip of kMaxVideoSeconds has).
inline constexpr int kMaxVideoFramesPerSecond = 120;
// The longest address handed to the downloader.
inline constexpr std::size_t kMaxVideoAddressBytes = 2048;
// Decoded frames kept ready ahead of the one shown.
inline constexpr std::size_t kDecodedFramesAhead = 3;
// Downloaded clips kept in the cache folder; the least recently written go first.
inline constexpr int kMaxCachedVideos = 8;

// FFmpeg's demuxers that may open a file: MP4/QuickTime and Matroska/WebM. Nothing else, and never a
// playlist (HLS, concat), which could make FFmpeg read other files.
inline constexpr std::string_view kVideoFormatAllowlist = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
// The only protocol: the local file the player was given or the cache wrote.
inline constexpr std::string_view kVideoProtocolAllowlist = "file";
// Decoders (FFmpeg's names) that may run on a clip: H.264, VP8, VP9, MPEG-4 Part 2 and AV1.
inline constexpr std::string_view kVideoDecoderAllowlist =
    "h264,vp8,vp9,libvpx,libvpx-vp9,mpeg4,libdav1d,libaom-av1,av1";

}  // namespace qm::video
