#pragma once
// Crash-safe saving and careful loading of one small file in one folder.
//
// Saving writes a temporary file beside the target, flushes it, keeps the previous target as a backup (by a
// hard link, so the target name exists at every instant), renames the temporary over the target (the commit
// point) and flushes the folder. A save that fails at any step leaves the previous files as they were and
// removes its temporary. One process at a time may save: the others are refused the lock and never write.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/file_system.h"

namespace qm::storage {

// ---- reading ----

enum class ReadStatus : std::uint8_t { Ok, Missing, TooLarge, IoError };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    int error = 0;  // errno for IoError
    std::vector<std::uint8_t> bytes;
};

// Reads a whole file of at most `maxBytes` (checked before reading, and again while reading).
ReadResult readFile(FileSystem& fs, int folder, const std::string& name, std::size_t maxBytes);
ReadResult readWholeFile(FileSystem& fs, const std::string& path, std::size_t maxBytes);
std::string describe(const ReadResult& result);

// ---- writing ----

enum class SaveStep : std::uint8_t {
    None,
    Lock,       // this process does not hold the single-writer lock
    Serialise,  // nothing to write (set by callers whose encoding failed)
    OpenFolder,
    CreateTemp,
    Write,
    SyncFile,
    CloseFile,
    Backup,
    Rename,
    SyncFolder,  // the new file is in place but its name may not survive a power cut
};

struct WriteOutcome {
    enum class Status : std::uint8_t { Saved, SavedNotDurable, Failed };
    Status status = Status::Failed;
    SaveStep step = SaveStep::None;  // the step that failed
    int error = 0;                   // its errno
    bool ok() const { return status != Status::Failed; }
};

std::string describe(const WriteOutcome& outcome);

// Replaces `path` with `bytes` by the recipe above, without a backup or a lock (for tools).
WriteOutcome writeFileAtomically(FileSystem& fs, const std::string& path,
                                 std::span<const std::uint8_t> bytes);

// ---- the save files of one folder ----

struct SaveFileNames {
    std::string main = "datos.dat";
    std::string temp = "datos.dat.tmp";
    std::string backup = "datos.bak";
    std::string backupTemp = "datos.bak.tmp";
    std::string lock = "datos.lock";
    // Files that failed to load are renamed to this prefix plus a UTC time stamp (and a counter if needed).
    std::string asidePrefix = ".corrupt-";
};

enum class SaveSlot : std::uint8_t { Main, Backup };

class SaveStore {
  public:
    // `fs` must outlive the store. `folder` is the data folder, without a trailing separator.
    SaveStore(FileSystem& fs, std::string folder, SaveFileNames names = {});
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Takes the single-writer lock. False when another process (or store) holds it, or it cannot be
    // taken; this store then refuses to save, move or delete anything, but can still read.
    bool acquireLock();
    bool hasLock() const { return lockHandle_ >= 0; }
    // True when the last try to take the lock found another holder (another copy of the game running).
    bool lockHeldElsewhere() const { return lockHeldElsewhere_; }
    // The errno of the last failed try to take the lock (EWOULDBLOCK: another holder); 0 after success.
    int lockError() const { return lockError_; }
    // Removes the temporaries a save interrupted by a crash leaves behind; never valid by construction.
    // Only with the lock (another process may be in the middle of a save).
    void removeStaleTemporaries();

    ReadResult read(SaveSlot slot, std::size_t maxBytes);
    // Writes `bytes` as the new main file, keeping the previous main as the backup.
    WriteOutcome save(std::span<const std::uint8_t> bytes);
    // Renames the file to a new name that replaces nothing (the prefix, the UTC time, a counter), so that
    // a file that failed to load is kept for inspection and never overwritten. Returns 0 or an errno; the
    // new name in `newName`.
    int moveAside(SaveSlot slot, std::string& newName);
    // Deletes the main file and the backup (a reset to a first run). Returns 0 or the first errno.
    int removeSaves();
    bool exists(SaveSlot slot);

    const SaveFileNames& names() const { return names_; }
    const std::string& folder() const { return folder_; }

  private:
    const std::string& name(SaveSlot slot) const {
        return slot == SaveSlot::Main ? names_.main : names_.backup;
    }

    FileSystem& fs_;
    std::string folder_;
    SaveFileNames names_;
    int lockHandle_ = -1;
    bool lockHeldElsewhere_ = false;
    int lockError_ = 0;
};

}  // namespace qm::storage
