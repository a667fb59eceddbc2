#pragma once
// Why this run's progress is not being kept, in the terms the player is told (the main menu says it once,
// in the player's language; the debug log keeps the detail).
#include <cstdint>

enum class SaveProblem : std::uint8_t {
    None,
    NoDataFolder,      // no folder for the game's files could be found or made
    ReadOnly,          // the data folder (or a save file) may not be written
    InTheWay,          // something that is not a file (a folder) stands under a save file's name
    DiskFull,          // no room left (or a file size limit)
    DamagedFilesKept,  // the save files could not be read; they were set aside and a first run started
    WriteFailed,       // any other failure of the disk
};

// The problem a failed file operation's errno stands for.
SaveProblem saveProblemFor(int error);

// A short name for the log and the tests ("read-only", "disk-full"...).
const char* saveProblemName(SaveProblem problem);
