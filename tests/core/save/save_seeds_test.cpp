// Replays the fuzz corpus of the save reader (real saves, every layout variant, and any input a fuzzing run
// found worth keeping) under this build's sanitizers, with the fuzz target's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/save/save_codec.h"
#include "core/save/save_policy.h"

TEST(SaveSeeds, EverySeedPassesTheFuzzChecksAndRealSavesAreAccepted) {
    const std::filesystem::path dir =
        std::filesystem::path(QM_TEST_DIR) / ".." / "fuzz" / "seeds" / "save_reader";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        const std::string name = entry.path().filename().string();
        ++seeds;
        const SaveDecodeResult d = decodeSave(bytes);
        if (name.starts_with("formatter-") || name.starts_with("layout-")) {
            EXPECT_TRUE(d.ok()) << name << ": " << describeSaveError(d.error);
        }
        if (!d.ok()) continue;
        const SaveDecodeResult again = decodeSave(encodeSave(d.record, {d.layout}));
        ASSERT_TRUE(again.ok()) << name;
        EXPECT_EQ(again.record, d.record) << name;
        SavedRecord usable = d.record;
        makeUsable(usable);
        EXPECT_TRUE(isUsable(usable)) << name;
    }
    EXPECT_GE(seeds, 20);
}
