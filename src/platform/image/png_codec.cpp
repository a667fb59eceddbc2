/*
 * Fills the table of SDL_image functions from the shared library and hands it out through one
 * process-wide holder.
 */
#include "platform/image/png_codec.h"

#include "platform/dynlib/library_table.h"

namespace qm {
namespace {

using Library = LoadedOnce<PngCodecApi, std::string>;

Library::Loaded load(const std::string& name) {
    return loadLibraryTable<PngCodecApi>(name, "SDL_image",
                                         [&name](void* library, PngCodecApi& api, std::string& why) {
// Expands to one lookup per listed function; the first one missing makes the lambda return false,
// so a half-filled table never counts as success.
#define QM_PNG_CODEC_FIND(function) \
    if (!findFunction(library, name, #function, api.function, why)) return false;
                                             QM_PNG_CODEC_FUNCTIONS(QM_PNG_CODEC_FIND)
#undef QM_PNG_CODEC_FIND
                                             return true;
                                         });
}

Library& library() {
    // Left allocated so that code running during exit can still use it.
    static Library* l = new Library("libSDL2_image-2.0.so.0", &load, "image: ");  // never destroyed
    return *l;
}

}  // namespace

const PngCodecApi* pngCodec(std::string& reason) {
    return library().get(reason);
}

void usePngCodecLibraryForTesting(std::string name) {
    library().useForTesting(std::move(name));
}

}  // namespace qm
