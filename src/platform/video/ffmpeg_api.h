#pragma once
// FFmpeg, loaded the first time a video is needed rather than linked: its four libraries pull in about eighty
// more, and binding them all cost every start of every program about 40 ms before main. The headers still
// give the types and macros; every call goes through one table of function pointers, filled from the
// libraries named by the sonames of the headers the game was built with (libavformat.so.59 and so on), so a
// build never loads a library of another major version than it was compiled against.
//
//   std::string reason;
//   const FfmpegApi* ff = ffmpeg(reason);
//   if (!ff) return fail(reason);              // "FFmpeg is not available (libavformat.so.59: ...)"
//   ff->avformat_open_input(&fmt, url, nullptr, &options);
//
// Loading happens once, on whichever thread asks first, under a lock; later calls return at once. When it
// fails (a library or one of its functions missing), every later call fails with the same reason, and the log
// says once "video: FFmpeg is not available (...)". Once loaded, FFmpeg's own log is switched off: the video
// code reports one reason of its own instead of FFmpeg's lines about every file it reads or writes.
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace qm::video {

// Every FFmpeg function the video code calls, with the library it comes from.
#define QM_FFMPEG_FUNCTIONS(X)                    \
    X(avutil, av_dict_free)                       \
    X(avutil, av_dict_set)                        \
    X(avutil, av_frame_alloc)                     \
    X(avutil, av_frame_free)                      \
    X(avutil, av_frame_get_buffer)                \
    X(avutil, av_frame_make_writable)             \
    X(avutil, av_frame_unref)                     \
    X(avutil, av_log_set_level)                   \
    X(avcodec, av_packet_alloc)                   \
    X(avcodec, av_packet_free)                    \
    X(avcodec, av_packet_rescale_ts)              \
    X(avcodec, av_packet_unref)                   \
    X(avcodec, avcodec_alloc_context3)            \
    X(avcodec, avcodec_find_decoder)              \
    X(avcodec, avcodec_find_encoder)              \
    X(avcodec, avcodec_find_encoder_by_name)      \
    X(avcodec, avcodec_flush_buffers)             \
    X(avcodec, avcodec_free_context)              \
    X(avcodec, avcodec_get_name)                  \
    X(avcodec, avcodec_open2)                     \
    X(avcodec, avcodec_parameters_from_context)   \
    X(avcodec, avcodec_parameters_to_context)     \
    X(avcodec, avcodec_receive_frame)             \
    X(avcodec, avcodec_receive_packet)            \
    X(avcodec, avcodec_send_frame)                \
    X(avcodec, avcodec_send_packet)               \
    X(avformat, av_find_best_stream)              \
    X(avformat, av_interleaved_write_frame)       \
    X(avformat, av_read_frame)                    \
    X(avformat, av_seek_frame)                    \
    X(avformat, av_write_trailer)                 \
    X(avformat, avformat_alloc_context)           \
    X(avformat, avformat_alloc_output_context2)   \
    X(avformat, avformat_close_input)             \
    X(avformat, avformat_find_stream_info)        \
    X(avformat, avformat_free_context)            \
    X(avformat, avformat_index_get_entries_count) \
    X(avformat, avformat_index_get_entry)         \
    X(avformat, avformat_new_stream)              \
    X(avformat, avformat_open_input)              \
    X(avformat, avformat_write_header)            \
    X(avformat, avio_closep)                      \
    X(avformat, avio_open)                        \
    X(swscale, sws_freeContext)                   \
    X(swscale, sws_getCachedContext)              \
    X(swscale, sws_scale)

struct FfmpegApi {
#define QM_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    QM_FFMPEG_FUNCTIONS(QM_FFMPEG_MEMBER)
#undef QM_FFMPEG_MEMBER
};

// The loaded table, or null with `reason` set when FFmpeg cannot be loaded. Any thread.
const FfmpegApi* ffmpeg(std::string& reason);

// The file names loaded, in the order avformat, avcodec, avutil, swscale: the packaged sonames unless a test
// has named others.
std::vector<std::string> ffmpegLibraryNames();

// Tests only: the next load uses these file names (in the order above) instead of the packaged ones; an
// empty list goes back to those. Tables handed out before stay valid (and their libraries loaded), so a
// decoder opened earlier still closes through its own.
void useFfmpegLibrariesForTesting(std::vector<std::string> names);

}  // namespace qm::video
