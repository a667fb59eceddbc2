/*
 * Keeps one process-wide flag, false until set, behind two functions.
 */
#include "platform/anim/motion_preference.h"

namespace qm {
namespace {
bool g_reduced = false;
}

void setMotionReduced(bool reduced) {
    g_reduced = reduced;
}

bool motionReduced() {
    return g_reduced;
}

}  // namespace qm
