#pragma once
// The tutorial cards of the guide, one per page of the guide panel (in the panel's child order, which is also
// the general guide's topic order): first the ten pages the guide opens at its levels, then the three
// first-meeting cards (boxes, cookies, ice: first_meetings.h), shown once per player where each first comes. A card is a framed window with a ribbon title, a picture of what to do
// drawn with the game's own art (tiles, arrows, the pointing hand, the power-up in use) on an inset well, and
// one or two short lines under it.
//
//   card "Page<Key>"   child 0 "Picture"  (the final-level card: its child 0 "WorldParts" holds the part of
//                                          world w at index w, index 0 the part common to every world, 5 the
//                                          line shown before world 4, 6 the line world 4 shows instead)
//                      then "Ribbon" (with "Title"), "Line1", "Line2"
//
// Texts are written here in English; data/texts.json holds both languages under the list "Guide".
#include <string_view>

namespace qm {
class Engine;
class GameObject;
}  // namespace qm

namespace guide {

inline constexpr int kPages = 10;
inline constexpr int kFirstMeetingCards = 3;
inline constexpr int kFirstMeetingCard = kPages;  // the first of them
inline constexpr int kCards = kPages + kFirstMeetingCards;
// The card's size in canvas units.
inline constexpr float kCardWidth = 1100.0f;
inline constexpr float kCardHeight = 820.0f;

struct CardLook {
    std::string_view key;   // object names: "Page<key>", "Topic<key>"
    std::string_view icon;  // the topic button's picture
};
const CardLook& cardLook(int card);

// Builds card `card` (0 to kCards - 1) under `parent`, centred in it, hidden.
qm::GameObject& buildCard(qm::Engine& e, qm::GameObject& parent, int card);

// On a final-level card: shows the part of `world` (and, in world 4, its own closing line instead of the
// next-world one), hiding the other worlds' parts. Worlds without a part show only the common part.
void showWorldParts(qm::GameObject& finalCard, int world);

}  // namespace guide
