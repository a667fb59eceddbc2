#pragma once
// A panel that pops in with a short overshoot and shrinks away as it fades: two named animation states on
// real time (panels that stop the game clock must still move), with the "in" state playing when the panel
// shows.
#include <string>

namespace qm {
class Animation;
class GameObject;
}  // namespace qm

namespace kit {

struct PopAnimationDef {
    std::string inState;
    std::string outState;
    float outScale = 0.85f;  // the size it shrinks to as it leaves
    float outSec = 0.4f;     // how long leaving takes
};

// Adds a canvas group and the animation with both states to `panel`.
qm::Animation& popAnimation(qm::GameObject& panel, const PopAnimationDef& def);

}  // namespace kit
