/*
 * Chooses the card the general guide opens on and switches between cards. The start step sets the
 * final-level card's world part first, then settles on one index and hands it to ShowTopic, which
 * sets the cards, the topic marks and shownTopic from that index.
 */
#include "content/guide/guide_topics.h"

#include "content/guide/first_meetings.h"
#include "content/guide/guide_cards.h"
#include "core/level/level_controller.h"
#include "platform/engine/engine.h"
#include "platform/object/game_object.h"
#include "platform/ui/button.h"

void GuideTopics::start() {
    qm::GameObject* cards = reader.get();
    const LevelController* lc = LevelController::levelController.get();
    // World 1 stands in when there is no controller or no level yet.
    const int world = lc && lc->actualLevel ? lc->actualLevel->numWorld : 1;
    if (qm::GameObject* finalCard = cards ? cards->child(5) : nullptr)
        guide::showWorldParts(*finalCard, world);

    int open = 0;
    if (const auto* meetings = engine().findObjectOfType<guide::FirstMeetingCards>();
        meetings && meetings->shownCard >= 0) {
        ShowTopic(meetings->shownCard);
        return;
    }
    if (qm::GameObject* list = topics.get())
        for (size_t i = 0; i < list->childCount() && i < static_cast<size_t>(guide::kPages); ++i) {
            const auto* button = list->child(i)->getComponent<qm::Button>();
            // There is no break, so a later open button replaces an earlier one: with 0, 1 and 3
            // open the result is 3, with none it stays 0.
            if (button && button->interactable()) open = static_cast<int>(i);
        }
    ShowTopic(open);
}

void GuideTopics::ShowTopic(int topic) {
    qm::GameObject* cards = reader.get();
    if (!cards || topic < 0 || static_cast<size_t>(topic) >= cards->childCount()) return;
    for (size_t i = 0; i < cards->childCount(); ++i) cards->child(i)->setActive(static_cast<int>(i) == topic);
    if (qm::GameObject* list = topics.get())
        for (size_t i = 0; i < list->childCount(); ++i)
            if (qm::GameObject* mark = list->child(i)->child(1))
                mark->setActive(static_cast<int>(i) == topic);
    shownTopic = topic;
}
