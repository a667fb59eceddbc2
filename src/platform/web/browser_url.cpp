/*
 * Keeps URL objects in a table on the page and lets C++ reach them through curl-style calls. A
 * CURLU* here is the object's number in that table cast to a pointer, so it must never be
 * dereferenced. urlSet and urlGet turn a curl part into a small number that the script functions
 * understand; reading takes two steps, measuring the text and then copying it into a buffer
 * allocated in between.
 */
#include "platform/web/browser_url.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// The URLs live on the page, by number. Parts: 1 whole address, 2 scheme, 3 user, 4 password, 5 options,
// 6 host, 7 port. A part the address does not have is an empty string with a result of 0 (absent).
EM_JS(int, qm_url_new, (), {
    Module.qmUrls = Module.qmUrls || {next : 1, all : {}};
    const id = Module.qmUrls.next++;
    Module.qmUrls.all[id] = null;
    return id;
});
// Numbers only count up and aren't used again, so a dropped handle can't reach a newer address.
EM_JS(void, qm_url_drop, (int id), { if (Module.qmUrls) delete Module.qmUrls.all[id]; });
// 1: set; 0: refused.
EM_JS(int, qm_url_set, (int id, int part, const char* text), {
    const urls = Module.qmUrls.all;
    const value = text ? UTF8ToString(text) : null;
    try {
        if (part == 1) {
            // The URL constructor throws on text it can't parse, relative addresses included; the
            // assignment is then skipped and the earlier address stays.
            urls[id] = new URL(value);
            return 1;
        }
        const url = urls[id];
        // The entry is null until a whole address was set, so that has to come before any single
        // part.
        if (!url) return 0;
        if (part == 2) url.protocol = value + ":";
        else if (part == 6) url.hostname = value;
        else if (part == 7) url.port = value === null ? "" : value;
        else return 0;
        return 1;
    } catch (e) {
        return 0;
    }
});
// The part's UTF-8 length + 1 (kept for qm_url_copy), or 0 when the address has no such part.
EM_JS(int, qm_url_measure, (int id, int part), {
    const url = Module.qmUrls.all[id];
    if (!url) return 0;
    const value = [ "", url.href, url.protocol.slice(0, -1), url.username, url.password, "",
                    url.hostname, url.port ][part] || "";
    Module.qmUrls.part = value;
    return value === "" ? 0 : lengthBytesUTF8(value) + 1;
});
// Copies what the last qm_url_measure kept, so the two calls must follow each other directly, with
// the measured size.
EM_JS(void, qm_url_copy, (char* out, int size), { stringToUTF8(Module.qmUrls.part, out, size); });

namespace qm::web {
namespace {

// These values are also the indexes of the array in qm_url_measure and the numbers tested in
// qm_url_set; change them together.
enum Part { kWhole = 1, kScheme = 2, kUser = 3, kPassword = 4, kOptions = 5, kHost = 6, kPort = 7 };

int partNumber(CURLUPart what) {
    switch (what) {
        case CURLUPART_URL:
            return kWhole;
        case CURLUPART_SCHEME:
            return kScheme;
        case CURLUPART_USER:
            return kUser;
        case CURLUPART_PASSWORD:
            return kPassword;
        case CURLUPART_OPTIONS:
            return kOptions;
        case CURLUPART_HOST:
            return kHost;
        case CURLUPART_PORT:
            return kPort;
        default:
            // 0 marks a part that isn't supported, and both callers turn it into
            // CURLUE_UNKNOWN_PART.
            return 0;
    }
}

int idOf(CURLU* url) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(url));
}

CURLUcode missing(int part) {
    switch (part) {
        case kScheme:
            return CURLUE_NO_SCHEME;
        case kUser:
            return CURLUE_NO_USER;
        case kPassword:
            return CURLUE_NO_PASSWORD;
        case kOptions:
            return CURLUE_NO_OPTIONS;
        case kHost:
            return CURLUE_NO_HOST;
        case kPort:
            return CURLUE_NO_PORT;
        default:
            return CURLUE_MALFORMED_INPUT;
    }
}

}  // namespace

CURLU* urlNew() {
    // Numbering starts at 1, so a new handle is never null.
    return reinterpret_cast<CURLU*>(static_cast<std::intptr_t>(qm_url_new()));
}

void urlCleanup(CURLU* url) {
    if (url) qm_url_drop(idOf(url));
}

CURLUcode urlSet(CURLU* url, CURLUPart what, const char* part, unsigned int) {
    const int n = partNumber(what);
    // User, password and options can be read but not set.
    if (!url || n == 0 || n == kUser || n == kPassword || n == kOptions) return CURLUE_UNKNOWN_PART;
    // Only the port may be null, which clears it.
    if ((n == kWhole || n == kScheme || n == kHost) && !part) return CURLUE_MALFORMED_INPUT;
    return qm_url_set(idOf(url), n, part) ? CURLUE_OK : CURLUE_MALFORMED_INPUT;
}

CURLUcode urlGet(CURLU* url, CURLUPart what, char** part, unsigned int) {
    const int n = partNumber(what);
    if (!url || !part || n == 0) return CURLUE_UNKNOWN_PART;
    *part = nullptr;
    const int size = qm_url_measure(idOf(url), n);
    if (size == 0) return missing(n);
    // The size already counts the closing zero: "https" measures 6. The caller owns the text and
    // gives it back through urlFree.
    char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    if (!text) return CURLUE_OUT_OF_MEMORY;
    qm_url_copy(text, size);
    *part = text;
    return CURLUE_OK;
}

void urlFree(void* text) {
    std::free(text);
}

}  // namespace qm::web
#endif
