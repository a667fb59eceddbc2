#pragma once
// The board's backdrop: a rounded, translucent panel with one lane per column, drawn by code at first use and
// kept for the run (the picture is drawn on a worker and attached when ready). One world unit per column wide
// and one per row high.
#include "platform/render/sprite.h"

namespace board {

// The backdrop for `numColumns` columns and `rows` rows (cached per size).
qm::SpriteRef backdropSprite(int numColumns, int rows);

}  // namespace board
