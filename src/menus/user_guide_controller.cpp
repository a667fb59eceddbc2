/*
 * Picks the tutorial page for the level being played, opens it with the game clock stopped, and
 * locks the general guide's later topics. At start the current level's number is stored first,
 * because the page choice switches on it; then the first uncompleted level is copied and turned
 * into the index where locking begins. Opening either panel sets the clock to scale 0 and closing
 * it sets scale 1. One lock table serves both the locking and the reverse question of which level
 * opens a topic.
 */
#include "menus/user_guide_controller.h"

#include <string>

#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/settings/settings.h"
#include "core/sound/sound_manager.h"
#include "core/utils/show.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/button.h"

namespace {

using show::setShown;

// A null object or negative index gives null, so lookups can be nested and only the final result
// needs a test.
qm::GameObject* childOf(qm::GameObject* o, int index) {
    return o && index >= 0 ? o->child(static_cast<size_t>(index)) : nullptr;
}

}  // namespace

void UserGuideController::start() {
    const LevelController* lc = LevelController::levelController.get();
    const Level* current = lc ? lc->actualLevel : nullptr;
    // With no current level this is 0, which matches no case in CheckGuide.
    levelPlaying = current ? current->numLevel : 0;
    // With the tap hints turned off in the settings, no page opens by itself (the general guide still does).
    const settings::Settings* chosen = settings::Settings::of(engine());
    // Missing settings count as hints turned on.
    if (!chosen || chosen->values().showTapHints) CheckGuide();
    // Cleared first, so a missing catalogue or a fully completed one leaves it empty and no topic
    // gets locked.
    nextLevel.reset();
    if (LevelController* catalogue = LevelController::levelController.get())
        if (const Level* first = firstUncompletedLevel(catalogue->levels)) nextLevel = *first;
    CheckGeneralGuide();
}

// A missing page is only logged; CheckGuide still goes on to open the panel and stop the clock.
void UserGuideController::showPage(int child) {
    qm::GameObject* page = childOf(panelGuide.get(), child);
    if (!page) {
        qm::debuglog::write("UserGuideController: the guide panel has no page " + std::to_string(child));
        return;
    }
    page->setActive(true);
}

void UserGuideController::CheckGuide() {
    const LevelController* lc = LevelController::levelController.get();
    const Level* current = lc ? lc->actualLevel : nullptr;
    if (!current) return;
    const int world = current->numWorld;
    switch (levelPlaying) {
        case 1:
            // Level 1 of a world beyond the fourth has no page of its own: the panel still opens, empty
            // but for its close control.
            if (world >= 1 && world <= 4) {
                // Indexed by world - 1, so world 3 reads entry 2, page 7; the range check above
                // keeps the index inside the array.
                constexpr int kFirstLevelPages[] = {kPageFirstLevels, kPageWorld2, kPageWorld3, kPageWorld4};
                showPage(kFirstLevelPages[world - 1]);
            }
            ActivaPanelGuide(false);
            return;
        case 2:
        case 3:
        case 4:
            if (world != 1) return;
            // Level 3 gives 0 + 3 - 1, page 2.
            showPage(kPageFirstLevels + levelPlaying - 1);
            ActivaPanelGuide(true);
            return;
        case 5:
            if (world != 3) return;
            showPage(kPageWorld3Level5);
            ActivaPanelGuide(true);
            return;
        case 15:
            if (world != 1) return;
            showPage(kPageLevel15);
            ActivaPanelGuide(true);
            return;
        case 30: {
            showPage(kPageFinalLevel);
            qm::GameObject* parts = childOf(childOf(childOf(panelGuide.get(), kPageFinalLevel), 0), 0);
            if (qm::GameObject* part = childOf(parts, world))
                part->setActive(true);
            else
                qm::debuglog::write("UserGuideController: the final level page has no part for world " +
                                    std::to_string(world));
            if (world == 4) {
                setShown(childOf(parts, kPartShownBeforeWorld4), false);
                setShown(childOf(parts, kPartShownInWorld4), true);
            }
            ActivaPanelGuide(true);
            return;
        }
        default:
            return;
    }
}

void UserGuideController::ActivaPanelGuide(bool withSound) {
    setShown(panelGuide.get(), true);
    engine().setTimeScale(0.0f);
    if (withSound) {
        show::playSfx(prevGotItemSfx, 0.2f);
        show::playSfx(gotItemSfx, 0.7f);
    }
}

void UserGuideController::FinDeGuide() {
    setShown(panelGuide.get(), false);
    engine().setTimeScale(1.0f);
    show::playSfx(shakeSfx, 0.5f);
}

void UserGuideController::ActivaGeneralGuidePanel() {
    setShown(generalGuidePanel.get(), true);
    engine().setTimeScale(0.0f);
}

void UserGuideController::FinGeneralGuidePanel() {
    setShown(generalGuidePanel.get(), false);
    engine().setTimeScale(1.0f);
    show::playSfx(shakeSfx, 0.5f);
}

// The result is also the number of open topics, since those before it stay unlocked. In world 1,
// level 3 gives 3, leaving topics 0 to 2 open; levels 5 to 14 give 4, and from 15 on it is 5.
int UserGuideController::firstLockedTopic(const Level* first) {
    if (!first) return -1;
    const int w = first->numWorld, n = first->numLevel;
    switch (w) {
        case 1:
            if (n >= 1 && n <= 4) return n;
            return n < 15 ? 4 : 5;
        case 2:
            return 6;
        case 3:
            return n <= 4 ? 7 : 8;
        default:
            return -1;
    }
}

// Tries each step until the first locked topic lies past the one asked for, or nothing is locked.
// Topic 4 is still locked at {1, 5}, where the result is 4, and opens at {1, 15}, where it is 5. A
// change to the table in firstLockedTopic needs its new boundary levels added here, in play order.
std::pair<int, int> UserGuideController::topicOpensAt(int topic) {
    // Where the lock table changes, in play order.
    constexpr std::pair<int, int> kSteps[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4},  {1, 5},
                                              {1, 15}, {2, 1}, {3, 1}, {3, 5}, {4, 1}};
    for (const auto& [w, n] : kSteps) {
        Level at;
        at.numWorld = w;
        at.numLevel = n;
        const int k = firstLockedTopic(&at);
        if (k < 0 || k > topic) return {w, n};
    }
    return {0, 0};
}

void UserGuideController::CheckGeneralGuide() {
    const int k = firstLockedTopic(nextLevel ? &*nextLevel : nullptr);
    if (k >= 0) DisableGeneralGuideButtons(k);
}

void UserGuideController::DisableGeneralGuideButtons(int firstLocked) {
    qm::GameObject* topics = childOf(childOf(generalGuidePanel.get(), 1), 0);
    if (!topics) {
        qm::debuglog::write("UserGuideController: the general guide has no topics to lock");
        return;
    }
    // This only locks: topics before firstLocked keep the state they had.
    for (size_t i = static_cast<size_t>(firstLocked); i < topics->childCount(); ++i) {
        qm::GameObject* topic = topics->child(i);
        if (auto* button = topic->getComponent<qm::Button>()) button->setInteractable(false);
        setShown(topic->child(2), true);
    }
}
