#pragma once
// Opening one shared library and filling a table of its functions, with the loader's own words when either
// fails. `fill(library, api, reason)` looks each function up with `findFunction`; the library stays open for
// the rest of the run (see LoadedOnce: tables handed out are never freed).
#include <dlfcn.h>

#include <string>

#include "platform/dynlib/loaded_once.h"

namespace qm {

// The loader's last error, or `fallback` when it has none.
std::string loaderMessage(const std::string& fallback);

// The library, or null with `reason` set.
void* openLibrary(const std::string& name, std::string& reason);

// Sets `fn` to the library's function `symbol`; false with `reason` set when it has none.
template <class Fn>
bool findFunction(void* library, const std::string& libraryName, const char* symbol, Fn& fn,
                  std::string& reason) {
    dlerror();
    fn = reinterpret_cast<Fn>(dlsym(library, symbol));
    if (fn) return true;
    reason = loaderMessage(libraryName + " has no " + symbol);
    return false;
}

// Opens `name` and fills the table; a failure's reason reads "`what` is not available (the loader's words)".
template <class Api, class Fill>
typename LoadedOnce<Api, std::string>::Loaded loadLibraryTable(const std::string& name, const char* what,
                                                               Fill fill) {
    typename LoadedOnce<Api, std::string>::Loaded out;
    std::string why;
    void* library = openLibrary(name, why);
    if (!library || !fill(library, out.api, why)) {
        out.api = Api{};
        out.reason = std::string(what) + " is not available (" + why + ")";
    }
    return out;
}

}  // namespace qm
