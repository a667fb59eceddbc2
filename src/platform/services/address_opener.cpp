/*
 * Passes a checked address to SDL for the desktop to open; an empty address is refused first, and
 * SDL's failures are logged.
 */
#include "platform/services/address_opener.h"

#include <SDL.h>

#include "platform/log/log.h"

namespace qm {

bool DesktopAddressOpener::open(const CheckedAddress& address) {
    if (address.empty()) return false;
    if (SDL_OpenURL(address.str().c_str()) != 0) {
        debuglog::write(std::string("address opener: the address could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace qm
