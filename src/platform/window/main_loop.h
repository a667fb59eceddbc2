#pragma once
// Runs the game's loop: `pass` is one pass of it (the frames due in the real seconds it is handed since the
// last pass, their drawing), returning false
// when the game is to stop. On the desktop the passes are paced by the frame clock, `passesPerSecond` a
// second, and this returns when a pass says stop. In the browser the page's animation frames pace them
// (a sleep would hold up the page), background jobs run in what each frame leaves, and this never returns:
// the page goes on calling the pass, and main's locals stay alive for it.
#include <functional>

namespace qm {

using LoopPass = std::function<bool(float elapsedSec)>;
void runMainLoop(LoopPass pass, int passesPerSecond);

}  // namespace qm
