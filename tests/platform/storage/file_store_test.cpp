/*
 * Checks that a save either replaces the file as a whole or leaves the old one, first on an
 * in-memory file system whose faults and crashes the tests control, then on the real one in a
 * temporary folder. A test puts files in place, builds a SaveStore over them, takes the lock that
 * writing and removing require, acts, and compares the contents left behind. Injected faults are
 * placed by counting operations from the call to failAt, so a loop over that count can strike a
 * save at one step after another. Log capture surrounds the parts where failures are expected.
 */
#include "platform/storage/file_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "platform/storage/memory_file_system.h"

namespace {

using qm::storage::ReadStatus;
using qm::storage::SaveSlot;
using qm::storage::SaveStep;
using qm::storage::SaveStore;
using qm::storage::WriteOutcome;
using storagetest::MemoryFileSystem;

// The two contents differ in both length and byte value, so a truncated or mixed file equals
// neither of them.
const std::vector<std::uint8_t> kOld(300, 0x11);
const std::vector<std::uint8_t> kNew(900, 0x22);

bool hasTemporaries(const MemoryFileSystem& fs) {
    return fs.file("datos.dat.tmp").has_value() || fs.file("datos.bak.tmp").has_value();
}

TEST(SaveStore, SaveKeepsThePreviousFileAsBackup) {
    MemoryFileSystem fs;
    SaveStore store(fs, "/data");
    ASSERT_TRUE(store.acquireLock());
    EXPECT_EQ(store.save(kOld).status, WriteOutcome::Status::Saved);
    EXPECT_FALSE(fs.file("datos.bak"));  // nothing to keep on the first save
    EXPECT_EQ(store.save(kNew).status, WriteOutcome::Status::Saved);
    EXPECT_EQ(fs.file("datos.dat"), kNew);
    EXPECT_EQ(fs.file("datos.bak"), kOld);
    EXPECT_FALSE(hasTemporaries(fs));
    EXPECT_EQ(fs.openFiles(), 1u);  // the lock only
    EXPECT_EQ(store.read(SaveSlot::Main, 1 << 20).bytes, kNew);
}

TEST(SaveStore, ShortAndInterruptedWritesStillWriteEverything) {
    MemoryFileSystem fs;
    SaveStore store(fs, "/data");
    ASSERT_TRUE(store.acquireLock());
    // A write may take fewer bytes than asked or be interrupted, so the store has to carry on from
    // where it stopped until all 900 bytes are in the file.
    fs.shortWrites(7, true);
    EXPECT_TRUE(store.save(kNew).ok());
    EXPECT_EQ(fs.file("datos.dat"), kNew);
}

// Every step of a save failing, once or from then on, with each errno a disk can give: the save reports
// the failure, the old file is intact, no temporary outlives the next start, and the next save works.
TEST(SaveStore, ASaveFailingAtAnyStepLeavesTheOldFileIntact) {
    int steps = 0;
    {
        MemoryFileSystem fs;
        fs.put("datos.dat", kOld);
        SaveStore store(fs, "/data");
        ASSERT_TRUE(store.acquireLock());
        // This position is far too high to be reached; the call only starts the count here, after
        // the lock, so that the total covers the save alone and k = 1 below is the save's own
        // first operation.
        fs.failAt(1 << 30, EIO);
        ASSERT_TRUE(store.save(kNew).ok());
        steps = fs.operations();
    }
    // Guards the sweep below: with a count near zero its loops would pass while testing almost
    // nothing.
    ASSERT_GE(steps, 9);
    qm::debuglog::startCapture();
    for (int error : {ENOSPC, EIO, EACCES, EROFS, EFBIG}) {
        for (bool persistent : {false, true}) {
            for (int k = 1; k <= steps; ++k) {
                SCOPED_TRACE(testing::Message()
                             << "errno " << error << (persistent ? " from" : " at") << " step " << k);
                MemoryFileSystem fs;
                fs.put("datos.dat", kOld);
                // Held by pointer so that the test can destroy the store and build another over
                // the same files, as a restart of the game would.
                auto store = std::make_unique<SaveStore>(fs, "/data");
                ASSERT_TRUE(store->acquireLock());
                fs.failAt(k, error, persistent);
                const WriteOutcome o = store->save(kNew);
                // The disk works again from here; a persistent fault would otherwise also break
                // the lock, the clean-up and the second save below.
                fs.clearFaults();
                if (o.ok()) {
                    // Past the commit point only the folder flush reports a failure (as not durable);
                    // removing a leftover and closing the folder are not worth failing a save for.
                    EXPECT_EQ(fs.file("datos.dat"), kNew);
                } else {
                    EXPECT_EQ(fs.file("datos.dat"), kOld);
                }
                // After a single fault the store can still remove its own temporaries. While the
                // fault lasts the removal can fail too, and the files are left for the clean-up at
                // the next start.
                if (!persistent) {
                    EXPECT_FALSE(hasTemporaries(fs));
                }
                // Destroying the store gives up its lock, without which the next one could not
                // acquire it.
                store.reset();  // the next start
                store = std::make_unique<SaveStore>(fs, "/data");
                ASSERT_TRUE(store->acquireLock());
                store->removeStaleTemporaries();
                EXPECT_FALSE(hasTemporaries(fs));
                EXPECT_EQ(store->save(kNew).status, WriteOutcome::Status::Saved);
                EXPECT_EQ(fs.file("datos.dat"), kNew);
            }
        }
    }
    qm::debuglog::stopCapture();
}

// A power cut after any step: what survives is the old file or the new one, whole, under the main name;
// once a save has reported success, the new one.
TEST(SaveStore, APowerCutAtAnyStepLeavesTheOldOrTheNewFile) {
    for (bool scramble : {false, true}) {
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(testing::Message()
                         << "cut before step " << k << (scramble ? ", unsynced data scrambled" : ""));
            MemoryFileSystem fs;
            fs.put("datos.dat", kOld);
            SaveStore store(fs, "/data");
            ASSERT_TRUE(store.acquireLock());
            fs.failAt(k, EIO, true);  // nothing after step k-1 happens
            const WriteOutcome o = store.save(kNew);
            // The fault keeps later operations from happening, and the crash then shows whether
            // the earlier ones were flushed in a sound order: a rename made before the data was
            // synced could leave a file that is neither the old one nor the new one.
            fs.crash(scramble);
            const auto main = fs.file("datos.dat");
            ASSERT_TRUE(main.has_value());
            EXPECT_TRUE(*main == kOld || *main == kNew);
            // Asks for the exact status, not ok(), because ok() can also hold for a save that is
            // in place but not known to be durable, and a power cut may undo that one.
            if (o.status == WriteOutcome::Status::Saved) {
                EXPECT_EQ(*main, kNew);
            }
            // The cut may come before there is a backup, but one that exists must be the whole old
            // file.
            if (const auto backup = fs.file("datos.bak")) {
                EXPECT_EQ(*backup, kOld);
            }
        }
    }
}

TEST(SaveStore, SavesWithoutABackupWhereHardLinksAreUnsupported) {
    MemoryFileSystem fs;
    fs.put("datos.dat", kOld);
    fs.noHardLinks(true);
    SaveStore store(fs, "/data");
    ASSERT_TRUE(store.acquireLock());
    qm::debuglog::startCapture();
    // The backup is worth less than the save: when the old file cannot be linked to a second name,
    // the save still succeeds and no backup appears.
    EXPECT_TRUE(store.save(kNew).ok());
    qm::debuglog::stopCapture();
    EXPECT_EQ(fs.file("datos.dat"), kNew);
    EXPECT_FALSE(fs.file("datos.bak"));
}

TEST(SaveStore, OnlyTheLockHolderWritesOrRemovesAnything) {
    MemoryFileSystem fs;
    fs.put("datos.dat", kOld);
    fs.put("datos.dat.tmp", kNew);
    SaveStore first(fs, "/data"), second(fs, "/data");
    ASSERT_TRUE(first.acquireLock());
    qm::debuglog::startCapture();
    EXPECT_FALSE(second.acquireLock());
    second.removeStaleTemporaries();
    EXPECT_TRUE(fs.file("datos.dat.tmp"));  // it could be the first one's save in progress
    const WriteOutcome o = second.save(kNew);
    std::string aside;
    // Both calls return 0 on success, so any other value here is the refusal.
    EXPECT_NE(second.moveAside(SaveSlot::Main, aside), 0);
    EXPECT_NE(second.removeSaves(), 0);
    qm::debuglog::stopCapture();
    EXPECT_FALSE(o.ok());
    EXPECT_EQ(o.step, SaveStep::Lock);
    EXPECT_EQ(fs.file("datos.dat"), kOld);
    EXPECT_EQ(second.read(SaveSlot::Main, 1 << 20).bytes, kOld);  // reading needs no lock
}

TEST(SaveStore, StaleTemporariesAreRemovedAtStartUp) {
    MemoryFileSystem fs;
    fs.put("datos.dat", kOld);
    fs.put("datos.dat.tmp", kNew);
    fs.put("datos.bak.tmp", kNew);
    SaveStore store(fs, "/data");
    // The lock has to come first: without it the clean-up leaves temporaries alone, as they may
    // belong to a running save.
    ASSERT_TRUE(store.acquireLock());
    qm::debuglog::startCapture();
    store.removeStaleTemporaries();
    qm::debuglog::stopCapture();
    EXPECT_FALSE(hasTemporaries(fs));
    EXPECT_EQ(fs.file("datos.dat"), kOld);
}

TEST(SaveStore, MovingAsideNeverReplacesAnotherFile) {
    MemoryFileSystem fs;
    SaveStore store(fs, "/data");
    ASSERT_TRUE(store.acquireLock());
    std::vector<std::string> aside(3);
    for (int i = 0; i < 3; ++i) {  // within one second: the time stamps collide
        // Each file is filled with its own index, so if a name were used twice, the final loop
        // would find the later bytes under the earlier name.
        fs.put("datos.dat", std::vector<std::uint8_t>(10, static_cast<std::uint8_t>(i)));
        ASSERT_EQ(store.moveAside(SaveSlot::Main, aside[i]), 0);
        EXPECT_TRUE(aside[i].starts_with("datos.dat.corrupt-")) << aside[i];
    }
    EXPECT_FALSE(fs.file("datos.dat"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fs.file(aside[i]), std::vector<std::uint8_t>(10, static_cast<std::uint8_t>(i)));
}

TEST(SaveStore, ReadingIsCappedBeforeAnythingIsRead) {
    MemoryFileSystem fs;
    fs.put("datos.dat", kNew);
    SaveStore store(fs, "/data");
    EXPECT_EQ(store.read(SaveSlot::Main, kNew.size()).status, ReadStatus::Ok);
    // The limit is inclusive: for 900 bytes a cap of 900 is accepted and 899 is refused, with no
    // partial contents returned.
    const auto tooLarge = store.read(SaveSlot::Main, kNew.size() - 1);
    EXPECT_EQ(tooLarge.status, ReadStatus::TooLarge);
    EXPECT_TRUE(tooLarge.bytes.empty());
    EXPECT_EQ(store.read(SaveSlot::Backup, 100).status, ReadStatus::Missing);
    fs.failAt(3, EIO);  // open folder, open file, then the size query fails
    EXPECT_EQ(store.read(SaveSlot::Main, 1 << 20).status, ReadStatus::IoError);
}

TEST(SaveStore, ResetRemovesTheMainFileAndTheBackup) {
    MemoryFileSystem fs;
    fs.put("datos.dat", kNew);
    fs.put("datos.bak", kOld);
    SaveStore store(fs, "/data");
    ASSERT_TRUE(store.acquireLock());
    EXPECT_EQ(store.removeSaves(), 0);
    EXPECT_FALSE(fs.file("datos.dat"));
    EXPECT_FALSE(fs.file("datos.bak"));
}

// ---- on the real file system ----

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp writes the generated name over the X characters in place, so it needs a writable
        // string, and the path is taken from that string afterwards. On failure the path stays
        // empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmoor-store-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    // The tests declare the folder before their stores, so it is destroyed after them, once their
    // files are closed.
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

// The listing itself holds a descriptor open, so the result is meant only for comparison with
// another call, where that extra one cancels out.
std::size_t openDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(SaveStorePosix, ManySavesLeaveNoDescriptorsOrFilesBehind) {
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    qm::storage::PosixFileSystem fs;
    // Counted before the store exists; the inner scope then ends the store, lock included, before
    // the second count.
    const std::size_t before = openDescriptors();
    {
        SaveStore store(fs, dir.path);
        ASSERT_TRUE(store.acquireLock());
        for (int i = 0; i < 300; ++i) {
            // Lengths run from 700 to 749 and start over: i = 49 gives 749 and i = 50 gives 700,
            // so a file is replaced by longer and by shorter ones. The fill byte wraps at 256.
            std::vector<std::uint8_t> bytes(700 + i % 50, static_cast<std::uint8_t>(i));
            ASSERT_EQ(store.save(bytes).status, WriteOutcome::Status::Saved) << i;
            ASSERT_EQ(store.read(SaveSlot::Main, 1 << 20).bytes, bytes);
        }
    }
    EXPECT_EQ(openDescriptors(), before);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.push_back(e.path().filename());
    // Directory iteration has no specified order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"datos.bak", "datos.dat", "datos.lock"}));
}

TEST(SaveStorePosix, ASecondCopyOfTheGameIsRefusedTheLock) {
    TempFolder dir;
    qm::storage::PosixFileSystem fs;
    SaveStore first(fs, dir.path);
    ASSERT_TRUE(first.acquireLock());
    qm::debuglog::startCapture();
    {
        SaveStore second(fs, dir.path);
        EXPECT_FALSE(second.acquireLock());
    }
    qm::debuglog::stopCapture();
    // From another process as well.
    const pid_t child = ::fork();
    // The child leaves through _exit so that it neither runs destructors on its copies of the
    // parent's objects nor returns into the test framework. Exit code 0 means that the lock was
    // refused, as wanted.
    if (child == 0) {
        SaveStore other(fs, dir.path);
        ::_exit(other.acquireLock() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SaveStorePosix, WritesAToolFileAtomically) {
    TempFolder dir;
    qm::storage::PosixFileSystem fs;
    const std::string path = dir.path + "/out.dat";
    // The first call creates the file and the second replaces it, so both cases are covered.
    EXPECT_TRUE(qm::storage::writeFileAtomically(fs, path, kOld).ok());
    EXPECT_TRUE(qm::storage::writeFileAtomically(fs, path, kNew).ok());
    EXPECT_EQ(qm::storage::readWholeFile(fs, path, 1 << 20).bytes, kNew);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_FALSE(qm::storage::writeFileAtomically(fs, dir.path + "/no-such-folder/out.dat", kNew).ok());
}

}  // namespace
