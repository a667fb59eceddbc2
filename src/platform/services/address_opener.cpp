#include "platform/services/address_opener.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/log/log.h"

namespace qm {

bool DesktopAddressOpener::open(const CheckedAddress& address) {
    if (address.empty()) return false;
#ifdef __EMSCRIPTEN__
    // The browser: a new tab, which gets no handle back to the game's page. The tap that asked for it is
    // still the page's recent activation, so the browser lets it open.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, address.str().c_str());
    return true;
#endif
    if (SDL_OpenURL(address.str().c_str()) != 0) {
        debuglog::write(std::string("address opener: the address could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace qm
