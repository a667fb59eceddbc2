#pragma once
// FFmpeg prints its own lines about every file it reads or writes (and plenty about hostile ones); the video
// code reports one reason of its own instead, so FFmpeg's log is switched off before its first use. Only for
// the video folder's own sources (it brings in FFmpeg's headers).
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace qm::video {

inline void quietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace qm::video
