#include "platform/video/ffmpeg_api.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswscale/version_major.h>
}

#include "platform/dynlib/loaded_once.h"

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

std::string dlReason(const std::string& fallback) {
    const char* text = dlerror();
    return text ? std::string(text) : fallback;
}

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
        dlerror();
        handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            out.reason = "FFmpeg is not available (" + dlReason(names[i] + " cannot be opened") + ")";
            return out;
        }
    }
#define QM_FFMPEG_FIND(library, name)                                                                 \
    dlerror();                                                                                        \
    out.api.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[library], #name));               \
    if (!out.api.name) {                                                                              \
        out.reason = "FFmpeg is not available (" + dlReason(names[library] + " has no " #name) + ")"; \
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
