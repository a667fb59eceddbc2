#pragma once
// What the game does with loaded values it cannot use. A file that decodes is kept; values that break the
// game's own rules are mended in place, each with a log line:
// - a null progress list becomes an empty one;
// - a negative stock (tickets, power-ups, coins), promotion index or level counter becomes 0;
// - a null progress entry, or one whose status is no known code (-1 to 3), is dropped: that level then
//   counts as not completed, which never grants progress the player did not make.
#include <string>
#include <vector>

#include "core/save/saved_record.h"

// Returns one line per change made, in a form fit for the debug log.
std::vector<std::string> makeUsable(SavedRecord& record);

// True when every value is one the game can use (what makeUsable guarantees).
bool isUsable(const SavedRecord& record);
