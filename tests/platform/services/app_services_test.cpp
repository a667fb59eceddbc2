// The data folder of a headless run: the one asked for is made and kept (a later run goes on from its save),
// none asked for gives a fresh one that goes away with the run, and a folder that cannot be made is refused.
#include "platform/services/app_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(HeadlessDataFolder, MakesTheFolderAskedForAndKeepsIt) {
    qmtest::TempFolder base;
    const fs::path asked = base.path() / "a" / "b";
    {
        const qm::HeadlessDataFolder folder(asked.string() + "/", "quillmoor-test");
        ASSERT_TRUE(folder.ok()) << folder.error();
        EXPECT_FALSE(folder.temporary());
        EXPECT_EQ(folder.path(), asked.string()) << "absolute, without the trailing separator";
        std::ofstream(asked / "datos.dat") << "kept";
    }
    EXPECT_TRUE(fs::exists(asked / "datos.dat"));
    const qm::HeadlessDataFolder again(asked.string(), "quillmoor-test");
    EXPECT_TRUE(again.ok());
}

TEST(HeadlessDataFolder, WithoutOneAskedForUsesAFreshFolderRemovedAfterwards) {
    std::string path;
    {
        const qm::HeadlessDataFolder one("", "quillmoor-test");
        const qm::HeadlessDataFolder two("", "quillmoor-test");
        ASSERT_TRUE(one.ok() && two.ok());
        EXPECT_TRUE(one.temporary());
        EXPECT_NE(one.path(), two.path());
        EXPECT_TRUE(fs::is_empty(one.path()));
        path = one.path();
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(HeadlessDataFolder, RefusesAPathTakenByAFile) {
    qmtest::TempFolder base;
    const fs::path file = base.path() / "file";
    std::ofstream(file) << "x";
    const qm::HeadlessDataFolder folder(file.string(), "quillmoor-test");
    EXPECT_FALSE(folder.ok());
    EXPECT_NE(folder.error().find(file.string()), std::string::npos) << folder.error();
    EXPECT_TRUE(fs::is_regular_file(file)) << "left as it was";
}

TEST(FixedAppServices, GivesItsFolderWithoutTrailingSeparators) {
    qm::FixedAppServices app("/tmp/data//", "es");
    EXPECT_EQ(app.dataFolder(), "/tmp/data");
    EXPECT_EQ(app.systemLanguage(), "es");
}

}  // namespace
