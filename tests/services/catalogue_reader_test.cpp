/*
 * Exercises the promotion catalogue reader and the JSON depth counter on hand-written documents
 * and on the packaged catalogue. The helpers set up checks that know five picture names and one
 * video host, and wrap one game's text in an otherwise good document, so that a result can be
 * traced to a single field. The tests cover three degrees of strictness: an unusable picture or
 * video is blanked, a faulty game or group is dropped with a note, and a document with the wrong
 * frame is refused whole.
 */
#include "services/promotion/catalogue_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/json/json_depth.h"
#include "services/promotion/promotion_settings.h"

namespace {

// The transparent comparator std::less<> lets count() take the string_view passed to the picture
// check; with the default comparator that call would not compile.
const std::set<std::string, std::less<>> kPictures = {"PromoMines", "PromoSudoku", "PromoTetravex",
                                                      "PromoLightsOff", "PromoHitori"};

promo::CatalogueChecks checks() {
    promo::CatalogueChecks c =
        promo::catalogueChecks([](std::string_view n) { return kPictures.count(n) > 0; });
    // Only the video hosts are replaced. The store page rules stay as catalogueChecks() made them,
    // so the store rows below are judged by the build's own list.
    c.videos.hosts = {"videos.example.org"};
    return c;
}

// A file that cannot be opened gives an empty string here, not an error. The reader then refuses
// it as "empty", and the first test prints that reason.
std::string packagedText() {
    std::ifstream in(promo::packagedCataloguePath());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A document with our group holding one good game and `game` after it.
std::string withGame(const std::string& game) {
    // `game` is pasted in verbatim, so it must be the text of one JSON value. The good game takes
    // index 0, which puts the tested one at games[1] and makes its note begin "group 0, game 1: ".
    return R"({"gamesPromotion":[{"gameTarget":"com.Tarnweld.Quillmoor","selectionCriteria":"frequency","games":[
        {"title":"Good","androidMarketURL":"https://wiki.gnome.org/Apps/Mines","frequency":50},)" +
           game + "]}]}";
}

// The copy the game ships passes every check with this build's own host lists: real games, each by its
// project's https page, weights that sum to 100.
TEST(CatalogueReader, ThePackagedCopyPassesEveryCheck) {
    const promo::CatalogueReading reading = promo::readCatalogue(packagedText(), checks());
    ASSERT_TRUE(reading.ok) << reading.reason << ": " << reading.message;
    // front() would be undefined on an empty list, but gtest evaluates the streamed part only when
    // the expectation fails, and then there is an entry.
    EXPECT_TRUE(reading.dropped.empty()) << reading.dropped.front();
    const GamePromotion* group = promo::findGroup(reading.catalogue, promo::kOwnPackageName);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->selectionCriteria, "frequency");
    ASSERT_EQ(group->games.size(), 5u);
    int weights = 0;
    for (const GameData& game : group->games) {
        weights += game.frequency;
        EXPECT_EQ(game.storePage.str(), game.androidMarketURL);
        EXPECT_EQ(game.androidMarketURL.rfind("https://wiki.gnome.org/Apps/", 0), 0u);
        EXPECT_FALSE(game.imageURL.empty());
        EXPECT_FALSE(game.title.empty());
    }
    EXPECT_EQ(weights, 100);
    EXPECT_EQ(promo::findGroup(reading.catalogue, "com.tarnweld.quillmoor"), nullptr);  // exact match only
}

TEST(CatalogueReader, FieldsAreFilledByNameWithDefaultsForMissingOnes) {
    const promo::CatalogueReading reading = promo::readCatalogue(
        withGame(R"({"androidMarketURL":"market://details?id=org.gnome.Sudoku","order":-3,"extra":[1,2]})"),
        checks());
    ASSERT_TRUE(reading.ok);
    const GameData& game = reading.catalogue.gamesPromotion[0].games[1];
    EXPECT_EQ(game.title, "");
    EXPECT_EQ(game.order, -3);
    EXPECT_EQ(game.frequency, 0);
    // The address is kept as served while storePage holds the https page derived from it, so the
    // two differ for a market: address.
    EXPECT_EQ(game.androidMarketURL, "market://details?id=org.gnome.Sudoku");
    EXPECT_EQ(game.storePage.str(), "https://play.google.com/store/apps/details?id=org.gnome.Sudoku");
}

// A game that breaks a rule is dropped alone, with a note naming the rule (never the downloaded text).
TEST(CatalogueReader, BadGamesAreDroppedOneByOne) {
    // A store page that passes, so a row built on it can fail only for its second field.
    const std::string store = R"("androidMarketURL":"https://wiki.gnome.org/x")";
    const std::pair<std::string, std::string> rows[] = {
        {R"("just a string")", "not an object"},
        {"{" + store + R"(,"title":7})", "title (type)"},
        {"{" + store + R"(,"title":")" + std::string(65, 'x') + R"("})", "title (length)"},
        {"{" + store + R"(,"title":"bell\u0007"})", "title (bytes)"},
        {"{" + store + R"(,"packageName":"a b"})", "packageName (bytes)"},
        {"{" + store + R"(,"frequency":101})", "frequency (range)"},
        {"{" + store + R"(,"frequency":-1})", "frequency (range)"},
        {"{" + store + R"(,"order":1.5})", "order (type)"},
        {"{" + store + R"(,"order":1099511627776})", "order (range)"},
        {"{" + store + R"(,"order":"1"})", "order (type)"},
        {R"({"androidMarketURL":"http://wiki.gnome.org/x"})", "store page (scheme)"},
        {R"({"androidMarketURL":"https://wiki.gnome.org.evil.example/x"})", "store page (host)"},
        {R"({"androidMarketURL":"https://x@wiki.gnome.org/"})", "store page (userinfo)"},
        {R"({"title":"No store page"})", "store page (empty)"},
        {R"({"androidMarketURL":["https://wiki.gnome.org/x"]})", "androidMarketURL (type)"},
    };
    for (const auto& [game, note] : rows) {
        const promo::CatalogueReading reading = promo::readCatalogue(withGame(game), checks());
        ASSERT_TRUE(reading.ok) << game;
        ASSERT_EQ(reading.catalogue.gamesPromotion[0].games.size(), 1u) << game;
        EXPECT_EQ(reading.catalogue.gamesPromotion[0].games[0].title, "Good");
        ASSERT_EQ(reading.dropped.size(), 1u) << game;
        EXPECT_EQ(reading.dropped[0], "group 0, game 1: " + note) << game;
    }
}

// A picture that is not ours, or a video we would not fetch, is cleared and the game kept.
TEST(CatalogueReader, UnusablePicturesAndVideosAreClearedAndTheGameKept) {
    const std::string store = R"("androidMarketURL":"https://wiki.gnome.org/x")";
    // The capitals in the first row's video host come back in lower case: what is kept is the
    // normalised address, not the served text.
    const std::string rows[][3] = {
        // game, picture kept, video kept
        {"{" + store + R"(,"imageURL":"PromoSudoku","videoURL":"https://VIDEOS.example.org/a.mp4"})",
         "PromoSudoku", "https://videos.example.org/a.mp4"},
        {"{" + store + R"(,"imageURL":"../../etc/passwd"})", "", ""},
        {"{" + store + R"(,"imageURL":"NotOurs"})", "", ""},
        {"{" + store + R"(,"videoURL":"https://evil.example/a.mp4"})", "", ""},
        {"{" + store + R"(,"videoURL":"file:///dev/zero"})", "", ""},
        {"{" + store + R"(,"videoURL":"market://details?id=a.b"})", "", ""},
    };
    for (const auto& row : rows) {
        const promo::CatalogueReading reading = promo::readCatalogue(withGame(row[0]), checks());
        ASSERT_TRUE(reading.ok) << row[0];
        ASSERT_EQ(reading.catalogue.gamesPromotion[0].games.size(), 2u) << row[0];
        const GameData& game = reading.catalogue.gamesPromotion[0].games[1];
        EXPECT_EQ(game.imageURL, row[1]) << row[0];
        EXPECT_EQ(game.videoURL, row[2]) << row[0];
        // A row that loses something has exactly one bad field, so one note is expected; the first
        // row keeps both values and expects none.
        const bool cleared = row[1].empty() && row[2].empty();
        EXPECT_EQ(reading.dropped.size(), cleared ? 1u : 0u) << row[0];
    }
}

TEST(CatalogueReader, BadGroupsAreDroppedOneByOne) {
    // Entries 0 to 2 are broken, each in its own way. Entry 4 is kept because a missing games list
    // counts as empty, unlike the wrongly typed one in entry 2.
    const std::string text = R"({"gamesPromotion":[
        5,
        {"gameTarget":7,"games":[]},
        {"gameTarget":"a","games":{}},
        {"gameTarget":"com.Tarnweld.Quillmoor","games":[{"androidMarketURL":"https://wiki.gnome.org/x"}]},
        {"gameTarget":"b"}]})";
    const promo::CatalogueReading reading = promo::readCatalogue(text, checks());
    ASSERT_TRUE(reading.ok);
    ASSERT_EQ(reading.catalogue.gamesPromotion.size(), 2u);
    EXPECT_EQ(reading.catalogue.gamesPromotion[0].games.size(), 1u);
    EXPECT_EQ(reading.catalogue.gamesPromotion[0].selectionCriteria, "");  // missing: picked in turn
    EXPECT_TRUE(reading.catalogue.gamesPromotion[1].games.empty());
    // Notes number the groups by their place in the document, not in the result: the kept entries
    // 3 and 4 end up at 0 and 1.
    const std::vector<std::string> notes = {"group 0: not an object", "group 1: gameTarget (type)",
                                            "group 2: games (type)"};
    EXPECT_EQ(reading.dropped, notes);
}

// A document whose frame is wrong, or that is too big or too deep to look at, is refused whole.
TEST(CatalogueReader, DocumentsOfTheWrongFrameAreRefused) {
    // Too many groups, or too many games in one group, refuse the document instead of being cut to
    // the allowed number.
    std::string manyGroups = R"({"gamesPromotion":[)";
    for (int i = 0; i < 17; ++i) manyGroups += std::string(i ? "," : "") + "{}";
    manyGroups += "]}";
    std::string manyGames = R"({"gamesPromotion":[{"games":[)";
    for (int i = 0; i < 51; ++i) manyGames += std::string(i ? "," : "") + "{}";
    manyGames += "]}]}";
    // The frame adds three levels (object, array, object), so 14 more arrays make 17 and 13 make
    // 16.
    const std::string deep =
        R"({"gamesPromotion":[{"x":)" + std::string(14, '[') + std::string(14, ']') + "}]}";
    const std::string deepest =
        R"({"gamesPromotion":[{"x":)" + std::string(13, '[') + std::string(13, ']') + "}]}";
    // Blank text counts as empty, and 300 KiB of spaces is refused for size although a small valid
    // object follows. Trailing text, comments and a byte that is not UTF-8 are "json"; readable
    // JSON of the wrong shape is "structure".
    const std::pair<std::string, std::string> rows[] = {
        {"", "empty"},
        {" \n\t", "empty"},
        {std::string(300 * 1024, ' ') + "{}", "size"},
        {deep, "depth"},
        {"{", "json"},
        {R"({"gamesPromotion":[]} trailing)", "json"},
        {R"({"gamesPromotion":[] /* note */})", "json"},
        {"{\"gamesPromotion\":[{\"gameTarget\":\"\xff\"}]}", "json"},
        {"[1]", "structure"},
        {"{}", "structure"},
        {R"({"gamesPromotion":{}})", "structure"},
        {R"({"gamesPromotion":null})", "structure"},
        {manyGroups, "structure"},
        {manyGames, "structure"},
    };
    for (const auto& [text, reason] : rows) {
        const promo::CatalogueReading reading = promo::readCatalogue(text, checks());
        EXPECT_FALSE(reading.ok) << text.substr(0, 60);
        EXPECT_EQ(reading.reason, reason) << text.substr(0, 60);
        EXPECT_FALSE(reading.message.empty());
        EXPECT_TRUE(reading.catalogue.gamesPromotion.empty());
    }
    EXPECT_TRUE(promo::readCatalogue(deepest, checks()).ok);  // 16 levels: the deepest allowed
}

TEST(JsonDepth, CountsOnlyBracketsOutsideStrings) {
    EXPECT_TRUE(qm::jsonDepthWithin("[[[]]]", 3));
    EXPECT_FALSE(qm::jsonDepthWithin("[[[[]]]]", 3));
    // Objects and arrays count alike: two objects around two arrays make four.
    EXPECT_FALSE(qm::jsonDepthWithin("{\"a\":{\"b\":[[]]}}", 3));
    // Only the outer array and the object count, which makes two. The escaped quote must not end
    // the second string, and the escaped backslash must not hide the quote that ends the third.
    EXPECT_TRUE(qm::jsonDepthWithin(R"(["[[[[", "\"[[[[", "\\", {"k[[": "]]"}])", 2));
    EXPECT_FALSE(qm::jsonDepthWithin(R"(["\\"[[[])", 2));  // the string ends after the escaped backslash
    // Closing brackets without an opening one do not fail the check; it measures depth, not
    // whether the text is well formed.
    EXPECT_TRUE(qm::jsonDepthWithin("]]]][", 1));
    EXPECT_TRUE(qm::jsonDepthWithin("", 0));
}

}  // namespace
