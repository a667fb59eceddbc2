/*
 * Encodes a run of drawn pictures into one video file. encodeClip picks an encoder, opens it and
 * then the muxer, and for each frame draws, converts to 4:2:0 and passes the result to drain,
 * which moves finished packets into the file. A last drain with no frame empties the encoder
 * before the trailer is written. The Encoding struct owns the FFmpeg objects throughout, and the
 * output goes to a temporary that takes the final name only at the very end. The test card
 * functions at the bottom draw frames that can be told apart.
 */
#include "platform/video/video_encoder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/image/canvas.h"
#include "platform/video/ffmpeg_api.h"

namespace qm::video {
namespace {

// Owns the FFmpeg objects of one encode, so that any early return frees what has been made so far.
// Copying is off because two owners would free the same pointers.
struct Encoding {
    explicit Encoding(const FfmpegApi& api) : ff(api) {}
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    const FfmpegApi& ff;
    AVFormatContext* out = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    bool fileOpen = false;

    // The free calls accept null, so a half-built encode needs no special case. The file is closed
    // before its context is freed, because the handle `pb` lives in the context.
    ~Encoding() {
        ff.sws_freeContext(sws);
        ff.av_packet_free(&packet);
        ff.av_frame_free(&frame);
        ff.avcodec_free_context(&codec);
        if (out) {
            if (fileOpen) ff.avio_closep(&out->pb);
            ff.avformat_free_context(out);
        }
    }
};

ClipResult failed(std::string reason) {
    ClipResult r;
    r.reason = std::move(reason);
    return r;
}

// Sends a frame (null: the end) and writes every packet the encoder gives back.
bool drain(Encoding& e, AVStream* stream, AVFrame* frame) {
    const FfmpegApi& ff = e.ff;
    if (ff.avcodec_send_frame(e.codec, frame) < 0) return false;
    for (;;) {
        const int r = ff.avcodec_receive_packet(e.codec, e.packet);
        // EAGAIN means the encoder wants another frame first; EOF comes once it has been emptied
        // after the null frame. Neither is a failure, and a frame may well yield no packet yet.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // The encoder counts in frames, while the muxer may have chosen a finer unit when the
        // header was written. With 1/30 and 1/15360, time stamp 3 becomes 1536.
        ff.av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, so it can be filled again
        // without an unref here.
        if (ff.av_interleaved_write_frame(e.out, e.packet) < 0) return false;
    }
}

}  // namespace

ClipResult encodeClip(const std::string& path, const ClipSettings& settings,
                      const std::function<Image(int frameIndex)>& drawFrame) {
    std::string unavailable;
    const FfmpegApi* api = ffmpeg(unavailable);
    if (!api) return failed(unavailable);
    const FfmpegApi& ff = *api;
    // Rounds odd sizes up, since 4:2:0 halves both sides: 321 becomes 322 and 320 stays. Zero
    // stays zero and is refused below.
    const int width = (settings.width + 1) & ~1, height = (settings.height + 1) & ~1;
    if (width <= 0 || height <= 0 || settings.framesPerSecond <= 0 || settings.frameCount <= 0)
        return failed("bad clip settings");

    const AVCodec* encoder = nullptr;
    const char* container = "mp4";
    switch (settings.codec) {
        case ClipCodec::H264:
            encoder = ff.avcodec_find_encoder_by_name("libx264");
            // The fallback covers only a missing libx264; one that is found but fails to open ends
            // the encode.
            if (!encoder) encoder = ff.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
            break;
        case ClipCodec::Mpeg4:
            encoder = ff.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
            break;
        case ClipCodec::Vp8:
            encoder = ff.avcodec_find_encoder_by_name("libvpx");
            container = "webm";
            break;
    }
    if (!encoder) return failed("no encoder for this codec");

    // Beside the target, so the rename stays within one file system. The container is named
    // explicitly below because ".tmp" says nothing about the format.
    const std::string temp = path + ".tmp";
    Encoding e(ff);
    if (ff.avformat_alloc_output_context2(&e.out, nullptr, container, temp.c_str()) < 0 || !e.out)
        return failed("no muxer");
    AVStream* stream = ff.avformat_new_stream(e.out, nullptr);
    e.codec = ff.avcodec_alloc_context3(encoder);
    e.frame = ff.av_frame_alloc();
    e.packet = ff.av_packet_alloc();
    if (!stream || !e.codec || !e.frame || !e.packet) return failed("out of memory");

    e.codec->width = width;
    e.codec->height = height;
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame, so the frame index serves directly as the time stamp.
    e.codec->time_base = AVRational{1, settings.framesPerSecond};
    e.codec->framerate = AVRational{settings.framesPerSecond, 1};
    // A key frame at least once a second.
    e.codec->gop_size = settings.framesPerSecond;
    // Without B-frames, packets leave the encoder in display order.
    e.codec->max_b_frames = 0;
    e.codec->thread_count = 1;
    e.codec->bit_rate = settings.bitRate;
    // Containers with this flag keep the codec's set-up data in the file header instead of in the
    // stream. The encoder must know before it is opened.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // Goes by the encoder actually found, not by the codec asked for, because H264 may have fallen
    // back to MPEG-4.
    if (std::string(encoder->name) == "libx264") {
        ff.av_dict_set(&options, "preset", "veryfast", 0);
        ff.av_dict_set(&options, "crf", "26", 0);
    } else if (std::string(encoder->name) == "libvpx") {
        ff.av_dict_set(&options, "deadline", "realtime", 0);
        ff.av_dict_set(&options, "cpu-used", "8", 0);
    }
    const int opened = ff.avcodec_open2(e.codec, encoder, &options);
    // Opening leaves the options it did not use in the dictionary, so it is freed whether or not
    // the open succeeded.
    ff.av_dict_free(&options);
    if (opened < 0) return failed(std::string("encoder cannot be opened (") + encoder->name + ")");
    if (ff.avcodec_parameters_from_context(stream->codecpar, e.codec) < 0)
        return failed("stream cannot be set up");
    // Only a wish: writing the header may replace it, which is why drain rescales.
    stream->time_base = e.codec->time_base;
    stream->avg_frame_rate = e.codec->framerate;

    if (ff.avio_open(&e.out->pb, temp.c_str(), AVIO_FLAG_WRITE) < 0) return failed("file cannot be written");
    e.fileOpen = true;
    AVDictionary* muxOptions = nullptr;
    // The index first, so that a player can start before the whole file is there.
    if (std::string(container) == "mp4") ff.av_dict_set(&muxOptions, "movflags", "+faststart", 0);
    const int header = ff.avformat_write_header(e.out, &muxOptions);
    ff.av_dict_free(&muxOptions);
    // From here on a temporary exists, so failures go through this: close, then delete. `closep`
    // also clears the handle, so a second call after a failed close does nothing more.
    auto abandon = [&](std::string reason) {
        ff.avio_closep(&e.out->pb);
        e.fileOpen = false;
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return failed(std::move(reason));
    };
    if (header < 0) return abandon("header cannot be written");

    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = width;
    e.frame->height = height;
    // Needs the format and size set just above to know how much to allocate.
    if (ff.av_frame_get_buffer(e.frame, 0) < 0) return abandon("out of memory");

    ClipResult result;
    result.encoder = encoder->name;
    // The picture's rows are copied into rows of a padded stride: swscale reads whole blocks of pixels.
    std::vector<std::uint8_t> scratch;
    for (int i = 0; i < settings.frameCount; ++i) {
        const Image picture = drawFrame(i);
        if (picture.empty()) return abandon("frame " + std::to_string(i) + " is empty");
        // Reuses the converter while the picture size stays the same and rebuilds it when it
        // changes.
        e.sws = ff.sws_getCachedContext(e.sws, picture.width(), picture.height(), AV_PIX_FMT_RGBA, width,
                                        height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        // The encoder may still hold the last frame's buffer; this gives the frame a buffer of its
        // own before it is overwritten.
        if (!e.sws || ff.av_frame_make_writable(e.frame) < 0) return abandon("frame cannot be converted");
        const int row = picture.width() * 4;
        // Rounds up to a multiple of 64: a 250-pixel picture has 1000-byte rows and a stride of
        // 1024.
        const int stride = (row + 63) & ~63;
        scratch.assign(static_cast<std::size_t>(stride) * (picture.height() + 1) + 64, 0);
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(scratch.data() + static_cast<std::size_t>(y) * stride,
                        picture.pixels().data() + static_cast<std::size_t>(y) * row, row);
        const std::uint8_t* src[4] = {scratch.data(), nullptr, nullptr, nullptr};
        const int srcStride[4] = {stride, 0, 0, 0};
        ff.sws_scale(e.sws, src, srcStride, 0, picture.height(), e.frame->data, e.frame->linesize);
        e.frame->pts = i;
        if (!drain(e, stream, e.frame)) return abandon("frame " + std::to_string(i) + " cannot be encoded");
        ++result.framesWritten;
    }
    // The encoder may hold frames back; without this the end of the clip would be lost.
    if (!drain(e, stream, nullptr)) return abandon("the end cannot be encoded");
    if (ff.av_write_trailer(e.out) < 0) return abandon("trailer cannot be written");
    // Closing writes out what is still buffered, so a full disk may show only here.
    if (ff.avio_closep(&e.out->pb) < 0) {
        e.fileOpen = false;
        return abandon("file cannot be closed");
    }
    e.fileOpen = false;
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return failed("file cannot be renamed");
    }
    result.ok = true;
    return result;
}

// Also takes negative indexes: -1 % 3 is -1, plus 3 is 2, which is blue.
Rgba8 testCardColour(int frameIndex) {
    static const Rgba8 colours[3] = {{220, 40, 40, 255}, {40, 200, 60, 255}, {40, 70, 220, 255}};
    return colours[((frameIndex % 3) + 3) % 3];
}

Image testCardFrame(int frameIndex, int frameCount, int width, int height) {
    namespace d = qm::draw;
    d::Canvas canvas(width, height);
    const Rgba8 bg = testCardColour(frameIndex);
    canvas.flood(d::Color{bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, 1});
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Stops short of a full turn: the last of 90 frames is at 89/90, so a looping clip does not
    // show the starting position twice running.
    const float turn = frameCount > 0 ? static_cast<float>(frameIndex) / frameCount : 0;
    const float radius = std::min(w, h) * 0.12f;
    const d::Vec2 centre{w * 0.5f, h * 0.45f};
    canvas.fill(d::Shape::circle(d::polar(centre, std::min(w, h) * 0.25f, turn * 6.2831853f), radius),
                d::Color{1, 1, 1, 1});
    // Divides by one less than the count, so the last frame shows the full bar (89/89). Frame 0
    // would have none, hence the one-pixel minimum below.
    const float bar = w * 0.8f * (frameCount > 1 ? static_cast<float>(frameIndex) / (frameCount - 1) : 1);
    canvas.fill(d::Shape::rect({{w * 0.1f, h * 0.85f}, {w * 0.1f + std::max(bar, 1.0f), h * 0.92f}}),
                d::Color{1, 1, 1, 1});
    return canvas.toImage();
}

}  // namespace qm::video
