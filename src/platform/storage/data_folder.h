#pragma once
// Where the game keeps what it writes (the save, the log, replays, downloaded clips): one folder, chosen by
// the XDG rule and never the working folder.
//
// The base is $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share when HOME is absolute, else
// the home folder of the user's passwd entry; the game's folder is "Quillmoor/Quillmoor" under it (where SDL
// puts an app's preference folder, so earlier saves are found). When no folder can be used, the result says
// why, and the game runs without writing anything.
#include <optional>
#include <string>

namespace qm::storage {

// The inputs of the choice; unset is the variable missing (or no passwd entry).
struct FolderEnvironment {
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::optional<std::string> passwdHome;

    // This process's environment and passwd entry.
    static FolderEnvironment current();
};

struct DataFolder {
    std::string path;     // absolute, without a trailing separator; empty when none can be used
    std::string problem;  // why none can be used (for the log); empty when `path` is set
    int error = 0;        // the errno behind `problem`, 0 when it is not a system error

    bool usable() const { return !path.empty(); }
};

// Makes (with its parents, private to the user) and checks the folder: absolute, and a folder. One that may not
// be written is still the data folder: its save is read, and every save fails with that reason, as the game
// then tells the player.
DataFolder useDataFolder(const std::string& path);

// The game's data folder under the base the environment names (see above), made when missing.
DataFolder chooseDataFolder(const FolderEnvironment& environment);

// The base folder the rule picks, or "" when the environment names none.
std::string xdgDataBase(const FolderEnvironment& environment);

}  // namespace qm::storage
