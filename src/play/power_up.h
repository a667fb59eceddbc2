#pragma once
// The four power-ups by the number their buttons pass (PowerUpsController::CheckPowerUp), which is also the
// order of the stocks, the count texts, the offers and every per-power-up table. The level's rules keep the
// armed one (LevelState::mode), so the numbering lives here, below the power-ups' own folder.
#include <cstddef>

namespace powerups {

enum PowerUp : int { kColorBomb = 1, kCrossBomb = 2, kMagicTouch = 3, kFreezeTouch = 4 };
inline constexpr int kPowerUps = 4;
inline constexpr PowerUp kAllPowerUps[kPowerUps] = {kColorBomb, kCrossBomb, kMagicTouch, kFreezeTouch};
constexpr bool isPowerUp(int n) {
    return n >= kColorBomb && n <= kFreezeTouch;
}
// The place of power-up n in a table of four.
constexpr size_t index(int n) {
    return static_cast<size_t>(n - 1);
}
// Bombs are armed and go off on the next tapped tile; touches run for a while from their start.
constexpr bool isBomb(int n) {
    return n == kColorBomb || n == kCrossBomb;
}

}  // namespace powerups
