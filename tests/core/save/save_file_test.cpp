#include "core/save/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "core/save/save_codec.h"
#include "platform/log/log.h"
#include "platform/storage/memory_file_system.h"

namespace {

using storagetest::MemoryFileSystem;

// Records differ only in gamesPlayed, so that number tells which save was loaded. The 120 levels
// fill four worlds of 30: i = 31 gives 30 / 30 + 1 = world 2 and 30 % 30 + 1 = level 1.
SavedRecord progress(std::int32_t gamesPlayed) {
    SavedRecord r;
    r.gamesPlayed = gamesPlayed;
    r.adCoins = 40;
    for (int i = 1; i <= 120; ++i)
        r.levels->push_back(SavedLevel{(i - 1) / 30 + 1, (i - 1) % 30 + 1, i < 20 ? 2 : -1});
    return r;
}

struct Reports {
    std::vector<std::string> items;
    // The callback captures this, so the Reports object must outlive any SaveFile that holds it.
    SaveFile::DamageReporter reporter() {
        return [this](std::string_view file, std::string_view reason) {
            items.push_back(std::string(file) + ":" + std::string(reason));
        };
    }
};

class SaveFileTest : public testing::Test {
  protected:
    void SetUp() override { qm::debuglog::startCapture(); }
    void TearDown() override { qm::debuglog::stopCapture(); }

    // Each call stands for another start of the game over the same files; a SaveFile still alive
    // from an earlier call makes the new one a second copy.
    std::unique_ptr<SaveFile> start() {
        auto file = std::make_unique<SaveFile>(fs, "/data");
        file->setDamageReporter(reports.reporter());
        file->open();
        return file;
    }
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (const auto& n : fs.names()) {
            if (n.find(".corrupt-") != std::string::npos) out.push_back(n);
        }
        return out;
    }

    MemoryFileSystem fs;
    Reports reports;
};

TEST_F(SaveFileTest, NoFileMeansAFirstRunWithNothingReported) {
    const LoadedSave loaded = start()->load();
    EXPECT_EQ(loaded.source, LoadedSave::Source::Defaults);
    EXPECT_EQ(loaded.record, SavedRecord{});
    EXPECT_FALSE(loaded.lostProgress);
    EXPECT_TRUE(reports.items.empty());
}

TEST_F(SaveFileTest, SaveThenLoadGivesTheSameRecord) {
    auto file = start();
    ASSERT_TRUE(file->save(progress(5)));
    ASSERT_TRUE(file->save(progress(6)));
    file.reset();
    const LoadedSave loaded = start()->load();
    EXPECT_EQ(loaded.source, LoadedSave::Source::Main);
    EXPECT_EQ(loaded.record, progress(6));
}

// A damaged main file is kept aside, the backup restores the state and becomes the main file again.
TEST_F(SaveFileTest, ADamagedMainFileFallsBackToTheBackup) {
    const auto previous = encodeSave(progress(5));
    fs.put("datos.dat", {0x00, 0x01, 0x02, 0x03});
    fs.put("datos.bak", previous);
    const LoadedSave loaded = start()->load();
    EXPECT_EQ(loaded.source, LoadedSave::Source::Backup);
    EXPECT_EQ(loaded.record, progress(5));
    EXPECT_EQ(fs.file("datos.dat"), previous);
    ASSERT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(fs.file(asideFiles()[0]), (std::vector<std::uint8_t>{0x00, 0x01, 0x02, 0x03}));
    EXPECT_EQ(reports.items, (std::vector<std::string>{"main:parse-error"}));
}

TEST_F(SaveFileTest, BothFilesDamagedStartsFromDefaultsAndKeepsBoth) {
    const auto cut = encodeSave(progress(5));
    // The main file is cut to 300 bytes to get a parse error; the backup is 4194305 bytes, one
    // over 4 MiB, to get too-large instead.
    fs.put("datos.dat", std::vector<std::uint8_t>(cut.begin(), cut.begin() + 300));
    fs.put("datos.bak", std::vector<std::uint8_t>((4u << 20) + 1, 0));
    const LoadedSave loaded = start()->load();
    EXPECT_EQ(loaded.source, LoadedSave::Source::Defaults);
    EXPECT_TRUE(loaded.lostProgress);
    EXPECT_EQ(loaded.record, SavedRecord{});
    EXPECT_EQ(asideFiles().size(), 2u);
    EXPECT_FALSE(fs.file("datos.dat"));
    EXPECT_EQ(reports.items, (std::vector<std::string>{"main:parse-error", "backup:too-large"}));
    // The next save starts afresh and never touches the kept files.
    auto file = start();
    EXPECT_TRUE(file->save(progress(1)));
    EXPECT_EQ(asideFiles().size(), 2u);
}

TEST_F(SaveFileTest, AMissingMainFileIsRestoredFromTheBackup) {
    fs.put("datos.bak", encodeSave(progress(9)));
    const LoadedSave loaded = start()->load();
    EXPECT_EQ(loaded.source, LoadedSave::Source::Backup);
    EXPECT_EQ(loaded.record, progress(9));
    EXPECT_EQ(fs.file("datos.dat"), encodeSave(progress(9)));
    // On a first run neither file exists and nothing is reported, but a missing main file beside a
    // backup counts as damage.
    EXPECT_EQ(reports.items, (std::vector<std::string>{"main:missing"}));
}

// A file that cannot be read and cannot be moved aside either stays where it is: this run never saves.
TEST_F(SaveFileTest, AnUnreadableFileThatCannotBeMovedIsNeverReplaced) {
    const std::vector<std::uint8_t> unreadable(800, 0x5A);
    fs.put("datos.dat", unreadable);
    auto file = std::make_unique<SaveFile>(fs, "/data");
    file->open();
    // The number is tied to the order of file operations in load(); another one before the read
    // would shift where the failure starts.
    fs.failAt(3, EIO, true);  // open folder, open the file, then everything fails
    const LoadedSave loaded = file->load();
    fs.clearFaults();
    EXPECT_EQ(loaded.source, LoadedSave::Source::Defaults);
    // The faults are cleared by now, so the refusal comes from what load() left in the SaveFile,
    // not from the storage.
    EXPECT_FALSE(file->canSave());
    EXPECT_FALSE(file->save(progress(1)));
    EXPECT_EQ(fs.file("datos.dat"), unreadable);
}

TEST_F(SaveFileTest, AFailedSaveKeepsThePreviousStateAndTheGameGoesOn) {
    auto file = start();
    ASSERT_TRUE(file->save(progress(1)));
    // The failure persists until clearFaults(), so both saves below fail and the count reaches 2;
    // one success puts it back to 0.
    fs.failAt(4, ENOSPC, true);
    EXPECT_FALSE(file->save(progress(2)));
    EXPECT_FALSE(file->save(progress(3)));
    EXPECT_EQ(file->failuresInARow(), 2);
    EXPECT_GE(qm::debuglog::captured().size(), 2u);
    fs.clearFaults();
    EXPECT_EQ(start()->load().record, progress(1));
    EXPECT_TRUE(file->save(progress(4)));
    EXPECT_EQ(file->failuresInARow(), 0);
}

// The reason a save did not reach the disk is kept for the player in words of their own; a later save that
// succeeds clears it.
TEST_F(SaveFileTest, AFailedSaveKeepsItsTrueReasonUntilASaveSucceeds) {
    const std::pair<int, SaveProblem> cases[] = {
        {EACCES, SaveProblem::ReadOnly}, {EROFS, SaveProblem::ReadOnly},  {EPERM, SaveProblem::ReadOnly},
        {ENOSPC, SaveProblem::DiskFull}, {EDQUOT, SaveProblem::DiskFull}, {EFBIG, SaveProblem::DiskFull},
        {EISDIR, SaveProblem::InTheWay}, {EIO, SaveProblem::WriteFailed},
    };
    auto file = start();
    EXPECT_EQ(file->problem(), SaveProblem::None);
    for (const auto& [error, problem] : cases) {
        SCOPED_TRACE(error);
        for (int step = 2; step <= 5; ++step) {  // creating, writing, flushing, closing the temporary
            fs.failAt(step, error);
            EXPECT_FALSE(file->save(progress(step)));
            EXPECT_EQ(file->problem(), problem);
            fs.clearFaults();
            EXPECT_TRUE(file->save(progress(1)));
            EXPECT_EQ(file->problem(), SaveProblem::None);
        }
    }
}

// A lock that cannot be taken for a reason other than another copy is named as it is in the log and for
// the player; with no data folder at all, nothing is touched.
TEST_F(SaveFileTest, ALockRefusedByTheFolderIsNotBlamedOnAnotherCopy) {
    fs.failAt(2, EACCES);  // open folder, then the lock file
    auto file = start();
    EXPECT_FALSE(file->anotherCopyHoldsTheSave());
    EXPECT_EQ(file->problem(), SaveProblem::ReadOnly);
    EXPECT_FALSE(file->save(progress(1)));
    EXPECT_EQ(qm::debuglog::capturedCount("save: skipped (the save lock could not be taken: Permission denied)"), 1);

    SaveFile none(fs, "");
    none.open();
    const int before = fs.operations();
    EXPECT_EQ(none.problem(), SaveProblem::NoDataFolder);
    EXPECT_EQ(none.load().source, LoadedSave::Source::Defaults);
    EXPECT_FALSE(none.save(progress(1)));
    EXPECT_EQ(fs.operations(), before) << "no file operation at all";
}

TEST_F(SaveFileTest, ASecondCopyLoadsButNeverSaves) {
    auto first = start();
    ASSERT_TRUE(first->save(progress(1)));
    auto second = start();
    EXPECT_EQ(second->load().record, progress(1));
    EXPECT_FALSE(second->save(progress(2)));
    EXPECT_FALSE(second->reset());
    EXPECT_EQ(start()->load().record, progress(1));
}

TEST_F(SaveFileTest, ResetDeletesTheSaveAndItsBackup) {
    auto file = start();
    ASSERT_TRUE(file->save(progress(1)));
    // A second save makes sure there is a backup too; if reset() left it behind, the load below
    // would return Backup.
    ASSERT_TRUE(file->save(progress(2)));
    EXPECT_TRUE(file->reset());
    EXPECT_FALSE(file->reset());  // nothing left to delete
    EXPECT_EQ(file->load().source, LoadedSave::Source::Defaults);
}

// A process killed at a random moment while it saves, many times over: the file left behind always loads,
// to a state at least as new as the last save the process saw succeed; never to defaults.
TEST(SaveFileKill, AProcessKilledWhileSavingAlwaysLeavesALoadableSave) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("quillmoor-kill-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    qm::storage::PosixFileSystem fs;
    {
        // With one save made before any kill, no later load has a reason to return defaults. The
        // block closes this SaveFile so that the children are not second copies, which cannot
        // save.
        SaveFile first(fs, dir);
        first.open();
        ASSERT_TRUE(first.save(progress(0)));
    }
    std::mt19937 rng(77);
    std::int32_t acknowledged = 0;
    int restored = 0;
    constexpr int kRuns = 300;
    qm::debuglog::startCapture();
    for (int run = 0; run < kRuns; ++run) {
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ack[0]);
            SaveFile file(fs, dir);
            file.open();
            // Continue the count from what is on disk, as the game goes on from its loaded state.
            std::int32_t n = file.load().record.gamesPlayed;
            for (;;) {
                ++n;
                // The number is sent only after save() succeeded, so each one in the pipe proves a
                // finished save; a kill between the two steps leaves the disk one ahead of the
                // pipe.
                if (file.save(progress(n))) {
                    if (::write(ack[1], &n, sizeof n) != sizeof n) ::_exit(3);
                }
            }
        }
        ::close(ack[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(child, SIGKILL);
        // The child must be gone before the parent opens the same folder. With both write ends
        // closed, the read loop below drains the pipe and then ends instead of blocking.
        int status = 0;
        ::waitpid(child, &status, 0);
        std::int32_t n;
        while (::read(ack[0], &n, sizeof n) == sizeof n) acknowledged = std::max(acknowledged, n);
        ::close(ack[0]);

        SaveFile file(fs, dir);
        file.open();
        const LoadedSave loaded = file.load();
        ASSERT_NE(loaded.source, LoadedSave::Source::Defaults) << "run " << run;
        restored += loaded.source == LoadedSave::Source::Backup;
        // The state saved last, or the one being saved when the process died.
        EXPECT_GE(loaded.record.gamesPlayed, acknowledged) << "run " << run;
        EXPECT_LE(loaded.record.gamesPlayed, acknowledged + 1) << "run " << run;
        EXPECT_EQ(loaded.record.levels, progress(0).levels);
        // The next child counts on from the disk, so the loaded number becomes the new base: with
        // 7 acknowledged and 8 loaded, the next run may leave 9, which a limit of 7 + 1 would
        // refuse.
        acknowledged = loaded.record.gamesPlayed;
    }
    qm::debuglog::stopCapture();
    EXPECT_EQ(restored, 0);  // the main name is never missing, so the backup is never needed
    EXPECT_GT(acknowledged, 10) << "the children must have saved, or the kills proved nothing";
    // A killed save may leave work files behind; after the last open and load only these three
    // names may remain.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename();
        EXPECT_TRUE(name == "datos.dat" || name == "datos.bak" || name == "datos.lock") << name;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
