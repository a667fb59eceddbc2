#pragma once
// The rich-text markup of text widgets: <size=N>...</size>, <b>, <i> and <color=#RRGGBB[AA]> (or a colour
// name: white, black, red, green, blue, yellow, orange, purple), nestable. Line feeds split lines. A tag that
// is not well formed (no closing '>', an unknown name, a bad value, a closing tag with nothing open) is kept
// as plain text, as a text editor would show it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec2.h"

namespace qm {

struct TextRun {
    std::string text;  // UTF-8, no line feeds
    int size = 0;      // font size in canvas units
    bool bold = false;
    bool italic = false;
    bool hasColor = false;  // false: the widget's colour
    Color color{};
    bool operator==(const TextRun&) const = default;
};

struct TextLine {
    std::vector<TextRun> runs;  // empty for an empty line
};

// Splits `text` into lines of runs. `baseSize` and the base style apply outside any tag. With `richText`
// false every character is literal.
std::vector<TextLine> parseRichText(std::string_view text, int baseSize, bool bold, bool italic,
                                    bool richText = true);

// The text with the markup removed (what a reader sees), line feeds kept.
std::string stripRichText(std::string_view text);

}  // namespace qm
