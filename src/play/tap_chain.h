#pragma once
// The rules of the tap chain, apart from the scene: what a tap on a tile does to the chain of tiles already
// tapped, and which words of a tile's name give it its behaviour. A tile's kind is its object's name (copies
// carry their template's name), compared exactly.
#include <array>
#include <cstddef>
#include <string_view>

namespace tapchain {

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

// The words that give a tile its behaviour, in the order of the burst templates (one burst per word found).
inline constexpr std::array<std::string_view, 9> kKindWords = {"Red",    "Yellow", "Green",  "Blue", "Purple",
                                                               "Orange", "Box",    "Cookie", "Ice"};
inline constexpr size_t kIceWord = 8;

inline bool isCookie(std::string_view name) {
    return name.find("Cookie") != std::string_view::npos;
}
// Boxes and ice are never selected by taps: only power-ups (and, for ice, landing twice) clear them.
inline bool ignoresTaps(std::string_view name) {
    return name.find("Box") != std::string_view::npos || name.find("Ice") != std::string_view::npos;
}
// Points a match counts: four for cookies, three for the rest.
inline int matchPoints(std::string_view lastTileName) {
    return isCookie(lastTileName) ? 4 : 3;
}

}  // namespace tapchain
