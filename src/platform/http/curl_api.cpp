#include "platform/http/curl_api.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/log/log.h"

namespace qm {
namespace {

constexpr const char* kPackagedName = "libcurl.so.4";

struct Loaded {
    CurlApi api;
    std::string reason;  // empty when loaded and set up
};

std::string dlReason(const std::string& fallback) {
    const char* text = dlerror();
    return text ? std::string(text) : fallback;
}

// Opens the library, finds every function and sets libcurl up. The library stays loaded for the rest of the
// run: libcurl's global state is never torn down.
Loaded load(const std::string& name) {
    Loaded out;
    dlerror();
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        out.reason = "libcurl is not available (" + dlReason(name + " cannot be opened") + ")";
        return out;
    }
#define QM_CURL_FIND(name_)                                                                   \
    dlerror();                                                                                \
    out.api.name_ = reinterpret_cast<decltype(&::name_)>(dlsym(handle, #name_));              \
    if (!out.api.name_) {                                                                     \
        out.reason = "libcurl is not available (" + dlReason(name + " has no " #name_) + ")"; \
        return out;                                                                           \
    }
    QM_CURL_FUNCTIONS(QM_CURL_FIND)
#undef QM_CURL_FIND
    const curl_version_info_data* version = out.api.curl_version_info(CURLVERSION_NOW);
    if (!version || !(version->features & CURL_VERSION_THREADSAFE))
        debuglog::write(std::string("network: libcurl ") + (version ? version->version : "?") +
                        " does not report a thread-safe set-up; it is set up under the game's lock");
    const CURLcode init = out.api.curl_global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK)
        out.reason =
            "libcurl is not available (set-up failed, curl " + std::to_string(static_cast<int>(init)) + ")";
    return out;
}

struct Registry {
    std::mutex mutex;
    std::string testName;  // empty: the packaged name
    std::atomic<const Loaded*> current{nullptr};
    std::vector<const Loaded*> all;  // every table handed out, never freed
};

Registry& registry() {
    static Registry* r =
        new Registry;  // never destroyed: a worker may still be fetching while the program exits
    return *r;
}

}  // namespace

std::string curlLibraryName() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.testName.empty() ? kPackagedName : r.testName;
}

const CurlApi* curlApi(std::string& reason) {
    Registry& r = registry();
    const Loaded* loaded = r.current.load(std::memory_order_acquire);
    if (!loaded) {
        std::lock_guard lock(r.mutex);
        loaded = r.current.load(std::memory_order_relaxed);
        if (!loaded) {
            const Loaded* fresh = new Loaded(load(r.testName.empty() ? kPackagedName : r.testName));
            r.all.push_back(fresh);
            r.current.store(fresh, std::memory_order_release);
            loaded = fresh;
            if (!fresh->reason.empty()) debuglog::write("network: " + fresh->reason);
        }
    }
    if (!loaded->reason.empty()) {
        reason = loaded->reason;
        return nullptr;
    }
    return &loaded->api;
}

void useCurlLibraryForTesting(std::string name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.testName = std::move(name);
    r.current.store(nullptr, std::memory_order_release);
}

}  // namespace qm
