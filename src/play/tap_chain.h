#pragma once
// The rules of the tap chain, apart from the scene: the kinds of tile, what a tap on a tile does to the chain
// of tiles already tapped, and what each kind does when tapped and cleared. A tile's kind is set once, when
// its template is made from the kind's name; copies carry it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tapchain {

// The kinds in the order of the burst templates (GameController::particlesTiles); spiders count for goals
// but burst on their own; None is whatever is no tile (it counts for no goal and bursts nothing).
enum class TileKind : uint8_t { Red, Yellow, Green, Blue, Purple, Orange, Box, Cookie, Ice, Spider, None };

// The kind names: the tile templates are named by them, the level data refers to them.
inline constexpr std::array<std::string_view, 9> kKindWords = {"Red",    "Yellow", "Green",  "Blue", "Purple",
                                                               "Orange", "Box",    "Cookie", "Ice"};
inline constexpr size_t kIceWord = 8;
inline constexpr std::string_view kSpiderWord = "Spider";

// The kind a name stands for (exact, case-sensitive), or None.
constexpr TileKind kindNamed(std::string_view name) {
    for (size_t i = 0; i < kKindWords.size(); ++i)
        if (kKindWords[i] == name) return static_cast<TileKind>(i);
    return name == kSpiderWord ? TileKind::Spider : TileKind::None;
}
// The burst template of a kind (its index in particlesTiles), or -1 for spiders and None.
constexpr int burstOf(TileKind kind) {
    const int i = static_cast<int>(kind);
    return i < static_cast<int>(kKindWords.size()) ? i : -1;
}

constexpr bool isCookie(TileKind kind) {
    return kind == TileKind::Cookie;
}
// Boxes and ice are never selected by taps: only power-ups (and, for ice, landing twice) clear them.
constexpr bool ignoresTaps(TileKind kind) {
    return kind == TileKind::Box || kind == TileKind::Ice;
}
// The same by a kind's name, for what reads the board by the names of its tiles.
constexpr bool isCookie(std::string_view name) {
    return isCookie(kindNamed(name));
}
constexpr bool ignoresTaps(std::string_view name) {
    return ignoresTaps(kindNamed(name));
}
// Points a match counts: four for cookies, three for the rest.
constexpr int matchPoints(TileKind lastTile) {
    return isCookie(lastTile) ? 4 : 3;
}

enum class Outcome {
    Select,   // the tile joins the chain
    Restart,  // the chain is dropped; the tile begins a new one
    Match,    // the tile completes the chain: three tiles, or four cookies
};

// A tap on a tile with `chainLength` tiles already in the chain. `sameAsFirst` / `sameAsSecond`: the tile's
// kind equals that of chain[0] / chain[1] (ignored when the chain is shorter).
constexpr Outcome judge(size_t chainLength, bool isCookie, bool sameAsFirst, bool sameAsSecond) {
    switch (chainLength) {
        case 0:
            return Outcome::Select;
        case 1:
            return sameAsFirst ? Outcome::Select : Outcome::Restart;
        case 2:
            if (isCookie) return sameAsFirst ? Outcome::Select : Outcome::Restart;
            return sameAsSecond ? Outcome::Match : Outcome::Restart;
        case 3:
            return isCookie && sameAsSecond ? Outcome::Match : Outcome::Restart;
        default:
            return Outcome::Restart;
    }
}

// The same judgement over the kinds of the chain, in tap order.
template <class Kinds>
constexpr Outcome judge(const Kinds& chain, TileKind kind) {
    const size_t n = chain.size();
    return judge(n, isCookie(kind), n > 0 && chain[0] == kind, n > 1 && chain[1] == kind);
}

// After a tile of `kind` joined a chain now `length` long: the chain is a whole match, which the marker shows
// for a moment before those tiles leave it.
constexpr bool completesMatch(size_t length, TileKind kind) {
    return (length == 3 && !isCookie(kind)) || length == 4;
}

}  // namespace tapchain
