#pragma once
// UserGuideController: the tutorial guide of the game scene. When a level that teaches something starts, it
// opens the guide panel on that level's page and stops the game clock until the player closes it; a page
// comes up every time its level is played (the main menu's guideCompleted flag plays no part here). It
// also prepares the general guide, a panel of topics the player can open at any time during a level, whose
// topics beyond the player's progress point are locked for the whole level.
//
// Pages of `panelGuide`, by child index: 0-3 world 1 levels 1-4, 4 world 1 level 15, 5 the final level of
// any world, 6 world 2 level 1, 7 world 3 level 1, 8 world 3 level 5, 9 world 4 level 1. The final-level
// page's child 0 holds, as its child 0, the list of world-specific parts: the part of world w at index w;
// world 4 also hides index 5 and shows index 6.
//
// The general guide's child 1 holds, as its child 0, the topic buttons in topic order; child 2 of each topic
// button is its lock mark.
#include <optional>
#include <string>
#include <utility>

#include "core/level/level.h"
#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

class UserGuideController : public qm::Behaviour<UserGuideController> {
  public:
    // The guide panel's pages, by child index.
    static constexpr int kPageFirstLevels = 0;  // world 1 levels 1-4 at 0-3
    static constexpr int kPageLevel15 = 4;
    static constexpr int kPageFinalLevel = 5;
    static constexpr int kPageWorld2 = 6;
    static constexpr int kPageWorld3 = 7;
    static constexpr int kPageWorld3Level5 = 8;
    static constexpr int kPageWorld4 = 9;
    static constexpr int kPages = 10;
    // The final-level page's world-specific parts: world w at index w, and the two parts world 4 switches.
    static constexpr int kPartShownBeforeWorld4 = 5;
    static constexpr int kPartShownInWorld4 = 6;

    // --- kept by the component, taken at the first frame
    int levelPlaying = 0;
    std::optional<Level> nextLevel;  // the first uncompleted level; none when every level is completed

    // --- set in the scene
    qm::Handle<qm::GameObject> panelGuide;
    qm::Handle<qm::GameObject> generalGuidePanel;
    qm::AudioClipRef shakeSfx;        // a panel closes
    qm::AudioClipRef prevGotItemSfx;  // first sound of a page with sound
    qm::AudioClipRef gotItemSfx;      // second sound of a page with sound

    // --- bound to the scene's controls
    // Closes the guide panel; the game clock runs again.
    void FinDeGuide();
    // Opens the general guide; the game clock stands still while it is open.
    void ActivaGeneralGuidePanel();
    // Closes the general guide; the game clock runs again.
    void FinGeneralGuidePanel();

    // --- at the first frame
    // Shows the page of the level being played, if it has one, and opens the panel.
    void CheckGuide();
    // Shows the guide panel and stops the game clock; a page with sound plays its two sounds.
    void ActivaPanelGuide(bool withSound);
    // Locks the general guide's topics beyond the first uncompleted level.
    void CheckGeneralGuide();
    // Makes every topic from index `firstLocked` on not interactable and shows its lock mark.
    void DisableGeneralGuideButtons(int firstLocked);

    // The first locked topic for a first uncompleted level (none: every level completed), or -1 for none.
    static int firstLockedTopic(const Level* firstUncompleted);
    // The level (world, number) whose reaching opens the topic: the first, in play order, that leaves it
    // unlocked; {0, 0} for a topic no level locks.
    static std::pair<int, int> topicOpensAt(int topic);

    void start() override;
    // Before the level controller's first frame: a page that opens stops the clock before the level sets up,
    // so the level's start sound waits for the page to close (closing plays it).
    int executionOrder() const override { return -1; }

  private:
    void showPage(int child);
};
