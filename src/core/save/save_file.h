#pragma once
// The game's save file: the saved record on disk, saved without ever losing the last good state, loaded
// whatever the disk holds.
//
// Loading tries the main file, then the backup, then falls back to the first-run defaults. A file that
// cannot be read as the saved record (damaged, cut short, another format, too large, unreadable) is moved
// aside under a new name, never deleted or overwritten, and its reason goes to the debug log and to the
// damage reporter. When the backup is used, the main file is rewritten from it. If a damaged file cannot be
// moved aside, this run does not save at all, so that the file is never replaced.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/save/save_problem.h"
#include "core/save/saved_record.h"
#include "platform/storage/file_store.h"

struct LoadedSave {
    enum class Source { Main, Backup, Defaults };
    Source source = Source::Defaults;
    // The record as stored (not yet made usable: see save_policy.h); first-run values for Defaults.
    SavedRecord record;
    // True when a save existed but none could be loaded (progress was lost, the files were kept).
    bool lostProgress = false;
};

class SaveFile {
  public:
    // Called once per file that could not be loaded: which file ("main" or "backup") and the reason code
    // ("missing", "too-large", "parse-error", "io-error").
    using DamageReporter = std::function<void(std::string_view file, std::string_view reason)>;

    // `fs` must outlive this object. `folder` is the data folder; "" when there is none, and then nothing is
    // read or written.
    SaveFile(qm::storage::FileSystem& fs, std::string folder);

    // Start-up work before the first load: takes the single-writer lock and removes stale temporaries.
    // Without the lock (another copy of the game runs) loading still works, saving never happens.
    void open();
    void setDamageReporter(DamageReporter reporter) { reporter_ = std::move(reporter); }

    LoadedSave load();
    // Writes the record. False (with a log line) when the save failed or this run may not save; the
    // previous file is then intact and the game goes on from memory.
    bool save(const SavedRecord& record);
    // Deletes the main file and its backup. False when there was no main file (nothing changed) or it
    // could not be deleted.
    bool reset();

    bool canSave() const { return !noFolder_ && store_.hasLock() && !blocked_; }
    // Another copy of the game, on the same data folder, holds the save: this run never saves.
    bool anotherCopyHoldsTheSave() const { return store_.lockHeldElsewhere(); }
    int failuresInARow() const { return failuresInARow_; }
    // Why saves do not reach the disk now: no folder, a lock that could not be taken (not for another
    // copy's holding it), a damaged file that could not be moved aside, or the last save's failure. None
    // once a save succeeds, and while another copy of the game holds the save.
    SaveProblem problem() const { return problem_; }
    qm::storage::SaveStore& store() { return store_; }

  private:
    // Reads and decodes one file; on failure returns false with the reason code and a detail for the log.
    bool tryLoad(qm::storage::SaveSlot slot, SavedRecord& out, std::vector<std::uint8_t>& bytes,
                 std::string& reason, std::string& detail);
    void setAside(qm::storage::SaveSlot slot, const std::string& reason, const std::string& detail);

    qm::storage::SaveStore store_;
    DamageReporter reporter_;
    bool noFolder_ = false;
    bool blocked_ = false;
    int failuresInARow_ = 0;
    SaveProblem problem_ = SaveProblem::None;
};
