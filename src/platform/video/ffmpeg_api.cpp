#include "platform/video/ffmpeg_api.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswscale/version_major.h>
}

#include "platform/log/log.h"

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

struct Loaded {
    FfmpegApi api;
    std::string reason;  // empty when loaded
};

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

struct Registry {
    std::mutex mutex;
    std::vector<std::string> testNames;  // empty: the packaged names
    std::atomic<const Loaded*> current{nullptr};
    std::vector<const Loaded*> all;  // every table handed out, never freed
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: a worker may still decode while the program exits
    return *r;
}

}  // namespace

std::vector<std::string> ffmpegLibraryNames() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.testNames.empty() ? packagedNames() : r.testNames;
}

const FfmpegApi* ffmpeg(std::string& reason) {
    Registry& r = registry();
    const Loaded* loaded = r.current.load(std::memory_order_acquire);
    if (!loaded) {
        std::lock_guard lock(r.mutex);
        loaded = r.current.load(std::memory_order_relaxed);
        if (!loaded) {
            const Loaded* fresh = new Loaded(load(r.testNames.empty() ? packagedNames() : r.testNames));
            r.all.push_back(fresh);
            r.current.store(fresh, std::memory_order_release);
            loaded = fresh;
            if (!fresh->reason.empty()) debuglog::write("video: " + fresh->reason);
        }
    }
    if (!loaded->reason.empty()) {
        reason = loaded->reason;
        return nullptr;
    }
    return &loaded->api;
}

void useFfmpegLibrariesForTesting(std::vector<std::string> names) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.testNames = std::move(names);
    r.current.store(nullptr, std::memory_order_release);
}

}  // namespace qm::video
