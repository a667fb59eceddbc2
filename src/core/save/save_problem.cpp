/*
 * Sorts the errno of a failed file operation into the few save problems the player can be told
 * about, and gives each problem its fixed log text. Both functions are plain lookups with no
 * state.
 */
#include "core/save/save_problem.h"

#include <cerrno>

SaveProblem saveProblemFor(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return SaveProblem::ReadOnly;
        case EISDIR:
        case ENOTDIR:
        case EEXIST:
        case ELOOP:
        case ENOTEMPTY:
            return SaveProblem::InTheWay;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return SaveProblem::DiskFull;
        // Any code without a case lands here, EIO for example, but so does 0, so call this only
        // after a failure.
        default:
            return SaveProblem::WriteFailed;
    }
}

const char* saveProblemName(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return "none";
        case SaveProblem::NoDataFolder:
            return "no-data-folder";
        case SaveProblem::ReadOnly:
            return "read-only";
        case SaveProblem::InTheWay:
            return "in-the-way";
        case SaveProblem::DiskFull:
            return "disk-full";
        case SaveProblem::DamagedFilesKept:
            return "damaged-files-kept";
        case SaveProblem::WriteFailed:
            return "write-failed";
    }
    return "?";
}
