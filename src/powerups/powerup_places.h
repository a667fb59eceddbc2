#pragma once
// The places of the power-up bar and its panels that PowerUpsController finds by position rather than by a
// field. The scene builder makes its objects in this order and the
// controller counts with the same constants, so the two cannot drift apart. The four power-ups by number
// are in play/power_up.h.
#include <cstddef>

#include "play/power_up.h"

namespace powerups {

// The bar (PowerUpsController::powerUpContainer). Child 0 is its background, never touched; then one slot per
// power-up, the freeze touch twice: locked (shown until world 3 level 5) and usable.
inline constexpr size_t kBarBackground = 0;
inline constexpr size_t kColorBombSlot = 1;
inline constexpr size_t kCrossBombSlot = 2;
inline constexpr size_t kMagicTouchSlot = 3;
inline constexpr size_t kLockedFreezeSlot = 4;
inline constexpr size_t kFreezeSlot = 5;
// The slot a power-up's button sits in.
constexpr size_t slotOf(int n) {
    return n == kFreezeTouch ? kFreezeSlot : static_cast<size_t>(n);
}

// The offer panel (PowerUpsController::rewardedPanel): its first child is the window, whose children 4 to 7
// are the four offers in power-up order; the window's first children are its title, note and close button.
inline constexpr size_t kOfferWindow = 0;
inline constexpr size_t kFirstOffer = 4;
constexpr size_t offerOf(int n) {
    return kFirstOffer + index(n);
}

// The new power-up panel (PowerUpsController::panelNewPowerUp): its first child is the window, whose children
// from kFirstNewPowerUpPage on are one page per power-up, in power-up order.
inline constexpr size_t kNewPowerUpWindow = 0;
inline constexpr size_t kFirstNewPowerUpPage = 2;
constexpr size_t newPowerUpPageOf(int n) {
    return kFirstNewPowerUpPage + index(n);
}

}  // namespace powerups
