/*
 * Fills one table of SDL_mixer functions, by address in a browser build and by name from a shared
 * library elsewhere. One LoadedOnce holder serves all the accessors below, and the list in
 * QM_MIXER_FUNCTIONS drives both ways of filling.
 */
#include "platform/audio/mixer_api.h"

#include "platform/dynlib/library_table.h"

namespace qm {
namespace {

using Library = LoadedOnce<MixerApi, std::string>;

Library::Loaded load(const std::string& name) {
#ifdef __EMSCRIPTEN__
    // Linked into the browser build, which cannot open shared libraries.
    (void)name;
    Library::Loaded linked;
#define QM_LINKED(function) linked.api.function = &::function;
    QM_MIXER_FUNCTIONS(QM_LINKED)
#undef QM_LINKED
    return linked;
#endif
    return loadLibraryTable<MixerApi>(name, "SDL_mixer",
                                      [&name](void* library, MixerApi& api, std::string& why) {
// Expands to one lookup per listed function. The first that is not found makes the lambda return
// false, so a partly filled table is not reported as a success.
#define QM_MIXER_FIND(function) \
    if (!findFunction(library, name, #function, api.function, why)) return false;
                                          QM_MIXER_FUNCTIONS(QM_MIXER_FIND)
#undef QM_MIXER_FIND
                                          return true;
                                      });
}

Library& library() {
    // Left allocated so that code running during static destruction can still reach the table.
    static Library* l = new Library("libSDL2_mixer-2.0.so.0", &load, "audio: ");  // never destroyed
    return *l;
}

}  // namespace

const MixerApi* mixerApi(std::string& reason) {
    return library().get(reason);
}

const MixerApi* mixerApiIfLoaded() {
    return library().ifLoaded();
}

std::string mixerLibraryName() {
    return library().names();
}

void useMixerLibraryForTesting(std::string name) {
    library().useForTesting(std::move(name));
}

}  // namespace qm
