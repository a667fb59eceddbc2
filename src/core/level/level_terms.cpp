/*
 * Plain scans and small rules over the level catalogue, with no state of their own; the pointers
 * returned lead into the caller's vector.
 */
#include "core/level/level_terms.h"

Level* firstUncompletedLevel(std::vector<Level>& levels) {
    for (Level& l : levels)
        if (!isCompleted(l)) return &l;
    return nullptr;
}

int totalStars(const std::vector<Level>& levels) {
    int total = 0;
    for (const Level& l : levels)
        if (isCompleted(l)) total += l.status();
    return total;
}

Level* findLevel(std::vector<Level>& levels, int numWorld, int numLevel) {
    for (Level& l : levels)
        if (l.numWorld == numWorld && l.numLevel == numLevel) return &l;
    return nullptr;
}

void applyCompletion(Level& level, int stars) {
    // A first win with 0 stars still raises -1 to 0, which counts as completed.
    if (level.status() < stars) level.setStatus(stars);
}

int starsFromMarks(bool firstShown, bool secondShown, bool thirdShown) {
    if (thirdShown) return 3;
    if (secondShown) return 2;
    if (firstShown) return 1;
    return 0;
}
