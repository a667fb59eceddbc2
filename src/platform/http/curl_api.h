#pragma once
// libcurl, loaded the first time an address is checked or a request is made rather than linked: binding it
// and the TLS, HTTP/2, IDN and Kerberos libraries it brings cost every start of every program about 13 ms
// before main. The header still gives the types and constants; every call goes through one table of function
// pointers, filled from libcurl.so.4 (the soname libcurl has kept since 7.16).
//
// The load also sets libcurl up (curl_global_init), once, under the loader's lock: no transfer or URL parse
// can run before it has finished, since each asks for the table first. The packaged libcurl reports
// CURL_VERSION_THREADSAFE, so its set-up may run while other threads exist; nothing else in the game uses
// OpenSSL. A libcurl without that feature is still set up under the lock, and the log says so.
//
// When the load fails, every request fails with "libcurl is not available (...)" as its failure text and
// every address is refused by the parser; the log says "network: libcurl is not available (...)" once.
#ifndef CURL_DISABLE_TYPECHECK
// The type-checking macros of curl.h would take `api.curl_easy_setopt(...)` for a call of their own.
#define CURL_DISABLE_TYPECHECK
#endif
#include <curl/curl.h>

#include <string>

namespace qm {

#define QM_CURL_FUNCTIONS(X)    \
    X(curl_easy_cleanup)        \
    X(curl_easy_getinfo)        \
    X(curl_easy_init)           \
    X(curl_easy_setopt)         \
    X(curl_easy_strerror)       \
    X(curl_free)                \
    X(curl_global_init)         \
    X(curl_multi_add_handle)    \
    X(curl_multi_cleanup)       \
    X(curl_multi_info_read)     \
    X(curl_multi_init)          \
    X(curl_multi_perform)       \
    X(curl_multi_poll)          \
    X(curl_multi_remove_handle) \
    X(curl_multi_wakeup)        \
    X(curl_slist_append)        \
    X(curl_slist_free_all)      \
    X(curl_url)                 \
    X(curl_url_cleanup)         \
    X(curl_url_get)             \
    X(curl_url_set)             \
    X(curl_version_info)

struct CurlApi {
#define QM_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    QM_CURL_FUNCTIONS(QM_CURL_MEMBER)
#undef QM_CURL_MEMBER
};

// The loaded and set-up table, or null with `reason` set. Any thread.
const CurlApi* curlApi(std::string& reason);

// The file name loaded: libcurl.so.4 unless a test has named another.
std::string curlLibraryName();

// Tests only: the next load uses this file name instead; "" goes back to libcurl.so.4. Tables handed out
// before stay valid.
void useCurlLibraryForTesting(std::string name);

}  // namespace qm
