/*
 * Checks how marked-up text is split into lines of runs, each run with its own size, style and
 * colour. Size cases go through a table and are compared by shape(), while bold, italic and colour
 * are read from the runs directly.
 */
#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

using qm::parseRichText;
using qm::TextRun;

namespace {

// Keeps only text and size, so style or colour errors don't show here; a line without runs stays
// as an empty entry.
std::vector<std::vector<std::pair<std::string, int>>> shape(const std::vector<qm::TextLine>& lines) {
    std::vector<std::vector<std::pair<std::string, int>>> out;
    for (const auto& l : lines) {
        out.emplace_back();
        for (const TextRun& r : l.runs) out.back().emplace_back(r.text, r.size);
    }
    return out;
}

using Shape = std::vector<std::vector<std::pair<std::string, int>>>;

TEST(RichText, SizeTagsSplitRunsAndLineFeedsSplitLines) {
    struct Case {
        const char* text;
        Shape expected;
    };
    // The base size is 80, and a closing tag returns to the enclosing size: nested 40 and 20 give
    // 80, 40, 20, 40, 80.
    const Case cases[] = {
        // The level indicator: a caption, a line feed, then the level and world numbers in a size tag.
        {"Level\n<size=250>12-2</size>", {{{"Level", 80}}, {{"12-2", 250}}}},
        {"a<size=40>b<size=20>c</size>d</size>e", {{{"a", 80}, {"b", 40}, {"c", 20}, {"d", 40}, {"e", 80}}}},
        {"<size=100>two\nlines</size>", {{{"two", 100}}, {{"lines", 100}}}},
        {"\n", {{}, {}}},
        // Not tags: shown as written.
        {"<size=abc>x</size>", {{{"<size=abc>x</size>", 80}}}},
        {"<size=50>unclosed", {{{"<size=50>unclosed", 80}}}},
        {"stray</size> 3 < 4", {{{"stray</size> 3 < 4", 80}}}},
        {"<size=-5>x</size>", {{{"<size=-5>x</size>", 80}}}},
        {"<blink>x</blink>", {{{"<blink>x</blink>", 80}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shape(parseRichText(c.text, 80, false, false)), c.expected);
    }
}

TEST(RichText, StylesAndColoursNestAndPlainModeIsLiteral) {
    const auto lines = parseRichText("<b>bold <color=#FF0000>red</color></b> <i>it</i>", 30, false, false);
    ASSERT_EQ(lines.size(), 1u);
    const auto& runs = lines[0].runs;
    // The runs are "bold ", "red", the lone space between the tags, and "it"; stopping here on a
    // mismatch protects the indexing below.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FALSE(runs[0].hasColor);
    EXPECT_TRUE(runs[1].bold && runs[1].hasColor);
    EXPECT_EQ(runs[1].color, (qm::Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_FALSE(runs[2].bold);
    EXPECT_TRUE(runs[3].italic);

    // With the last argument false the tag stays in the text and the size remains 12, not 9.
    EXPECT_EQ(shape(parseRichText("<size=9>x</size>", 12, false, false, false)),
              (Shape{{{"<size=9>x</size>", 12}}}));
    EXPECT_EQ(qm::stripRichText("Level\n<size=250>1-1</size>"), "Level\n1-1");
}

}  // namespace
