#pragma once
// The browser build's stand-in for libcurl's URL functions (curl_url, curl_url_set, curl_url_get,
// curl_url_cleanup, curl_free), over the browser's own URL parser, so that the game's address checks
// (http/address_check.h) run unchanged there: the same parts are asked for and the same rules applied.
#ifdef __EMSCRIPTEN__
#include "platform/http/curl_api.h"

namespace qm::web {

CURLU* urlNew();
void urlCleanup(CURLU* url);
CURLUcode urlSet(CURLU* url, CURLUPart what, const char* part, unsigned int flags);
CURLUcode urlGet(CURLU* url, CURLUPart what, char** part, unsigned int flags);
void urlFree(void* text);

}  // namespace qm::web
#endif
