/*
 * Checks the level catalogue in three stages. The shipped JSON file must load and keep design
 * rules that span whole worlds; copies of it spoiled in one place must be refused with a message
 * naming that place; and the loaded entries must build into Level objects that point at templates
 * made in a test engine. Loading and building are separate steps, each reporting failure through
 * an error text. The shipped file is the base of these tests, so an edit to its levels can also
 * change what a spoiled case relies on, such as the goals a level starts with.
 */
#include "content/levels/level_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/level/level_terms.h"
#include "support/engine_fixture.h"

namespace {

using nlohmann::json;

// Reads the file as plain JSON, past the catalogue's own loader, so that the cases can alter the
// document before the parser sees it. A file that cannot be opened leaves the text empty, and
// json::parse then throws.
json shippedFile() {
    std::ifstream in(levels::defaultCataloguePath());
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

// The shipped catalogue must load and describe a fair progression: the checks a designer would make by eye.
TEST(LevelCatalogue, ShippedFileLoadsInPlayOrderWithAGentleFirstWorld) {
    levels::CatalogueLoad load = levels::loadCatalogueFile(levels::defaultCataloguePath());
    // This has to stop the test, because the next line dereferences the loaded catalogue.
    ASSERT_TRUE(load) << load.error;
    const levels::Catalogue& cat = *load.catalogue;
    ASSERT_GE(cat.worldCount, 1);
    // The size is settled before the indexing below: the loop over world 1 reads a full world of
    // entries without checking bounds.
    ASSERT_EQ(cat.levels.size(), static_cast<size_t>(cat.worldCount * kLevelsPerWorld));
    for (size_t i = 0; i < cat.levels.size(); ++i) {
        // The levels lie in one flat list, world after world, with both numbers counted from 1.
        // With 30 levels a world, index 36 gives 36 / 30 + 1 = 2 and 36 % 30 + 1 = 7, so it must
        // be world 2 level 7.
        EXPECT_EQ(cat.levels[i].numWorld, static_cast<int>(i / kLevelsPerWorld) + 1);
        EXPECT_EQ(cat.levels[i].numLevel, static_cast<int>(i % kLevelsPerWorld) + 1);
    }

    // World 1: three columns at first; each new tile kind (and the spiders) arrives in a level of its own.
    std::vector<std::string> known;
    // Like the list of known tiles, this is carried from level to level, so a novelty counts only
    // in the first level that brings it.
    bool spidersSeen = false;
    for (int i = 0; i < kLevelsPerWorld; ++i) {
        const levels::LevelEntry& e = cat.levels[i];
        if (i < 10) {
            EXPECT_EQ(e.numColumns, 3) << "level " << e.numLevel;
        }
        // The first level fills the list of known kinds but is not judged, since a game has to
        // start with several tiles at once. From the second level on the sum may be 0 or 1: one
        // new tile together with the first spiders makes 2 and fails.
        int newKinds = 0;
        for (const std::string& t : e.tilesPrefabs)
            if (std::find(known.begin(), known.end(), t) == known.end()) {
                known.push_back(t);
                ++newKinds;
            }
        // Must be worked out before the next line updates the flag; the other way round, the level
        // that brings the spiders would already count them as seen.
        const bool newSpiders = e.spiderProb > 0 && !spidersSeen;
        spidersSeen = spidersSeen || e.spiderProb > 0;
        if (i > 0) {
            EXPECT_LE(newKinds + (newSpiders ? 1 : 0), 1)
                << "level " << e.numLevel << " brings two novelties";
        }
    }
    EXPECT_FALSE(spidersSeen) << "spiders come with world 3, whose guide page explains them";
}

// Past world 1 the worlds build on each other: each one rises faster on average than the one before, and
// each ends on its final, the longest countdown of the world with three goals.
TEST(LevelCatalogue, LaterWorldsRiseFasterAndEndOnALongFinal) {
    levels::CatalogueLoad load = levels::loadCatalogueFile(levels::defaultCataloguePath());
    ASSERT_TRUE(load) << load.error;
    const levels::Catalogue& cat = *load.catalogue;
    ASSERT_EQ(cat.worldCount, 4);
    // Starts below any average expected of the first world, so that world 1 goes through the same
    // comparison as the others. It needs an average above -1 to pass.
    float previousSpeed = -1.0f;
    for (int w = 0; w < cat.worldCount; ++w) {
        float speed = 0.0f, longestRegular = 0.0f;
        for (int i = 0; i < kLevelsPerWorld; ++i) {
            const levels::LevelEntry& e = cat.levels[w * kLevelsPerWorld + i];
            // Adding each level's share sums up to the world's mean speed factor. Single levels
            // may therefore dip below the previous world, as long as the average climbs.
            speed += e.speedFactor / kLevelsPerWorld;
            if (i + 1 < kLevelsPerWorld) longestRegular = std::max(longestRegular, e.timerMax);
        }
        // The final is the last entry of the world's stretch: for the second world, w is 1 and the
        // index is 1 * 30 + 30 - 1 = 59. It was kept out of longestRegular above, because a
        // maximum that included it could never be smaller than its own timer.
        const levels::LevelEntry& final = cat.levels[w * kLevelsPerWorld + kLevelsPerWorld - 1];
        EXPECT_GT(speed, previousSpeed) << "world " << w + 1;
        EXPECT_GT(final.timerMax, longestRegular) << "world " << w + 1;
        EXPECT_EQ(final.goals.size(), 3u) << "world " << w + 1;
        previousSpeed = speed;
    }
}

// One mutation of the shipped file per case, and the part of the message that must name the place and field.
TEST(LevelCatalogue, BadFilesStopWithTheLevelAndFieldNamed) {
    // The message is searched for as a part of the error, so a case may stop early where the rest
    // of the wording does not matter. It must hold enough to tell the place and field apart from
    // those of another refusal.
    struct Case {
        const char* what;
        std::function<void(json&)> mutate;
        const char* message;
    };
    // Both helpers take numbers counted from 1, as the messages do, and return references into the
    // document, so that assigning or erasing through them changes the copy under test. The first
    // reaches world 1 only; the second takes the world too.
    auto lvl = [](json& doc, int n) -> json& { return doc["worlds"][0]["levels"][n - 1]; };
    auto at = [](json& doc, int w, int n) -> json& { return doc["worlds"][w - 1]["levels"][n - 1]; };
    const Case cases[] = {
        {"missing timer", [&](json& d) { lvl(d, 7).erase("timerMax"); },
         "world 1 level 7: field 'timerMax' missing"},
        {"zero timer", [&](json& d) { lvl(d, 3)["timerMax"] = 0; },
         "world 1 level 3: field 'timerMax' is 0; it must be from 1 to 3600 seconds"},
        {"gap in levels", [&](json& d) { lvl(d, 12)["numLevel"] = 13; },
         "world 1 level 12: field 'numLevel' is 13"},
        {"unknown tile", [&](json& d) { lvl(d, 5)["tilesPrefabs"][1] = "Pink"; },
         "world 1 level 5: field 'tilesPrefabs[1]' 'Pink' is no tile template"},
        {"tile twice", [&](json& d) { lvl(d, 5)["tilesPrefabs"][1] = lvl(d, 5)["tilesPrefabs"][0]; },
         "world 1 level 5: field 'tilesPrefabs[1]'"},
        {"five columns", [&](json& d) { lvl(d, 2)["numColumns"] = 5; },
         "world 1 level 2: field 'numColumns' is 5; it must be from 3 to 4 columns"},
        {"two columns", [&](json& d) { at(d, 4, 1)["numColumns"] = 2; },
         "world 4 level 1: field 'numColumns' is 2; it must be from 3 to 4"},
        {"negative timer", [&](json& d) { at(d, 3, 8)["timerMax"] = -45; },
         "world 3 level 8: field 'timerMax' is -45; it must be from 1"},
        {"ice goal where no ice comes", [&](json& d) { at(d, 2, 1)["goals"][1]["prefab"] = "Ice"; },
         "world 2 level 1: field 'goals[1].prefab' 'Ice' is not among the level's tilesPrefabs"},
        {"spiders taken from a spider goal",
         [&](json& d) {
             // All three spider fields go, and the goal that asks for spiders stays. The expected
             // message blames the goal, which shows that a level may leave these fields out as
             // long as nothing in it needs spiders.
             for (const char* f : {"spiderProb", "spiderTimeInterval", "multiSpider"}) at(d, 3, 1).erase(f);
         },
         "world 3 level 1: field 'goals[0].prefab' asks for spiders in a level without spiders"},
        {"text for a number", [&](json& d) { lvl(d, 2)["speedFactor"] = "fast"; },
         "world 1 level 2: field 'speedFactor' must be a number, found a text"},
        {"goal kind not dealt", [&](json& d) { lvl(d, 1)["goals"][0]["prefab"] = "Orange"; },
         "world 1 level 1: field 'goals[0].prefab' 'Orange' is not among the level's tilesPrefabs"},
        {"spider goal without spiders", [&](json& d) { lvl(d, 1)["goals"][0]["prefab"] = "Spider"; },
         "world 1 level 1: field 'goals[0].prefab' asks for spiders"},
        {"empty goal", [&](json& d) { lvl(d, 1)["goals"][0]["numTaps"] = 0; },
         "world 1 level 1: field 'goals[0].numTaps' is 0; it must be from 1 to 10000"},
        // Numbers a float cannot hold, or an int: never let through as infinity or a wrapped count.
        {"timer beyond a float", [&](json& d) { lvl(d, 6)["timerMax"] = 1e39; },
         "world 1 level 6: field 'timerMax' is 1e+39; it must be from 1 to 3600 seconds"},
        {"time to add beyond a float", [&](json& d) { at(d, 2, 9)["timeToAdd"] = -1e39; },
         "world 2 level 9: field 'timeToAdd' is -1e+39"},
        {"an hour and more to add", [&](json& d) { at(d, 2, 9)["timeToAdd"] = 601; },
         "world 2 level 9: field 'timeToAdd' is 601; it must be from 0 to 600 seconds"},
        {"speed beyond reason", [&](json& d) { lvl(d, 8)["speedFactor"] = 1e39; },
         "world 1 level 8: field 'speedFactor' is 1e+39; it must be from -10 to 10"},
        {"spider interval beyond a float", [&](json& d) { at(d, 3, 1)["spiderTimeInterval"] = 1e39; },
         "world 3 level 1: field 'spiderTimeInterval' is 1e+39"},
        {"goal count beyond an int", [&](json& d) { lvl(d, 1)["goals"][0]["numTaps"] = 4294967305ULL; },
         "world 1 level 1: field 'goals[0].numTaps' does not fit a whole number of the game (4294967305)"},
        {"goal count beyond 64 bits",
         [&](json& d) { lvl(d, 1)["goals"][0]["numTaps"] = 18446744073709551615ULL; },
         "world 1 level 1: field 'goals[0].numTaps' does not fit"},
        {"too many taps", [&](json& d) { lvl(d, 1)["goals"][0]["numTaps"] = 10001; },
         "world 1 level 1: field 'goals[0].numTaps' is 10001"},
        {"columns beyond an int", [&](json& d) { lvl(d, 2)["numColumns"] = -4294967293LL; },
         "world 1 level 2: field 'numColumns' does not fit"},
        {"probability beyond an int", [&](json& d) { at(d, 3, 1)["spiderProb"] = 4294967346LL; },
         "world 3 level 1: field 'spiderProb' does not fit"},
        {"no goals", [&](json& d) { lvl(d, 4)["goals"] = json::array(); },
         "world 1 level 4: field 'goals' must be a non-empty"},
        {"four goals",
         [&](json& d) {
             // Four goals are added to whatever the level has, so the list ends up with at least
             // four and the case does not depend on the shipped number of goals.
             json& g = lvl(d, 29)["goals"];
             for (const char* k : {"Red", "Yellow", "Green", "Blue"})
                 g.push_back({{"prefab", k}, {"numTaps", 3}});
         },
         "world 1 level 29: field 'goals' holds"},
        {"spiders without interval",
         [&](json& d) {
             // World 1 has no spiders in the shipped file, so the case first turns them on. The
             // interval of 0 is then refused because the probability is above 0.
             lvl(d, 4)["spiderProb"] = 30;
             lvl(d, 4)["spiderTimeInterval"] = 0;
         },
         "world 1 level 4: field 'spiderTimeInterval' must be above 0"},
        {"probability over 100", [&](json& d) { lvl(d, 4)["spiderProb"] = 101; },
         "world 1 level 4: field 'spiderProb'"},
        {"typo in a field", [&](json& d) { lvl(d, 9)["timerMx"] = 60; },
         "world 1 level 9: field 'timerMx' is not a known field"},
        {"29 levels", [&](json& d) { d["worlds"][0]["levels"].erase(29); },
         "world 1: field 'levels' holds 29 levels"},
        {"worlds from 2", [&](json& d) { d["worlds"][0]["numWorld"] = 2; }, "world 1: field 'numWorld' is 2"},
        {"no worlds", [&](json& d) { d["worlds"] = json::array(); },
         "the file: field 'worlds' must be a non-empty list"},
    };
    // Parsed once and copied for each case, so that one mutation never carries over into the next.
    const json shipped = shippedFile();
    for (const Case& c : cases) {
        json doc = shipped;
        c.mutate(doc);
        levels::CatalogueLoad load = levels::parseCatalogue(doc.dump());
        EXPECT_FALSE(load) << c.what;
        EXPECT_NE(load.error.find(std::string("levels.json: ") + c.message), std::string::npos)
            << c.what << ": got \"" << load.error << "\"";
    }
    // A key given twice in one object (JSON readers keep the last one without a word) is refused where it is.
    const std::string text = shipped.dump();
    // A repeated key cannot be made through the json type, which holds a key once per object, so
    // these cases edit the dumped text instead.
    struct Repeat {
        std::string what, key, message;
    };
    const Repeat repeats[] = {
        {"a level's timer", "\"timerMax\":", "world 1 level 1: field 'timerMax' is given twice"},
        {"a goal's count", "\"numTaps\":", "world 1 level 1: field 'goals[0].numTaps' is given twice"},
        {"a world's number", "\"numWorld\":", "world 1: field 'numWorld' is given twice"},
        {"the worlds", "\"worlds\":", "the file: field 'worlds' is given twice"},
    };
    for (const Repeat& r : repeats) {
        std::string doubled = text;
        // The compact dump puts no space between key and colon, which is why the searched keys
        // include the colon. The first hit is the one used, hence the messages name world 1, level
        // 1 or goal 0. For the timer the text becomes "timerMax":60,"timerMax": followed by the
        // old value.
        const std::size_t at = doubled.find(r.key);
        ASSERT_NE(at, std::string::npos) << r.what;
        // The same key once more before the first, with a value of the same kind.
        doubled.insert(at, r.key + (r.key == "\"worlds\":" ? std::string("[]") : std::string("60")) + ",");
        const levels::CatalogueLoad load = levels::parseCatalogue(doubled);
        EXPECT_FALSE(load) << r.what;
        // Compared whole, unlike the cases above: a repeated key must be the entire complaint,
        // with nothing added by the later field checks.
        EXPECT_EQ(load.error, "levels.json: " + r.message) << r.what;
    }
    // The same key in two different objects is no repeat.
    EXPECT_TRUE(levels::parseCatalogue(text)) << levels::parseCatalogue(text).error;

    // JSON that breaks off in the middle must come back as an error text, not as an exception from
    // the JSON library. The second argument is the name the message starts with.
    levels::CatalogueLoad broken = levels::parseCatalogue("{\"worlds\": [", "levels.json");
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.error.find("levels.json: not valid JSON"), std::string::npos) << broken.error;
    // A file that cannot be read is reported in the same way, as a load that tests false.
    EXPECT_FALSE(levels::loadCatalogueFile("/nonexistent/levels.json"));
}

// Gives the build step an engine with one bare template for each tile name and one for the spider.
// Tests may take a template out of the map to see it missed.
class LevelBuild : public qmtest::EngineTest {
  protected:
    LevelBuild() {
        // The names come from the catalogue's own list, so a tile kind added there gets its
        // template here without a change. The spider is not a tile and is added by hand.
        for (const std::string& n : levels::tileTemplateNames()) templates[n] = &engine->createTemplate(n);
        templates["Spider"] = &engine->createTemplate("Spider");
    }
    // Supplies the two lookups the build needs: a template by name, null when there is none, and
    // the template's own speed, here the same for all. The first lambda reads the map when it is
    // called, so it must not outlive the fixture; the second copies baseSpeed, since the parameter
    // is gone by then.
    levels::TemplateSource source(float baseSpeed) {
        return {[this](std::string_view n) -> const qm::GameObject* {
                    // The map is keyed by std::string and has no lookup by string_view, so the
                    // name is copied for the search.
                    auto it = templates.find(std::string(n));
                    return it == templates.end() ? nullptr : it->second;
                },
                [baseSpeed](const qm::GameObject&) { return baseSpeed; }};
    }
    // Plain pointers to objects created by the engine; erasing an entry hides the template from
    // the lookup and does not destroy it.
    std::map<std::string, qm::GameObject*> templates;
};

TEST_F(LevelBuild, EntriesBecomeLevelsHoldingTheTemplates) {
    levels::CatalogueLoad load = levels::loadCatalogueFile(levels::defaultCataloguePath());
    ASSERT_TRUE(load) << load.error;
    std::vector<Level> out;
    std::string error;
    ASSERT_TRUE(levels::buildLevels(*load.catalogue, source(1.0f), out, error)) << error;
    ASSERT_EQ(out.size(), load.catalogue->levels.size());
    const levels::LevelEntry& e = load.catalogue->levels[0];
    EXPECT_EQ(out[0].status(), -1);
    EXPECT_EQ(out[0].timerMax, e.timerMax);
    ASSERT_EQ(out[0].tilesPrefabs.size(), e.tilesPrefabs.size());
    // Compares addresses: the level must refer to the very template the source handed out, not to
    // a copy of it.
    EXPECT_EQ(out[0].tilesPrefabs[0].get(), templates[e.tilesPrefabs[0]]);
    EXPECT_EQ(out[0].goals[0].prefab.get(), templates[e.goals[0].prefab]);
    EXPECT_EQ(out[0].goals[0].numTaps, e.goals[0].numTaps);

    // A level speed that stops the tiles (template speed + level speed not above 0) is refused by name.
    levels::Catalogue slow = *load.catalogue;
    // Index 6 is world 1 level 7. The template speed 1 plus -1 gives 0, which is just not above 0.
    // The value lies inside the -10 to 10 that the parser accepts, so it takes the build, which
    // knows the template speed, to refuse it.
    slow.levels[6].speedFactor = -1.0f;
    EXPECT_FALSE(levels::buildLevels(slow, source(1.0f), out, error));
    EXPECT_NE(error.find("world 1 level 7: field 'speedFactor'"), std::string::npos) << error;
    // The list still held the levels of the first build, so this shows that a failed build leaves
    // no old or half-built levels behind.
    EXPECT_TRUE(out.empty());

    // Uses the untouched catalogue again, so the missing template is the only thing wrong and the
    // speed error cannot hide it.
    templates.erase("Red");
    EXPECT_FALSE(levels::buildLevels(*load.catalogue, source(1.0f), out, error));
    EXPECT_NE(error.find("'Red' has no template"), std::string::npos) << error;
}

}  // namespace
