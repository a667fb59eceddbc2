// Whatever is new in a level is taught there: each thing first comes at a level whose guide page or
// first-meeting card explains it, in the catalogue as authored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/guide/first_meetings.h"
#include "content/levels/catalogue_install.h"
#include "core/level/level_controller.h"
#include "platform/object/game_object.h"
#include "support/engine_fixture.h"

namespace {

class FirstAppearances : public qmtest::EngineTest {};

bool hasKind(const Level& l, const std::string& kind) {
    return std::any_of(l.tilesPrefabs.begin(), l.tilesPrefabs.end(),
                       [&](const auto& t) { return t.get() && t->name == kind; });
}

TEST_F(FirstAppearances, EachThingFirstComesWhereTheGuideTeachesIt) {
    std::string error;
    LevelController* c = levels::ensureCatalogue(*engine, error);
    ASSERT_TRUE(c) << error;
    struct Thing {
        const char* what;
        bool (*in)(const Level&);
        int world, level;  // where the guide teaches it
    };
    const Thing things[] = {
        // The world 2 page: four columns.
        {"four columns", [](const Level& l) { return l.numColumns >= 4; }, 2, 1},
        // The world 3 page: spiders and their webs.
        {"spiders", [](const Level& l) { return l.spiderProb > 0; }, 3, 1},
        // The world 4 page: six kinds of tile.
        {"a sixth kind", [](const Level& l) { return hasKind(l, "Orange"); }, 4, 1},
        // The first-meeting cards.
        {"boxes", [](const Level& l) { return hasKind(l, "Box"); }, 1, 9},
        {"cookies", [](const Level& l) { return hasKind(l, "Cookie"); }, 1, 12},
        {"ice", [](const Level& l) { return hasKind(l, "Ice"); }, 1, 16},
    };
    for (const Thing& t : things) {
        const auto first = std::find_if(c->levels.begin(), c->levels.end(), t.in);
        ASSERT_NE(first, c->levels.end()) << t.what << " never come";
        EXPECT_EQ(std::to_string(first->numWorld) + "-" + std::to_string(first->numLevel),
                  std::to_string(t.world) + "-" + std::to_string(t.level))
            << t.what << " first come elsewhere than where they are taught";
    }
    for (const char* key : {"Boxes", "Cookies", "Ice"})
        EXPECT_TRUE(std::any_of(guide::firstMeetings().begin(), guide::firstMeetings().end(),
                                [key](const guide::FirstMeeting& m) { return m.key == key; }))
            << key;
    EXPECT_EQ(guide::firstMeetingAt(1, 9)->key, "Boxes");
    EXPECT_EQ(guide::firstMeetingAt(1, 12)->key, "Cookies");
    EXPECT_EQ(guide::firstMeetingAt(1, 16)->key, "Ice");
}

}  // namespace
