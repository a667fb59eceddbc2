#include "platform/http/curl_api.h"

#include "platform/dynlib/library_table.h"
#include "platform/log/log.h"
#include "platform/web/browser_url.h"

namespace qm {
namespace {

constexpr const char* kPackagedName = "libcurl.so.4";

using Library = LoadedOnce<CurlApi, std::string>;
using Loaded = Library::Loaded;  // its reason is empty when loaded and set up

// Opens the library, finds every function and sets libcurl up. The library stays loaded for the rest of the
// run: libcurl's global state is never torn down.
Loaded load(const std::string& name) {
#ifdef __EMSCRIPTEN__
    // The browser build: no libcurl (requests go through the browser's fetch, http_get.cpp), but the address
    // checks' URL functions, over the browser's URL parser.
    (void)name;
    Loaded web;
    web.api.curl_url = &web::urlNew;
    web.api.curl_url_cleanup = &web::urlCleanup;
    web.api.curl_url_set = &web::urlSet;
    web.api.curl_url_get = &web::urlGet;
    web.api.curl_free = &web::urlFree;
    return web;
#endif
    Loaded out =
        loadLibraryTable<CurlApi>(name, "libcurl", [&name](void* library, CurlApi& api, std::string& why) {
#define QM_CURL_FIND(function) \
    if (!findFunction(library, name, #function, api.function, why)) return false;
            QM_CURL_FUNCTIONS(QM_CURL_FIND)
#undef QM_CURL_FIND
            return true;
        });
    if (!out.reason.empty()) return out;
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

Library& library() {
    static Library* l = new Library(kPackagedName, &load, "network: ");  // never destroyed (see LoadedOnce)
    return *l;
}

}  // namespace

std::string curlLibraryName() {
    return library().names();
}

const CurlApi* curlApi(std::string& reason) {
    return library().get(reason);
}

void useCurlLibraryForTesting(std::string name) {
    library().useForTesting(std::move(name));
}

}  // namespace qm
