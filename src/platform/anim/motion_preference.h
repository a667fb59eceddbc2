#pragma once
// The player's wish for less motion on screen (the settings' "reduced motion"): the idle life of the menus
// stands still and nothing shakes. Read by the moving parts each frame, set by the settings. Main thread.
namespace qm {

void setMotionReduced(bool reduced);
bool motionReduced();

}  // namespace qm
