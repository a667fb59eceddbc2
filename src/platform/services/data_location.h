#pragma once
// Where the game's authored data (levels, texts, the packaged promotion catalogue) is read from. An installed
// game finds it beside its program, in the installed data folder (<prefix>/share/quillmoor for
// <prefix>/bin/quillmoor); a game run from its build tree reads the source tree's data/ folder, whose path
// the build gives as `buildTreeFolder`.
#include <string>

namespace qm {

std::string gameDataFolder(const std::string& buildTreeFolder);

}  // namespace qm
