/*
 * Turns marked-up text into lines of styled runs in two passes. The first cuts the text into
 * tokens and pairs the tags, because whether an opening tag counts as markup depends on a closing
 * tag further on. The second walks the tokens with a stack of styles, writes unpaired tags out as
 * ordinary characters and starts a new line at each line feed. Stripping runs the same parse and
 * keeps just the characters, so it agrees with display on what is markup.
 */
#include "platform/ui/rich_text.h"

#include <charconv>
#include <optional>

namespace qm {
namespace {

enum class TagKind { Size, Bold, Italic, Color };

// size and color carry meaning only for an Open token of that kind. matched stays false until
// tokenize has seen the whole text.
struct Token {
    enum class Type { Text, Open, Close, Newline } type = Type::Text;
    std::string text;  // Text: the characters; Open/Close: the tag as written (shown when unmatched)
    TagKind kind = TagKind::Size;
    int size = 0;
    Color color{};
    bool matched = false;
};

std::optional<Color> parseColor(std::string_view v) {
    // Removes one pair of surrounding double quotes; the length check stops a lone quote from
    // serving as both ends.
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        uint32_t x = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x, 16);
        // from_chars stops quietly at the first character that is no hex digit, so the end pointer
        // is checked too; otherwise 12G456 would pass as 12.
        if (ec != std::errc() || p != v.data() + v.size()) return std::nullopt;
        // Six digits get an opaque alpha, so both forms unpack alike: FF8000 becomes FF8000FF,
        // which is red 1, green 128 / 255, blue 0, alpha 1.
        if (v.size() == 6) x = (x << 8) | 0xFF;
        return Color{((x >> 24) & 0xFF) / 255.0f, ((x >> 16) & 0xFF) / 255.0f, ((x >> 8) & 0xFF) / 255.0f,
                     (x & 0xFF) / 255.0f};
    }
    struct Named {
        std::string_view name;
        Color c;
    };
    static constexpr Named names[] = {
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
    };
    // Names match exactly, in lower case only.
    for (const auto& n : names)
        if (v == n.name) return n.c;
    return std::nullopt;
}

// Reads the tag that starts at text[i] == '<'; fills `tok` and returns its length, or 0 when it is no tag.
size_t readTag(std::string_view text, size_t i, Token& tok) {
    const size_t end = text.find('>', i);
    if (end == std::string_view::npos) return 0;
    // Another '<' before the '>' means this one is a plain character: in "a < b <b>" the first is
    // refused and the scan still finds the real tag later.
    const size_t nextOpen = text.find('<', i + 1);
    if (nextOpen != std::string_view::npos && nextOpen < end) return 0;
    std::string_view body = text.substr(i + 1, end - i - 1);
    // Filled before the tag is known to be valid, so tok is usable only when the returned length
    // is not 0.
    tok.text = std::string(text.substr(i, end - i + 1));
    bool closing = false;
    if (!body.empty() && body[0] == '/') {
        closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    if (const size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
    }
    if (closing) {
        // A closing tag takes no value, so </size=20> is no tag.
        if (!value.empty()) return 0;
        if (name == "size")
            tok.kind = TagKind::Size;
        else if (name == "b")
            tok.kind = TagKind::Bold;
        else if (name == "i")
            tok.kind = TagKind::Italic;
        else if (name == "color")
            tok.kind = TagKind::Color;
        else
            return 0;
        tok.type = Token::Type::Close;
        return end - i + 1;
    }
    if (name == "size") {
        int n = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The whole value must be a positive number: 20px, 0, -5 and a number too large for int
        // all leave the tag as text. Quotes are accepted around colours but not here.
        if (value.empty() || ec != std::errc() || p != value.data() + value.size() || n <= 0) return 0;
        tok.kind = TagKind::Size;
        tok.size = n;
    } else if (name == "b" && value.empty()) {
        tok.kind = TagKind::Bold;
    } else if (name == "i" && value.empty()) {
        tok.kind = TagKind::Italic;
    } else if (name == "color") {
        auto c = parseColor(value);
        if (!c) return 0;
        tok.kind = TagKind::Color;
        tok.color = *c;
    } else {
        return 0;
    }
    tok.type = Token::Type::Open;
    return end - i + 1;
}

std::vector<Token> tokenize(std::string_view text, bool richText) {
    std::vector<Token> out;
    // Joins neighbouring pieces into one Text token, so a refused '<' and the characters after it
    // stay together.
    auto appendText = [&out](std::string_view s) {
        if (out.empty() || out.back().type != Token::Type::Text) out.push_back(Token{});
        out.back().text.append(s);
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            {
                Token nl;
                nl.type = Token::Type::Newline;
                out.push_back(std::move(nl));
            }
            ++i;
        } else if (c == '\r') {
            // Carriage returns are dropped, so a CR LF pair makes one line break.
            ++i;
        } else if (c == '<' && richText) {
            Token tag;
            if (const size_t n = readTag(text, i, tag)) {
                out.push_back(std::move(tag));
                i += n;
            } else {
                // Only the '<' is consumed; what follows is scanned again and may hold a valid
                // tag.
                appendText("<");
                ++i;
            }
        } else {
            // The character at i is none of those searched for, so stop lies beyond i and the loop
            // always advances. With richText false, '<' is left out of the search and passes as
            // text.
            const size_t next = text.find_first_of(richText ? "\n\r<" : "\n\r", i);
            const size_t stop = next == std::string_view::npos ? text.size() : next;
            appendText(text.substr(i, stop - i));
            i = stop;
        }
    }
    // Pair each closing tag with the innermost open tag of its kind; anything left unpaired is plain text.
    std::vector<size_t> open;
    for (size_t k = 0; k < out.size(); ++k) {
        if (out[k].type == Token::Type::Open) {
            open.push_back(k);
        } else if (out[k].type == Token::Type::Close) {
            // Searches from the innermost tag outwards and takes out only the partner, so
            // overlapping tags work: in <b><i></b></i> the </b> pairs past the open <i>, which
            // then still finds its own </i>.
            for (size_t j = open.size(); j-- > 0;) {
                if (out[open[j]].kind == out[k].kind) {
                    out[open[j]].matched = true;
                    out[k].matched = true;
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(j));
                    break;
                }
            }
        }
    }
    return out;
}

// A complete effective style, not just what one tag changed, so the top of the stack is all that
// text needs.
struct Style {
    int size;
    bool bold, italic, hasColor;
    Color color;
};

}  // namespace

std::vector<TextLine> parseRichText(std::string_view text, int baseSize, bool bold, bool italic,
                                    bool richText) {
    // Starts with one line, so empty text yields a single empty line, and a trailing line feed
    // yields an empty last line.
    std::vector<TextLine> lines(1);
    std::vector<Style> stack{{baseSize, bold, italic, false, {}}};
    // Runs parallel to stack without the base entry: kinds[j] is the tag that pushed stack[j + 1].
    // Both must be pushed and erased together.
    std::vector<TagKind> kinds;
    auto addText = [&](const std::string& s) {
        if (s.empty()) return;
        const Style& st = stack.back();
        auto& runs = lines.back().runs;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Text in an unchanged style extends the last run, so a<b></b>b gives one run "ab".
            // Colour values are compared only when a colour is set.
            if (last.size == st.size && last.bold == st.bold && last.italic == st.italic &&
                last.hasColor == st.hasColor && (!st.hasColor || last.color == st.color)) {
                last.text += s;
                return;
            }
        }
        runs.push_back({s, st.size, st.bold, st.italic, st.hasColor, st.hasColor ? st.color : Color{}});
    };
    for (const Token& t : tokenize(text, richText)) {
        switch (t.type) {
            case Token::Type::Text:
                addText(t.text);
                break;
            case Token::Type::Newline:
                // The stack is left alone, so a style opened on one line carries on into the next.
                lines.emplace_back();
                break;
            case Token::Type::Open: {
                if (!t.matched) {
                    addText(t.text);
                    break;
                }
                // Starts from the current top, so a nested tag changes one property and inherits
                // the others.
                Style s = stack.back();
                if (t.kind == TagKind::Size) s.size = t.size;
                if (t.kind == TagKind::Bold) s.bold = true;
                if (t.kind == TagKind::Italic) s.italic = true;
                if (t.kind == TagKind::Color) {
                    s.hasColor = true;
                    s.color = t.color;
                }
                stack.push_back(s);
                kinds.push_back(t.kind);
                break;
            }
            case Token::Type::Close: {
                if (!t.matched) {
                    addText(t.text);
                    break;
                }
                // Close the innermost style of this kind; styles opened inside it stay open over what
                // follows.
                for (size_t j = kinds.size(); j-- > 0;) {
                    if (kinds[j] != t.kind) continue;
                    const Style closed = stack[j + 1];
                    const Style below = stack[j];
                    // Styles opened later copied the closed tag's value and must now fall back to
                    // the one below. With base 14, <size=20><b>x</size>y</b> shows x bold at 20
                    // and y bold at 14. The closed tag is the innermost of its kind, so none of
                    // these styles set that property by a tag of its own.
                    for (size_t k = j + 2; k < stack.size(); ++k) {
                        Style& s = stack[k];
                        if (t.kind == TagKind::Size && s.size == closed.size) s.size = below.size;
                        if (t.kind == TagKind::Bold) s.bold = below.bold;
                        if (t.kind == TagKind::Italic) s.italic = below.italic;
                        if (t.kind == TagKind::Color && s.hasColor && s.color == closed.color) {
                            s.hasColor = below.hasColor;
                            s.color = below.color;
                        }
                    }
                    // Index j + 1 is at least 1, so the base style is never removed and
                    // stack.back() stays valid.
                    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(j + 1));
                    kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(j));
                    break;
                }
                break;
            }
        }
    }
    return lines;
}

std::string stripRichText(std::string_view text) {
    std::string out;
    bool first = true;
    // The size and style passed are arbitrary, since only the runs' characters are used. Unpaired
    // tags survive as text.
    for (const TextLine& line : parseRichText(text, 1, false, false)) {
        if (!first) out += '\n';
        first = false;
        for (const TextRun& r : line.runs) out += r.text;
    }
    return out;
}

}  // namespace qm
