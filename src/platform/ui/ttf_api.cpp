/*
 * Fills the SDL_ttf function table, from linked symbols in the browser build and from the shared
 * library elsewhere, and keeps it in one holder that lookups and the test override share.
 */
#include "platform/ui/ttf_api.h"

#include "platform/dynlib/library_table.h"

namespace qm {
namespace {

using Library = LoadedOnce<TtfApi, std::string>;

Library::Loaded load(const std::string& name) {
#ifdef __EMSCRIPTEN__
    // Linked into the browser build, which cannot open shared libraries.
    (void)name;
    Library::Loaded linked;
#define QM_LINKED(function) linked.api.function = &::function;
    QM_TTF_FUNCTIONS(QM_LINKED)
#undef QM_LINKED
    return linked;
#endif
    return loadLibraryTable<TtfApi>(name, "SDL_ttf", [&name](void* library, TtfApi& api, std::string& why) {
// Returns from the lambda at the first function not found, so true is reached only when every
// lookup succeeded.
#define QM_TTF_FIND(function) \
    if (!findFunction(library, name, #function, api.function, why)) return false;
        QM_TTF_FUNCTIONS(QM_TTF_FIND)
#undef QM_TTF_FIND
        return true;
    });
}

Library& library() {
    // Built by the first caller; threads arriving meanwhile wait for it.
    static Library* l = new Library("libSDL2_ttf-2.0.so.0", &load, "text: ");  // never destroyed
    return *l;
}

}  // namespace

const TtfApi* ttfApi(std::string& reason) {
    return library().get(reason);
}

void useTtfLibraryForTesting(std::string name) {
    library().useForTesting(std::move(name));
}

}  // namespace qm
