#pragma once
// The terms every part of the game uses about the catalogue and a level's status.
#include <vector>

#include "core/level/level.h"

constexpr int kLevelsPerWorld = 30;

inline bool isCompleted(const Level& level) {
    return level.status() != kStatusNotCompleted;
}
// Level 30 of each world: played as a special level, won only with three stars.
inline bool isFinalLevel(const Level& level) {
    return level.numLevel % kLevelsPerWorld == 0;
}
// Levels 10 and 29 of each world earn a spin ticket.
inline bool isTicketLevel(int numLevel) {
    return numLevel == 10 || numLevel == 29;
}

// The first level in catalogue order whose status is -1; null when every level is completed.
Level* firstUncompletedLevel(std::vector<Level>& levels);
// The sum of the statuses of every completed level (a 0 adds nothing).
int totalStars(const std::vector<Level>& levels);
// The first entry with this world and number, or null.
Level* findLevel(std::vector<Level>& levels, int numWorld, int numLevel);
// Completing a level with `stars` (0 to 3): the status only ever goes up.
void applyCompletion(Level& level, int stars);
// The stars held when the goals are met, from the three marks shown (third, second, first tested in order).
int starsFromMarks(bool firstShown, bool secondShown, bool thirdShown);
