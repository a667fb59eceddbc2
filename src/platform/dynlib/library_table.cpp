/*
 * Wraps dlopen and dlerror so that a failed open leaves a readable reason.
 */
#include "platform/dynlib/library_table.h"

namespace qm {

std::string loaderMessage(const std::string& fallback) {
    // Reading the error also clears it, hence one call, kept.
    const char* text = dlerror();
    return text ? std::string(text) : fallback;
}

void* openLibrary(const std::string& name, std::string& reason) {
    dlerror();
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) reason = loaderMessage(name + " cannot be opened");
    return library;
}

}  // namespace qm
