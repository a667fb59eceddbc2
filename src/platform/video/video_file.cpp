/*
 * Opens a local clip under tight limits and hands out its pictures as RGBA with times in seconds.
 * VideoDecoder::open goes from cheap checks to costly ones: file type and size, first bytes,
 * container, stream, declared size and length, then the decoder. Since headers may not match the
 * content, next applies the size, count and time limits again to each decoded frame. The FFmpeg
 * state lives in Impl and carries over from one next call to the following one; rewind resets it
 * for another pass. Failures return a short reason, and checkVideoFile uses open alone to judge a
 * file.
 */
#include "platform/video/video_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

#include "platform/video/ffmpeg_api.h"
#include "platform/video/video_limits.h"

namespace qm::video {
namespace {

enum class Family { Unknown, Mp4, Matroska };

// FFmpeg polls this during blocking reads; 1 makes the read give up with AVERROR_EXIT. `opaque` is
// the caller's own flag, not a copy, so it must outlive the decoder.
int interrupted(void* opaque) {
    const auto* flag = static_cast<const std::atomic<bool>*>(opaque);
    return flag && flag->load() ? 1 : 0;
}

// Compares whole names between commas: "vp8" is found in "h264,vp8", but "vp" is not.
bool inList(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (list.substr(0, comma) == name) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// An EBML variable-size integer at `p` (at most 8 bytes): its length in bytes, 0 when malformed.
int ebmlLength(const std::uint8_t* p, std::size_t avail, std::uint64_t& value, bool& unknown) {
    // A zero first byte has no length mark in its 8 bits. Refusing it also guarantees that the
    // loop below ends.
    if (avail == 0 || p[0] == 0) return 0;
    int len = 1;
    while (!(p[0] & (0x80 >> (len - 1)))) ++len;
    if (static_cast<std::size_t>(len) > avail) return 0;
    // Drops the length mark and keeps the value bits. For 0x42 0x86 the length is 2, the first
    // byte gives 2, and the result is 0x286, or 646.
    value = p[0] & (0xFF >> len);
    // A value with every bit set is the code for "size unknown"; a single 0xFF byte is the
    // shortest case.
    bool allOnes = value == (0xFFu >> len);
    for (int i = 1; i < len; ++i) {
        value = (value << 8) | p[i];
        allOnes = allOnes && p[i] == 0xFF;
    }
    unknown = allOnes;
    return len;
}

// Whether a Matroska file is shorter than its Segment says (a cut-off download). An unknown Segment size
// (a live recording) cannot be told and passes.
bool matroskaCutShort(const std::uint8_t* head, std::size_t n, std::uint64_t fileSize) {
    // The caller has already matched these four bytes, so `n` is at least 4 and the subtractions
    // below do not wrap.
    std::size_t at = 4;  // past the EBML header's ID
    std::uint64_t size = 0;
    bool unknown = false;
    int len = ebmlLength(head + at, n - at, size, unknown);
    if (len == 0 || unknown || size > n - at - len) return false;  // the Segment starts beyond what was read
    // With a one-byte size saying 31, this lands on 4 + 1 + 31 = 36. The Segment's ID then fills
    // 36 to 39, and an 8-byte size puts its content at 48.
    at += len + static_cast<std::size_t>(size);
    static const std::uint8_t kSegment[4] = {0x18, 0x53, 0x80, 0x67};
    if (n - at < 4 || std::memcmp(head + at, kSegment, 4) != 0) return false;
    at += 4;
    len = ebmlLength(head + at, n - at, size, unknown);
    if (len == 0 || unknown) return false;
    const std::uint64_t body = at + len;  // where the Segment's content starts
    // Subtracts rather than adding `size` to `body`, because a huge declared size could overflow
    // the sum. The first test keeps the subtraction from wrapping.
    return body > fileSize || size > fileSize - body;
}

// Reads the start of the file and says what it claims to be.
Family sniff(const std::string& path, std::uint64_t fileSize, std::string& reason) {
    // 64 bytes are enough for both signatures and usually for the Segment size too. A shorter file
    // is judged by `n`, the count actually read.
    std::uint8_t head[64] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        reason = "cannot be read";
        return Family::Unknown;
    }
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // The four bytes before "ftyp" are that box's size. A cut-off MP4 is not noticed here but in
    // open, from its index.
    if (n >= 8 && std::memcmp(head + 4, "ftyp", 4) == 0) return Family::Mp4;
    if (n >= 4 && head[0] == 0x1A && head[1] == 0x45 && head[2] == 0xDF && head[3] == 0xA3) {
        if (matroskaCutShort(head, n, fileSize)) {
            reason = "file cut short";
            return Family::Unknown;
        }
        return Family::Matroska;
    }
    reason = "not an MP4 or WebM file";
    return Family::Unknown;
}

// Null means the codec is refused. This is a first gate by codec id; open also checks the name of
// the decoder that FFmpeg picks.
const char* allowedCodecName(AVCodecID id) {
    switch (id) {
        case AV_CODEC_ID_H264:
            return "h264";
        case AV_CODEC_ID_VP8:
            return "vp8";
        case AV_CODEC_ID_VP9:
            return "vp9";
        case AV_CODEC_ID_MPEG4:
            return "mpeg4";
        case AV_CODEC_ID_AV1:
            return "av1";
        default:
            return nullptr;
    }
}

// Time stamp times the length of one tick: 45000 at 1/90000 is 0.5 s.
double seconds(int64_t ts, AVRational tb) {
    return static_cast<double>(ts) * av_q2d(tb);
}

}  // namespace

// Owns the FFmpeg objects of one open clip, along with the reading position that next and rewind
// share. open fills it step by step, and an early return destroys whatever is there.
struct VideoDecoder::Impl {
    explicit Impl(const FfmpegApi& api) : ff(api) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const FfmpegApi& ff;  // the table this clip was opened with, for all its later calls
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    int64_t start = 0;  // the stream's first time stamp, in its time base
    // Set once the file is read to its end and the decoder is giving out the frames it still
    // holds.
    bool draining = false;
    // Time of the last frame handed out; negative means none yet.
    double lastTime = -1;
    // Used only to place frames without a time stamp; stays at 1/30 when the clip gives no frame
    // rate.
    double frameStep = 1.0 / 30;
    // swscale's vector code writes whole blocks of pixels, past the end of a row that is not a multiple of
    // them: it converts into rows of a padded stride here, and the rows are copied into the picture.
    std::vector<std::uint8_t> scratch;

    // The calls accept null, so this also serves an open that stopped halfway.
    ~Impl() {
        ff.sws_freeContext(sws);
        ff.av_frame_free(&frame);
        ff.av_packet_free(&packet);
        ff.avcodec_free_context(&codec);
        ff.avformat_close_input(&fmt);
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

// Returns null with `reason` set at the first check that fails. `cancelled` may be null; otherwise
// the decoder keeps the pointer for later reads as well.
std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string& reason,
                                                 const std::atomic<bool>* cancelled) {
    const FfmpegApi* api = ffmpeg(reason);
    if (!api) return nullptr;
    const FfmpegApi& ff = *api;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        reason = fs::exists(path, ec) ? "not a regular file" : "no such file";
        return nullptr;
    }
    // Kept for later, since the cut-short checks compare declared positions with it.
    const std::uint64_t fileSize = fs::file_size(path, ec);
    if (ec) {
        reason = "cannot be read";
        return nullptr;
    }
    if (fileSize > kMaxVideoBytes) {
        reason = "file larger than 20 MiB";
        return nullptr;
    }
    const Family family = sniff(path, fileSize, reason);
    if (family == Family::Unknown) return nullptr;

    auto impl = std::make_unique<Impl>(ff);
    // Made by hand rather than by the open call, so that the interrupt callback is in place before
    // the first read.
    impl->fmt = ff.avformat_alloc_context();
    if (!impl->fmt) {
        reason = "out of memory";
        return nullptr;
    }
    if (cancelled) {
        impl->fmt->interrupt_callback.callback = interrupted;
        impl->fmt->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancelled);
    }
    AVDictionary* options = nullptr;
    // These lists must be passed with the open itself: FFmpeg probes the file there, and the
    // limits have to hold by then.
    ff.av_dict_set(&options, "protocol_whitelist", std::string(kVideoProtocolAllowlist).c_str(), 0);
    ff.av_dict_set(&options, "format_whitelist", std::string(kVideoFormatAllowlist).c_str(), 0);
    ff.av_dict_set(&options, "codec_whitelist", std::string(kVideoDecoderAllowlist).c_str(), 0);
    ff.av_dict_set(&options, "max_streams", "16", 0);
    // "file:" in front, so that no other protocol can be named by the path ("concat:", "subfile:"...).
    const std::string url = "file:" + path;
    int r = ff.avformat_open_input(&impl->fmt, url.c_str(), nullptr, &options);
    ff.av_dict_free(&options);
    if (r < 0) {
        impl->fmt = nullptr;  // freed by the failed open
        reason = cancelled && cancelled->load() ? "stopped" : "container cannot be read";
        return nullptr;
    }
    AVFormatContext* fmt = impl->fmt;
    // FFmpeg's own choice of demuxer must agree with the first bytes. The long names are single
    // strings, compared whole.
    const std::string_view demuxer = fmt->iformat ? fmt->iformat->name : "";
    const bool familyMatches = (family == Family::Mp4 && demuxer == "mov,mp4,m4a,3gp,3g2,mj2") ||
                               (family == Family::Matroska && demuxer == "matroska,webm");
    if (!familyMatches) {
        reason = "container not allowed";
        return nullptr;
    }
    // Set before the streams are analysed, so that packets of sound and other streams are dropped
    // early.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (fmt->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            fmt->streams[i]->discard = AVDISCARD_ALL;
    if (ff.avformat_find_stream_info(fmt, nullptr) < 0) {
        reason = cancelled && cancelled->load() ? "stopped" : "streams cannot be read";
        return nullptr;
    }
    const int stream = ff.av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        reason = "no video stream";
        return nullptr;
    }
    AVStream* st = fmt->streams[stream];
    // Cover art in a music file appears as a video stream holding one still picture.
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) {
        reason = "no video stream";
        return nullptr;
    }
    // Now drops the other video streams too, leaving one to read.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (static_cast<int>(i) != stream) fmt->streams[i]->discard = AVDISCARD_ALL;
    const AVCodecParameters* par = st->codecpar;
    const char* codecName = allowedCodecName(par->codec_id);
    if (!codecName) {
        reason = std::string("codec not allowed (") + ff.avcodec_get_name(par->codec_id) + ")";
        return nullptr;
    }

    VideoInfo info;
    info.container = family == Family::Mp4 ? "mp4" : "matroska";
    info.codec = codecName;
    info.width = par->width;
    info.height = par->height;
    if (info.width <= 0 || info.height <= 0) {
        reason = "picture size unknown";
        return nullptr;
    }
    // Compares long with long and short with short, so a 1080x1920 portrait clip passes just as a
    // 1920x1080 one does.
    const int longSide = std::max(info.width, info.height), shortSide = std::min(info.width, info.height);
    if (longSide > kMaxVideoLongSide || shortSide > kMaxVideoShortSide) {
        reason = "picture larger than 1920x1080 (" + std::to_string(info.width) + "x" +
                 std::to_string(info.height) + ")";
        return nullptr;
    }
    // The container's length is in microseconds (2500000 is 2.5 s). The stream's own length, in
    // its own time base, is used only when that is missing.
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        info.durationSec = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        info.durationSec = seconds(st->duration, st->time_base);
    if (info.durationSec <= 0) {
        reason = "length unknown";
        return nullptr;
    }
    // This is only the declared length; next stops a clip whose frames run on past it.
    if (info.durationSec > kMaxVideoSeconds) {
        char text[64];
        std::snprintf(text, sizeof text, "longer than 60 s (%.1f s)", info.durationSec);
        reason = text;
        return nullptr;
    }
    // The average rate is preferred; the other is FFmpeg's guess, used for information and for
    // spacing frames without time stamps.
    const AVRational rate =
        st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) info.frameRate = av_q2d(rate);
    // Only a known average is judged, with half a frame of slack for rates that come out slightly
    // high. A clip without one is still held by the frame count in next.
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 &&
        av_q2d(st->avg_frame_rate) > kMaxVideoFramesPerSecond + 0.5) {
        reason = "more than 120 frames a second";
        return nullptr;
    }
    // An MP4 index says where every frame lies: one beyond the end of the file means a cut-off download.
    if (family == Family::Mp4) {
        const int entries = ff.avformat_index_get_entries_count(st);
        if (entries <= 0) {
            reason = "no frames";
            return nullptr;
        }
        for (int i = 0; i < entries; ++i) {
            const AVIndexEntry* e = ff.avformat_index_get_entry(st, i);
            // A negative position is ruled out first, because the cast would turn it into a huge
            // number. An entry at 1000 with size 500 needs a file of at least 1500 bytes.
            if (e && (e->pos < 0 || static_cast<std::uint64_t>(e->pos) + e->size > fileSize)) {
                reason = "file cut short";
                return nullptr;
            }
        }
    }

    const AVCodec* decoder = ff.avcodec_find_decoder(par->codec_id);
    // One codec id can be served by several decoders, so the name of the one found must be on the
    // list as well.
    if (!decoder || !inList(kVideoDecoderAllowlist, decoder->name)) {
        reason = std::string("no decoder for ") + codecName;
        return nullptr;
    }
    impl->codec = ff.avcodec_alloc_context3(decoder);
    if (!impl->codec || ff.avcodec_parameters_to_context(impl->codec, par) < 0) {
        reason = "decoder cannot be set up";
        return nullptr;
    }
    impl->codec->thread_count = 1;
    // The decoder itself refuses pictures far beyond the limit, whatever the stream's headers say later (with
    // room for the coded size, which is rounded up to whole macroblocks); the exact size is checked per
    // frame.
    impl->codec->max_pixels = static_cast<int64_t>(kMaxVideoLongSide + 64) * (kMaxVideoShortSide + 64);
    // next needs this to turn the frames' time stamps into seconds.
    impl->codec->pkt_timebase = st->time_base;
    if (ff.avcodec_open2(impl->codec, decoder, nullptr) < 0) {
        reason = std::string("decoder cannot be opened (") + codecName + ")";
        return nullptr;
    }
    impl->packet = ff.av_packet_alloc();
    impl->frame = ff.av_frame_alloc();
    if (!impl->packet || !impl->frame) {
        reason = "out of memory";
        return nullptr;
    }
    impl->stream = stream;
    // Subtracted from each time stamp, so a clip whose stream starts at 3000 still begins at 0 s.
    impl->start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    if (info.frameRate > 0) impl->frameStep = 1.0 / info.frameRate;

    auto decoder_ = std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
    decoder_->info_ = info;
    return decoder_;
}

// Asks the decoder for a frame first and reads another packet only when it has none ready, so one
// call may read many packets, or none. `out` is written only when Step::Frame is returned.
VideoDecoder::Step VideoDecoder::next(DecodedFrame& out, std::string& reason) {
    Impl& d = *impl_;
    const FfmpegApi& ff = d.ff;
    // The count starts at open or at the last rewind. With 60 s and 120 frames a second it is 61 *
    // 120 = 7320, which also stops streams whose time stamps hardly advance.
    const long maxFrames = static_cast<long>((kMaxVideoSeconds + 1) * kMaxVideoFramesPerSecond);
    for (;;) {
        int r = ff.avcodec_receive_frame(d.codec, d.frame);
        if (r == 0) {
            AVFrame* f = d.frame;
            // A stream may change its size midway; callers rely on the size given in info().
            if (f->width != info_.width || f->height != info_.height) {
                ff.av_frame_unref(f);
                reason = "frame size changed";
                return Step::Failed;
            }
            if (++frames_ > maxFrames) {
                ff.av_frame_unref(f);
                reason = "too many frames";
                return Step::Failed;
            }
            // Source and target sizes are equal, so only the pixel format changes. The converter
            // is reused until the format differs.
            d.sws = ff.sws_getCachedContext(d.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                            f->width, f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                            nullptr, nullptr);
            if (!d.sws) {
                ff.av_frame_unref(f);
                reason = "pixel format cannot be converted";
                return Step::Failed;
            }
            const int row = f->width * 4;
            // Rounds up to a multiple of 64: 426 pixels make a 1704-byte row and a 1728-byte
            // stride.
            const int stride = (row + 63) & ~63;
            d.scratch.resize(static_cast<std::size_t>(stride) * (f->height + 1) + 64);
            std::uint8_t* dst[4] = {d.scratch.data(), nullptr, nullptr, nullptr};
            const int dstStride[4] = {stride, 0, 0, 0};
            ff.sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
            // A new picture for each frame, so one the caller still holds is not overwritten.
            auto image = std::make_shared<Image>(f->width, f->height);
            for (int y = 0; y < f->height; ++y)
                std::memcpy(image->pixels().data() + static_cast<std::size_t>(y) * row,
                            d.scratch.data() + static_cast<std::size_t>(y) * stride, row);
            double t;
            // Without a time stamp, the first frame is placed at 0 and a later one a frame step
            // after the one before.
            if (f->best_effort_timestamp != AV_NOPTS_VALUE)
                t = seconds(f->best_effort_timestamp - d.start, d.codec->pkt_timebase);
            else
                t = d.lastTime < 0 ? 0 : d.lastTime + d.frameStep;
            ff.av_frame_unref(f);
            // Frames stamped before the stream's declared start are shown at 0.
            if (t < 0) t = 0;
            if (t > kMaxVideoSeconds + 1) {
                reason = "frames run past 60 s";
                return Step::Failed;
            }
            d.lastTime = t;
            out.image = std::move(image);
            out.timeSec = t;
            return Step::Frame;
        }
        if (r == AVERROR_EOF) return Step::End;
        if (r != AVERROR(EAGAIN)) {
            reason = "damaged video stream";
            return Step::Failed;
        }
        // Normally the EOF above ends the clip; this keeps the loop from reading again after the
        // end of the file.
        if (d.draining) return Step::End;
        r = ff.av_read_frame(d.fmt, d.packet);
        if (r == AVERROR_EOF) {
            d.draining = true;
            // A null packet tells the decoder that no more are coming. The loop then collects the
            // frames it held back, until EOF.
            ff.avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (r < 0) {
            // AVERROR_EXIT is what a read returns after the interrupt callback has said stop.
            reason = r == AVERROR_EXIT ? "stopped" : "file cannot be read to the end";
            return Step::Failed;
        }
        // Discarding is only a request to the demuxer, so a packet of another stream is still
        // skipped here.
        if (d.packet->stream_index != d.stream) {
            ff.av_packet_unref(d.packet);
            continue;
        }
        if (d.packet->flags & AV_PKT_FLAG_CORRUPT) {
            ff.av_packet_unref(d.packet);
            reason = "damaged video stream";
            return Step::Failed;
        }
        r = ff.avcodec_send_packet(d.codec, d.packet);
        // The decoder keeps its own reference to the data, and the packet must be blank before the
        // next read.
        ff.av_packet_unref(d.packet);
        if (r < 0 && r != AVERROR(EAGAIN)) {
            reason = "damaged video stream";
            return Step::Failed;
        }
    }
}

// Lets the same decoder play the clip again without reopening the file. On failure it returns
// before touching the decoder or the counters.
bool VideoDecoder::rewind(std::string& reason) {
    Impl& d = *impl_;
    const FfmpegApi& ff = d.ff;
    // BACKWARD picks a key frame at or before the start; decoding cannot begin cleanly between key
    // frames.
    if (ff.av_seek_frame(d.fmt, d.stream, d.start, AVSEEK_FLAG_BACKWARD) < 0) {
        reason = "clip cannot go back to its start";
        return false;
    }
    // Clears frames held from the old position and ends the drained state; without it a finished
    // decoder would go on answering EOF.
    ff.avcodec_flush_buffers(d.codec);
    d.draining = false;
    d.lastTime = -1;
    // Each pass gets the full frame allowance; otherwise a looping clip would in time fail with
    // "too many frames".
    frames_ = 0;
    return true;
}

// Runs the checks of open without calling next, so damage further into the clip may show only when
// it is played. No stop flag is passed, so the call cannot be interrupted.
VideoCheck checkVideoFile(const std::string& path) {
    VideoCheck check;
    std::unique_ptr<VideoDecoder> d = VideoDecoder::open(path, check.reason);
    if (!d) return check;
    check.ok = true;
    check.info = d->info();
    return check;
}

}  // namespace qm::video
