/*
 * Runs the choice of data folder against made-up environments and checks both the answer and what
 * appears on disk. Each table row goes through under(), which places its folders inside a
 * temporary root, and then to chooseDataFolder; a usable result must exist as a private directory,
 * and a refusal must give an empty path and a reason. A second test hands paths straight to
 * useDataFolder, without the environment rules.
 */
#include "platform/storage/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using qm::storage::chooseDataFolder;
using qm::storage::FolderEnvironment;

// Each environment names its folders relative to a temporary root ("@" stands for it); the expected
// folder is relative to it too, "" when the game must run without one.
struct Case {
    const char* what;
    // No value means the variable is unset, while an empty string means it is set but empty; the
    // table covers both.
    std::optional<std::string> xdg, home, passwd;
    std::string expected;
};

// Only a leading "@" is replaced: with root /tmp/r, "@/xdg" becomes /tmp/r/xdg. Unset, empty and
// relative values pass through unchanged, since those are the very inputs some rows test.
std::optional<std::string> under(const std::string& root, const std::optional<std::string>& v) {
    if (!v || v->empty() || v->front() != '@') return v;
    return root + v->substr(1);
}

TEST(DataFolder, FollowsTheXdgRuleAndNeverTheWorkingFolder) {
    qmtest::TempFolder root;
    std::ofstream(root.str() + "/a-file") << "x";
    const std::string tooLong = "@/" + std::string(5000, 'n');
    // Unset, empty or relative values fall through to the next source. An absolute XDG_DATA_HOME
    // that cannot be used does not: the last two rows expect a refusal although HOME is good.
    const Case cases[] = {
        {"XDG_DATA_HOME absolute", "@/xdg", "@/home", "@/pw", "/xdg/Quillmoor/Quillmoor"},
        {"XDG_DATA_HOME empty", "", "@/home", "@/pw", "/home/.local/share/Quillmoor/Quillmoor"},
        {"XDG_DATA_HOME relative", "rel/xdg", "@/home", "@/pw", "/home/.local/share/Quillmoor/Quillmoor"},
        {"HOME only", std::nullopt, "@/home", "@/pw", "/home/.local/share/Quillmoor/Quillmoor"},
        {"HOME unset", std::nullopt, std::nullopt, "@/pw", "/pw/.local/share/Quillmoor/Quillmoor"},
        {"HOME empty", "", "", "@/pw", "/pw/.local/share/Quillmoor/Quillmoor"},
        {"HOME relative", std::nullopt, ".", "@/pw", "/pw/.local/share/Quillmoor/Quillmoor"},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, ""},
        {"nothing absolute", "", "", "", ""},
        {"XDG_DATA_HOME a file", "@/a-file", "@/home", "@/pw", ""},
        {"XDG_DATA_HOME too long", tooLong, "@/home", "@/pw", ""},
    };
    const fs::path workingBefore = fs::current_path();
    // The rows share one root, so later ones may find their folder already made by an earlier row
    // and must accept it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderEnvironment env{under(root.str(), c.xdg), under(root.str(), c.home),
                                    under(root.str(), c.passwd)};
        const qm::storage::DataFolder f = chooseDataFolder(env);
        if (c.expected.empty()) {
            EXPECT_FALSE(f.usable());
            EXPECT_EQ(f.path, "");
            EXPECT_FALSE(f.problem.empty());
        } else {
            ASSERT_TRUE(f.usable()) << f.problem;
            EXPECT_EQ(f.path, root.str() + c.expected);
            EXPECT_TRUE(fs::is_directory(f.path));
            // Read, write and search for the owner and nothing for group or others; the mask
            // leaves out the set-id and sticky bits.
            EXPECT_EQ(fs::status(f.path).permissions() & fs::perms::all, fs::perms::owner_all);
        }
    }
    // Nothing was made where the test runs.
    EXPECT_FALSE(fs::exists(workingBefore / "Quillmoor"));
    // The relative XDG_DATA_HOME row would have created this if it had been resolved against the
    // working folder.
    EXPECT_FALSE(fs::exists(workingBefore / "rel"));
}

TEST(DataFolder, AFolderNamedByThePlayerIsMadeOrRefused) {
    qmtest::TempFolder root;
    std::ofstream(root.str() + "/file") << "x";
    // Missing parents are made too, and the trailing slash is dropped from the path given back.
    EXPECT_EQ(qm::storage::useDataFolder(root.str() + "/a/b/").path, root.str() + "/a/b");
    EXPECT_FALSE(qm::storage::useDataFolder(root.str() + "/file").usable());
    // A regular file stands where a parent folder is needed, and the system's own error code must
    // reach the caller.
    EXPECT_EQ(qm::storage::useDataFolder(root.str() + "/file/sub").error, ENOTDIR);
    EXPECT_FALSE(qm::storage::useDataFolder("relative").usable());
    EXPECT_FALSE(qm::storage::useDataFolder("").usable());
}

}  // namespace
