/*
 * Loads a size-capped file into memory and replaces a file through a temporary and a rename, with
 * errors returned as values rather than thrown. Both SaveStore::save() and writeFileAtomically()
 * open the folder and hand the work to replaceInFolder(); both read paths end in readFile().
 * SaveStore opens its folder anew for each operation and keeps just the lock handle between calls.
 * acquireLock() must have succeeded before anything that changes the save files, while reading and
 * exists() work without it.
 */
#include "platform/storage/file_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/log/log.h"

namespace qm::storage {
namespace {

const char* stepName(SaveStep step) {
    switch (step) {
        case SaveStep::None:
            return "none";
        case SaveStep::Lock:
            return "lock";
        case SaveStep::Serialise:
            return "serialise";
        case SaveStep::OpenFolder:
            return "open-folder";
        case SaveStep::CreateTemp:
            return "create-temp";
        case SaveStep::Write:
            return "write";
        case SaveStep::SyncFile:
            return "sync-file";
        case SaveStep::CloseFile:
            return "close-file";
        case SaveStep::Backup:
            return "backup";
        case SaveStep::Rename:
            return "rename";
        case SaveStep::SyncFolder:
            return "sync-folder";
    }
    return "?";
}

WriteOutcome failed(SaveStep step, int error) {
    return {WriteOutcome::Status::Failed, step, error};
}

// File systems that cannot make hard links at all; a save then goes on without refreshing the backup.
bool noHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// "/x/a.dat" gives "/x" and "a.dat", "/a.dat" gives "/" and "a.dat", and a bare "a.dat" gives "."
// and "a.dat". A path ending in a slash leaves `name` empty.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    // Characters and substrings, not literals: assigning a literal trips a false -Wrestrict in gcc 12.
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        name = path;
    } else {
        if (slash == 0) {
            folder.assign(1, '/');
        } else {
            folder.assign(path, 0, slash);
        }
        name.assign(path, slash + 1);
    }
}

// The recipe, in an open folder. `backupTemp`/`backup` empty: no backup is kept.
WriteOutcome replaceInFolder(FileSystem& fs, int folder, const std::string& target, const std::string& temp,
                             const std::string& backupTemp, const std::string& backup,
                             std::span<const std::uint8_t> bytes) {
    int file = -1;
    // Returns directly instead of through abandon(), as there is no open handle to close yet.
    if (int e = fs.createForWrite(folder, temp, file)) return failed(SaveStep::CreateTemp, e);

    // Common exit for failures before the commit: drops the temporary and reports the step that
    // failed. `open` must be false once close() has been called, or the handle would be closed
    // twice and might by then belong to another file.
    auto abandon = [&](SaveStep step, int error, bool open) {
        if (open) fs.close(file);
        fs.unlink(folder, temp);
        return failed(step, error);
    };

    std::size_t done = 0;
    // A write may take only part of the data: of 10 bytes it may accept 4, and the next round
    // offers the remaining 6. Empty input skips the loop and saves an empty file.
    while (done < bytes.size()) {
        std::size_t written = 0;
        const int e = fs.write(file, bytes.data() + done, bytes.size() - done, written);
        if (e == EINTR) continue;
        if (e) return abandon(SaveStep::Write, e, true);
        // Success with no progress would repeat forever, so it is turned into an I/O error.
        if (written == 0) return abandon(SaveStep::Write, EIO, true);
        done += written;
    }
    // A failed flush is never retried: the kernel may have dropped the dirty pages, so a second flush
    // could succeed without the data. The temporary is abandoned and the next save starts afresh.
    if (int e = fs.sync(file)) return abandon(SaveStep::SyncFile, e, true);
    // Closing comes before any rename, so an error reported only at close still stops the save
    // while the target is untouched.
    if (int e = fs.close(file)) return abandon(SaveStep::CloseFile, e, false);

    if (!backup.empty()) {
        // ENOENT means a first save with nothing to back up. Any other error leaves it unknown
        // whether an old file would be lost, so the save stops.
        const int present = fs.exists(folder, target);
        if (present == 0) {
            fs.unlink(folder, backupTemp);  // a leftover would make the link fail
            const int e = fs.link(folder, target, backupTemp);
            if (e == 0) {
                // Going through backupTemp keeps the old backup in place until the new link
                // exists. Afterwards the backup and the target name the same old file, until the
                // commit below points the target name at the new one.
                if (int r = fs.rename(folder, backupTemp, backup)) {
                    fs.unlink(folder, backupTemp);
                    return abandon(SaveStep::Backup, r, false);
                }
            } else if (noHardLinks(e)) {
                // An earlier backup, if there is one, stays as it is and falls behind the main
                // file.
                qm::debuglog::write(
                    "save: this folder cannot keep a backup (no hard links); saving without one");
            } else {
                return abandon(SaveStep::Backup, e, false);
            }
        } else if (present != ENOENT) {
            return abandon(SaveStep::Backup, present, false);
        }
    }

    if (int e = fs.rename(folder, temp, target)) return abandon(SaveStep::Rename, e, false);
    // The new file already has its final name, so there is nothing to abandon: this counts as
    // saved, and ok() is true, with the flush error kept for the caller.
    if (int e = fs.syncFolder(folder))
        return {WriteOutcome::Status::SavedNotDurable, SaveStep::SyncFolder, e};
    return {WriteOutcome::Status::Saved, SaveStep::None, 0};
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    // Sixteen characters plus the terminator, so the buffer has room. The stamp resolves to one
    // second, which is why moveAside() may need a counter.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

}  // namespace

// Uses the caller's folder handle and leaves it open; the file handle is closed on every path.
// Bytes are returned only with Ok, and an empty file is Ok with no bytes.
ReadResult readFile(FileSystem& fs, int folder, const std::string& name, std::size_t maxBytes) {
    ReadResult r;
    int file = -1;
    if (int e = fs.openForRead(folder, name, file)) {
        r.status = e == ENOENT ? ReadStatus::Missing : ReadStatus::IoError;
        r.error = e;
        return r;
    }
    // Must be the way out once the file is open, since it closes the handle and discards partial
    // data.
    auto finish = [&](ReadStatus status, int error) {
        fs.close(file);
        r.status = status;
        r.error = error;
        if (status != ReadStatus::Ok) r.bytes.clear();
        return r;
    };
    std::uint64_t declared = 0;
    if (int e = fs.size(file, declared)) return finish(ReadStatus::IoError, e);
    if (declared > maxBytes) return finish(ReadStatus::TooLarge, 0);
    // The file may grow while it is read: read at most one byte past the cap to notice.
    r.bytes.resize(static_cast<std::size_t>(declared) + 1);
    std::size_t total = 0;
    for (;;) {
        // A full buffer means the file outgrew its declared size. With a cap of 100 and 40 bytes
        // declared, the buffer goes from 41 to 82 to 101, and filling all 101 proves the file too
        // large. A file that did not grow ends with its spare byte unused.
        if (total == r.bytes.size()) {
            if (total > maxBytes) return finish(ReadStatus::TooLarge, 0);
            r.bytes.resize(std::min(r.bytes.size() * 2, maxBytes + 1));
        }
        std::size_t got = 0;
        const int e = fs.read(file, r.bytes.data() + total, r.bytes.size() - total, got);
        if (e == EINTR) continue;
        if (e) return finish(ReadStatus::IoError, e);
        if (got == 0) break;
        total += got;
    }
    if (total > maxBytes) return finish(ReadStatus::TooLarge, 0);
    r.bytes.resize(total);
    return finish(ReadStatus::Ok, 0);
}

ReadResult readWholeFile(FileSystem& fs, const std::string& path, std::size_t maxBytes) {
    std::string folderPath, name;
    splitPath(path, folderPath, name);
    int folder = -1;
    if (int e = fs.openFolder(folderPath, folder)) {
        ReadResult r;
        // A missing folder reads the same as a missing file, so a first run is not reported as an
        // I/O error.
        r.status = e == ENOENT ? ReadStatus::Missing : ReadStatus::IoError;
        r.error = e;
        return r;
    }
    ReadResult r = readFile(fs, folder, name, maxBytes);
    fs.closeFolder(folder);
    return r;
}

std::string describe(const ReadResult& r) {
    switch (r.status) {
        case ReadStatus::Ok:
            return "read";
        case ReadStatus::Missing:
            return "missing";
        case ReadStatus::TooLarge:
            return "too-large";
        case ReadStatus::IoError:
            return std::string("io-error (") + std::strerror(r.error) + ")";
    }
    return "?";
}

std::string describe(const WriteOutcome& o) {
    switch (o.status) {
        case WriteOutcome::Status::Saved:
            return "saved";
        case WriteOutcome::Status::SavedNotDurable:
            return std::string("saved, folder flush failed (") + std::strerror(o.error) + ")";
        case WriteOutcome::Status::Failed:
            // The errno text is left out when there is none: a save refused for want of the lock
            // carries error 0 and reads "failed at lock".
            return std::string("failed at ") + stepName(o.step) +
                   (o.error ? std::string(" (") + std::strerror(o.error) + ")" : "");
    }
    return "?";
}

WriteOutcome writeFileAtomically(FileSystem& fs, const std::string& path,
                                 std::span<const std::uint8_t> bytes) {
    std::string folderPath, name;
    splitPath(path, folderPath, name);
    // A path such as "/x/" names a folder, so it is refused before anything is opened.
    if (name.empty()) return failed(SaveStep::CreateTemp, EISDIR);
    int folder = -1;
    if (int e = fs.openFolder(folderPath, folder)) return failed(SaveStep::OpenFolder, e);
    // The empty backup names switch off the backup step. No lock guards the ".tmp" name, so two
    // writers of one path must not run at once.
    const WriteOutcome o = replaceInFolder(fs, folder, name, name + ".tmp", "", "", bytes);
    fs.closeFolder(folder);
    return o;
}

SaveStore::SaveStore(FileSystem& fs, std::string folder, SaveFileNames names)
    : fs_(fs), folder_(std::move(folder)), names_(std::move(names)) {}

// Closing the handle is what releases the lock for another process or store.
SaveStore::~SaveStore() {
    if (lockHandle_ >= 0) fs_.close(lockHandle_);
}

bool SaveStore::acquireLock() {
    // A repeated call keeps the handle already held; a second attempt could be refused by this
    // store's own lock.
    if (lockHandle_ >= 0) return true;
    int folder = -1;
    if (int e = fs_.openFolder(folder_, folder)) {
        qm::debuglog::write(std::string("save: data folder cannot be opened (") + std::strerror(e) + ")");
        lockError_ = e;
        return false;
    }
    int handle = -1;
    const int e = fs_.lock(folder, names_.lock, handle);
    // The lock belongs to the lock file's handle, so the folder can be closed while the lock stays
    // held.
    fs_.closeFolder(folder);
    lockError_ = e;
    lockHeldElsewhere_ = e == EWOULDBLOCK;
    if (e) {
        qm::debuglog::write(e == EWOULDBLOCK
                                ? std::string("save: another copy of the game holds the save lock; "
                                              "this one will not save")
                                : std::string("save: lock cannot be taken (") + std::strerror(e) +
                                      "); this copy will not save");
        return false;
    }
    lockHandle_ = handle;
    return true;
}

void SaveStore::removeStaleTemporaries() {
    // Call acquireLock() first; without the lock this silently does nothing.
    if (!hasLock()) return;
    int folder = -1;
    if (fs_.openFolder(folder_, folder)) return;
    for (const std::string* name : {&names_.temp, &names_.backupTemp}) {
        // On an ordinary start neither file exists, so unlink fails and nothing is logged.
        if (fs_.unlink(folder, *name) == 0) qm::debuglog::write("save: removed a stale " + *name);
    }
    fs_.closeFolder(folder);
}

ReadResult SaveStore::read(SaveSlot slot, std::size_t maxBytes) {
    int folder = -1;
    if (int e = fs_.openFolder(folder_, folder)) {
        ReadResult r;
        r.status = e == ENOENT ? ReadStatus::Missing : ReadStatus::IoError;
        r.error = e;
        return r;
    }
    ReadResult r = readFile(fs_, folder, name(slot), maxBytes);
    fs_.closeFolder(folder);
    return r;
}

WriteOutcome SaveStore::save(std::span<const std::uint8_t> bytes) {
    // Checked before the folder is opened, so a copy without the lock never touches the shared
    // temporary names.
    if (!hasLock()) return failed(SaveStep::Lock, 0);
    int folder = -1;
    if (int e = fs_.openFolder(folder_, folder)) return failed(SaveStep::OpenFolder, e);
    const WriteOutcome o =
        replaceInFolder(fs_, folder, names_.main, names_.temp, names_.backupTemp, names_.backup, bytes);
    fs_.closeFolder(folder);
    return o;
}

int SaveStore::moveAside(SaveSlot slot, std::string& newName) {
    if (!hasLock()) return EWOULDBLOCK;
    int folder = -1;
    if (int e = fs_.openFolder(folder_, folder)) return e;
    const std::string base = name(slot) + names_.asidePrefix + utcStamp();
    int e = EEXIST;
    // Tries the plain stamped name, then "-1" up to "-999". Only EEXIST moves on to the next name;
    // success or another error ends the loop. `newName` is filled in even when the rename fails,
    // so use it only after a 0 result.
    for (int n = 0; n < 1000 && e == EEXIST; ++n) {
        newName = n == 0 ? base : base + "-" + std::to_string(n);
        e = fs_.renameNoReplace(folder, name(slot), newName);
    }
    // Flushes the changed folder entry, so that the rename itself can survive a power cut.
    if (e == 0) fs_.syncFolder(folder);
    fs_.closeFolder(folder);
    return e;
}

int SaveStore::removeSaves() {
    if (!hasLock()) return EWOULDBLOCK;
    int folder = -1;
    if (int e = fs_.openFolder(folder_, folder)) return e;
    int first = 0;
    // The backup goes first: were it left behind, the next start would restore it.
    for (const std::string* n : {&names_.backup, &names_.main}) {
        const int e = fs_.unlink(folder, *n);
        // An already missing file counts as removed. Another error is remembered, but the loop
        // still tries the second file.
        if (e && e != ENOENT && first == 0) first = e;
    }
    fs_.syncFolder(folder);
    fs_.closeFolder(folder);
    return first;
}

bool SaveStore::exists(SaveSlot slot) {
    int folder = -1;
    // False also covers a folder that cannot be opened or a name that cannot be checked, so it
    // does not prove the file is absent.
    if (fs_.openFolder(folder_, folder)) return false;
    const bool present = fs_.exists(folder, name(slot)) == 0;
    fs_.closeFolder(folder);
    return present;
}

}  // namespace qm::storage
