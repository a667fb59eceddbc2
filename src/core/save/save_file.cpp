/*
 * Loads, writes and deletes the save through a store with a main and a backup slot, using the
 * codec to go between bytes and SavedRecord. open comes first, since writing needs the lock it
 * takes. load tries main, then backup, then falls back to the first-run values, moving unreadable
 * files aside on the way. A file that cannot be moved sets blocked_, which stands until reset
 * deletes the saves.
 */
#include "core/save/save_file.h"

#include <cstring>

#include "core/save/save_codec.h"
#include "platform/log/log.h"

using qm::storage::SaveSlot;

namespace {

const char* slotName(SaveSlot slot) {
    return slot == SaveSlot::Main ? "main" : "backup";
}

}  // namespace

// The folder is copied into the store, not moved, so the emptiness test reads it intact whichever
// member is initialised first.
SaveFile::SaveFile(qm::storage::FileSystem& fs, std::string folder)
    : store_(fs, folder), noFolder_(folder.empty()) {}

void SaveFile::open() {
    if (noFolder_) {
        problem_ = SaveProblem::NoDataFolder;
        return;
    }
    // Temporaries are removed only under the lock: without it they may belong to a save another
    // copy is writing. A lock held elsewhere leaves problem_ unset, unlike other lock errors.
    if (store_.acquireLock()) {
        store_.removeStaleTemporaries();
    } else if (!store_.lockHeldElsewhere()) {
        problem_ = saveProblemFor(store_.lockError());
    }
}

// On success fills `out` and the raw `bytes`; on failure leaves both alone and sets `reason`, with
// `detail` only for read and parse errors. load compares `reason` with "missing", so that word
// must stay the same in both.
bool SaveFile::tryLoad(SaveSlot slot, SavedRecord& out, std::vector<std::uint8_t>& bytes, std::string& reason,
                       std::string& detail) {
    qm::storage::ReadResult file = store_.read(slot, qm::nrbf::Limits{}.maxInputBytes);
    switch (file.status) {
        case qm::storage::ReadStatus::Ok:
            break;
        case qm::storage::ReadStatus::Missing:
            reason = "missing";
            return false;
        case qm::storage::ReadStatus::TooLarge:
            reason = "too-large";
            return false;
        case qm::storage::ReadStatus::IoError:
            reason = "io-error";
            detail = std::strerror(file.error);
            return false;
    }
    SaveDecodeResult decoded = decodeSave(file.bytes);
    if (!decoded.ok()) {
        reason = "parse-error";
        detail = describeSaveError(decoded.error);
        return false;
    }
    if (decoded.trailingBytes) {
        qm::debuglog::write("save: " + std::to_string(decoded.trailingBytes) +
                            " bytes after the end of the saved data were ignored");
    }
    out = std::move(decoded.record);
    bytes = std::move(file.bytes);
    return true;
}

void SaveFile::setAside(SaveSlot slot, const std::string& reason, const std::string& detail) {
    const std::string& file = slot == SaveSlot::Main ? store_.names().main : store_.names().backup;
    std::string line =
        "save: " + file + " could not be loaded (" + reason + (detail.empty() ? "" : ": " + detail) + ")";
    // Reported before the move, so the report goes out whether or not the move succeeds.
    if (reporter_) reporter_(slotName(slot), reason);
    std::string newName;
    const int e = store_.moveAside(slot, newName);
    if (e == 0) {
        qm::debuglog::write(line + "; kept as " + newName);
        return;
    }
    // The file stays where it is, so nothing may replace it in this run.
    blocked_ = true;
    problem_ = saveProblemFor(e);
    qm::debuglog::write(line + "; it could not be moved aside (" + std::strerror(e) +
                        "), so this run will not save");
}

LoadedSave SaveFile::load() {
    LoadedSave result;
    if (noFolder_) return result;  // the first-run values
    std::vector<std::uint8_t> bytes;
    std::string reason, detail;
    if (tryLoad(SaveSlot::Main, result.record, bytes, reason, detail)) {
        result.source = LoadedSave::Source::Main;
        return result;
    }
    const bool mainMissing = reason == "missing";
    // Done before the backup is tried, so that the damaged file is out of the main slot when the
    // backup is written there.
    if (!mainMissing) setAside(SaveSlot::Main, reason, detail);

    std::string backupReason, backupDetail;
    if (tryLoad(SaveSlot::Backup, result.record, bytes, backupReason, backupDetail)) {
        // The saves never leave the main file missing while a backup exists: either of these means the
        // main file was lost, and the backup is the last good state.
        if (mainMissing) {
            qm::debuglog::write("save: " + store_.names().main + " is missing; restoring " +
                                store_.names().backup);
            if (reporter_) reporter_("main", "missing");
        }
        result.source = LoadedSave::Source::Backup;
        if (canSave()) {
            // `bytes` holds the backup exactly as read, so the main file is restored without
            // encoding the record again.
            const qm::storage::WriteOutcome o = store_.save(bytes);
            qm::debuglog::write("save: restored the main file from the backup: " + qm::storage::describe(o));
        }
        return result;
    }
    result.record = SavedRecord{};
    result.source = LoadedSave::Source::Defaults;
    if (backupReason != "missing") {
        setAside(SaveSlot::Backup, backupReason, backupDetail);
    }
    // Both files missing is a plain first run and loses nothing; a damaged main with no backup, or
    // a missing main with a damaged backup, counts as lost progress.
    result.lostProgress = !mainMissing || backupReason != "missing";
    if (result.lostProgress)
        qm::debuglog::write("save: no save could be loaded; starting from the first-run state");
    return result;
}

bool SaveFile::save(const SavedRecord& record) {
    if (!canSave()) {
        if (noFolder_) {
            qm::debuglog::write("save: skipped (there is no data folder)");
        } else if (blocked_) {
            qm::debuglog::write("save: skipped (a damaged save file is kept in place)");
        } else if (store_.lockHeldElsewhere()) {
            qm::debuglog::write("save: skipped (another copy of the game holds the save lock)");
        } else {
            qm::debuglog::write(std::string("save: skipped (the save lock could not be taken: ") +
                                std::strerror(store_.lockError()) + ")");
        }
        return false;
    }
    // 65,536 entries still pass; one more would give the list 131,072 slots, above the reader's
    // cap of 100,000, and the file could not be read back.
    if (record.levels && record.levels->size() > kMaxSavedLevels) {
        qm::debuglog::write("save: failed (too many levels to store)");
        ++failuresInARow_;
        problem_ = SaveProblem::WriteFailed;
        return false;
    }
    const std::vector<std::uint8_t> bytes = encodeSave(record);
    const qm::storage::WriteOutcome o = store_.save(bytes);
    if (!o.ok()) {
        ++failuresInARow_;
        problem_ = o.error ? saveProblemFor(o.error) : SaveProblem::WriteFailed;
        qm::debuglog::write("save: " + qm::storage::describe(o) + "; the previous save is intact");
        return false;
    }
    failuresInARow_ = 0;
    problem_ = SaveProblem::None;
    // SavedNotDurable counts as a success: it is logged, but the failure count and the problem are
    // already cleared.
    if (o.status == qm::storage::WriteOutcome::Status::SavedNotDurable) {
        qm::debuglog::write("save: " + qm::storage::describe(o));
    }
    return true;
}

bool SaveFile::reset() {
    if (!store_.exists(SaveSlot::Main)) return false;
    if (!store_.hasLock()) {
        qm::debuglog::write("save: reset skipped (another copy of the game holds the save lock)");
        return false;
    }
    if (int e = store_.removeSaves()) {
        qm::debuglog::write(std::string("save: reset could not delete the save (") + std::strerror(e) + ")");
        return false;
    }
    // With the saves deleted, the block has no damaged file left to protect.
    blocked_ = false;
    return true;
}
