/*
 * Checks that makeUsable() repairs a record in place until isUsable() accepts it, returns a list
 * of its repairs and leaves a good record untouched.
 */
#include "core/save/save_policy.h"

#include <gtest/gtest.h>

TEST(SavePolicy, MendsWhatTheGameCannotUseAndKeepsTheRest) {
    SavedRecord r;
    r.spinTickets = -1;
    r.bombasDeColor = -2;
    r.bombasEnCruz = -3;
    r.toquesMagicos = -4;
    r.toquesHelados = -5;
    r.adCoins = -6;
    r.nextPromo = -7;
    r.gamesPlayed = -8;
    r.levels->push_back(SavedLevel{1, 1, -2});
    r.levels->push_back(SavedLevel{1, 2, 4});
    r.levels->push_back(SavedLevel{1, 3, -1});
    r.levels->push_back(SavedLevel{1, 4, 3});
    EXPECT_FALSE(isUsable(r));
    // Eight negative numbers give eight entries, and the two levels dropped for status -2 and 4
    // share the ninth.
    EXPECT_EQ(makeUsable(r).size(), 9u);
    EXPECT_TRUE(isUsable(r));
    EXPECT_EQ(r.spinTickets + r.bombasDeColor + r.bombasEnCruz + r.toquesMagicos + r.toquesHelados +
                  r.adCoins + r.nextPromo + r.gamesPlayed,
              0);
    EXPECT_EQ(*r.levels, (std::vector<std::optional<SavedLevel>>{SavedLevel{1, 3, -1}, SavedLevel{1, 4, 3}}));

    SavedRecord nullList;
    nullList.levels.reset();
    EXPECT_EQ(makeUsable(nullList).size(), 1u);
    // The null list becomes an empty list that is present, which std::in_place builds here.
    EXPECT_EQ(nullList.levels, std::optional<std::vector<std::optional<SavedLevel>>>(std::in_place));

    SavedRecord fine;
    fine.levels->push_back(SavedLevel{2, 30, 3});
    const SavedRecord before = fine;
    EXPECT_TRUE(makeUsable(fine).empty());
    EXPECT_EQ(fine, before);
}
