#include "platform/dynlib/library_table.h"

namespace qm {

std::string loaderMessage(const std::string& fallback) {
    // Reading the error also clears it, hence one call, kept.
    const char* text = dlerror();
    return text ? std::string(text) : fallback;
}

void* openLibrary(const std::string& name, std::string& reason) {
#ifdef __EMSCRIPTEN__
    // The browser has no shared libraries (its dlopen stops the page rather than fail): what the browser
    // build needs is linked in, and the rest is not available there.
    reason = name + " is not part of the browser build";
    return nullptr;
#endif
    dlerror();
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) reason = loaderMessage(name + " cannot be opened");
    return library;
}

}  // namespace qm
