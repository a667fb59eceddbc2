/*
 * Holds the JSON form of a saved record to a strict contract: a full text that is read and printed
 * again comes back identical, and the refused texts each give an error message. A missing, unknown
 * or out-of-range member is refused rather than defaulted, skipped or clamped. Both tests start
 * from the same valid text, which the second one edits.
 */
#include "core/save/save_json.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Has no spaces and keeps the members in printing order, because the printed result is compared
// with it character by character.
constexpr const char* kFull =
    R"({"muteMusic":true,"muteSfx":false,"spinTickets":2147483647,"bombasDeColor":-2147483648,"bombasEnCruz":0,)"
    R"("toquesMagicos":1,"toquesHelados":2,"adCoins":3,"levels":[{"numWorld":1,"numLevel":2,"status":3},null],)"
    R"("nextPromo":4,"guideCompleted":true,"gamesPlayed":5})";

TEST(SaveJson, PrintsAndReadsTheMembersAsStored) {
    SavedRecord r;
    std::string error;
    ASSERT_TRUE(savedRecordFromJson(kFull, r, error)) << error;
    EXPECT_EQ(r.spinTickets, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(r.bombasDeColor, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(*r.levels, (std::vector<std::optional<SavedLevel>>{SavedLevel{1, 2, 3}, std::nullopt}));
    EXPECT_EQ(savedRecordToJson(r), kFull) << "members in file order, values untouched";

    SavedRecord nullList;
    // A null list is a state of its own and must not come back as an empty one.
    nullList.levels.reset();
    SavedRecord back;
    ASSERT_TRUE(savedRecordFromJson(savedRecordToJson(nullList, 2), back, error));
    EXPECT_EQ(back, nullList);
}

TEST(SaveJson, RefusesAnythingThatIsNotExactlyASavedRecord) {
    // The text to replace must occur in kFull, or find() returns npos and replace() throws. Only
    // the first match changes.
    auto replaced = [](std::string what, std::string with) {
        std::string s = kFull;
        s.replace(s.find(what), what.size(), with);
        return s;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The two range cases miss by just one: 2147483647 and -2147483648 are accepted in kFull,
    // 2147483648 and -2147483649 are not.
    const std::pair<std::string, std::string> cases[] = {
        {"not JSON", "{\"muteMusic\":"},
        {"not an object", "[1,2]"},
        {"a member missing", replaced(R"("nextPromo":4,)", "")},
        {"an unknown member", replaced(R"("nextPromo":4,)", R"("nextPromo":4,"coins":1,)")},
        {"a bool as a number", replaced(R"("muteMusic":true)", R"("muteMusic":1)")},
        {"a number as a string", replaced(R"("adCoins":3)", R"("adCoins":"3")")},
        {"a fraction", replaced(R"("adCoins":3)", R"("adCoins":3.5)")},
        {"past 32 bits", replaced(R"("adCoins":3)", R"("adCoins":2147483648)")},
        {"below 32 bits", replaced(R"("adCoins":3)", R"("adCoins":-2147483649)")},
        {"levels an object", replaced(R"([{"numWorld":1,"numLevel":2,"status":3},null])", "{}")},
        {"a level without status", replaced(R"(,"status":3)", "")},
        {"a level with more", replaced(R"("status":3)", R"("status":3,"stars":3)")},
        {"a level a number", replaced(R"(null])", "7]")},
        {"nested past any save", deep},
    };
    for (const auto& [name, text] : cases) {
        SavedRecord r;
        std::string error;
        EXPECT_FALSE(savedRecordFromJson(text, r, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

}  // namespace
