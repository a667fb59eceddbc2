#pragma once
// First meetings: boxes, cookies and ice have no page of the guide, so the level where each first comes opens
// a short card of the same look (guide_cards.h), once per player. Which cards a player has seen is kept beside
// the save, in the data folder's "first-meetings.txt" (one card's key a line), never in the save file itself;
// a level recording carries the list as it stood, so that a replay meets the same cards.
//
// The card goes up in the guide panel, like a page: the clock stands still until its close button. Its
// topic in the general guide opens once it has been seen.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
class GameObject;
}  // namespace qm

namespace guide {

inline constexpr const char* kFirstMeetingsFile = "first-meetings.txt";

struct FirstMeeting {
    std::string_view key;  // the card's key (guide_cards.h), also the line in the file
    int world, level;      // where it first comes
    int card;              // the card's index among the guide's cards
};
// The first meetings, in the order they come.
const std::vector<FirstMeeting>& firstMeetings();
// The first meeting that level W-L brings, if any.
const FirstMeeting* firstMeetingAt(int world, int level);

// The cards a player has met, read from the data folder at first use.
class FirstMeetingMemory {
  public:
    explicit FirstMeetingMemory(std::string folder);
    bool met(std::string_view key) const;
    // Remembers the card, and writes the list beside the save (unless it only plays a recording).
    void meet(std::string_view key);
    std::vector<std::string> metKeys() const;
    // A replay: exactly these cards met, none written; none given (a recording from before the cards): all.
    void replayAs(const std::optional<std::vector<std::string>>& keys);

  private:
    std::string path_;  // "" when nothing is written
    std::set<std::string, std::less<>> met_;
    bool all_ = false;
};

// The memory of the engine's data folder (made at first use).
FirstMeetingMemory& firstMeetingMemory(qm::Engine& engine);

// In the game scene: after the tutorial guide's first frame, opens the first-meeting card of the level if the
// player has not met it (and no page is up already), and opens the topics of the cards met.
class FirstMeetingCards : public qm::Behaviour<FirstMeetingCards> {
  public:
    qm::Handle<qm::GameObject> panelGuide;  // the cards are its children kFirstMeetingCard on
    qm::Handle<qm::GameObject> topics;      // the general guide's topic buttons
    int shownCard = -1;                     // the card opened by this level, -1 none

    void start() override;
    // After UserGuideController (which locks the topics), before GuideTopics (which picks the topic to show).
    int executionOrder() const override { return 1; }
};

}  // namespace guide
