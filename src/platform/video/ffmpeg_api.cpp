#include "platform/video/ffmpeg_api.h"

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswscale/version_major.h>
}

#include "platform/dynlib/library_table.h"

#if defined(__SANITIZE_ADDRESS__)
#define QM_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_LEAK_CHECKS 1
#endif
#endif
#ifdef QM_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace qm::video {
namespace {

enum Library { avformat, avcodec, avutil, swscale, kLibraryCount };

std::vector<std::string> packagedNames() {
    return {"libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
            "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
            "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
            "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR)};
}

using Libraries = LoadedOnce<FfmpegApi, std::vector<std::string>>;
using Loaded = Libraries::Loaded;

// Opens the libraries and finds every function; the reason when any is missing. The libraries stay loaded
// for the rest of the run, whatever happens (FFmpeg keeps global state that outlives its contexts).
Loaded load(const std::vector<std::string>& names) {
    Loaded out;
    if (names.size() != kLibraryCount) {
        out.reason = "FFmpeg is not available (four library names are needed)";
        return out;
    }
    void* handles[kLibraryCount] = {};
#ifdef QM_LEAK_CHECKS
    // SRT (under libavformat) makes a per-thread object in its constructor: on the worker that happens to
    // load FFmpeg it outlives that thread, once a run. Not ours to free, so the leak checker is told to pass
    // it.
    __lsan::ScopedDisabler loadingLibraries;
#endif
    // Dependencies first, so that a missing one is named for itself.
    for (int i : {avutil, swscale, avcodec, avformat}) {
        std::string why;
        handles[i] = openLibrary(names[i], why);
        if (!handles[i]) {
            out.reason = "FFmpeg is not available (" + why + ")";
            return out;
        }
    }
#define QM_FFMPEG_FIND(library, name)                                                                 \
    if (std::string why; !findFunction(handles[library], names[library], #name, out.api.name, why)) { \
        out.reason = "FFmpeg is not available (" + why + ")";                                         \
        return out;                                                                                   \
    }
    QM_FFMPEG_FUNCTIONS(QM_FFMPEG_FIND)
#undef QM_FFMPEG_FIND
    out.api.av_log_set_level(AV_LOG_QUIET);
    return out;
}

Libraries& libraries() {
    static Libraries* l =
        new Libraries(packagedNames(), &load, "video: ");  // never destroyed (see LoadedOnce)
    return *l;
}

}  // namespace

std::vector<std::string> ffmpegLibraryNames() {
    return libraries().names();
}

const FfmpegApi* ffmpeg(std::string& reason) {
    return libraries().get(reason);
}

void useFfmpegLibrariesForTesting(std::vector<std::string> names) {
    libraries().useForTesting(std::move(names));
}

}  // namespace qm::video
