#pragma once
// GuideTopics: the reading side of the general guide. Pressing a topic button shows that topic's card in the
// guide's reader and marks the button as the one open; the final-level card shows the part of the world
// being played. When the level opens, the reader holds the first-meeting card this level showed, else the
// last page topic left open by the locks (the newest thing the player has met).
#include "platform/object/component.h"
#include "platform/object/handle.h"

class GuideTopics : public qm::Behaviour<GuideTopics> {
  public:
    qm::Handle<qm::GameObject> topics;  // the topic buttons, in topic order; child 1 of each its "open" mark
    qm::Handle<qm::GameObject> reader;  // the cards, one per topic, in topic order
    int shownTopic = -1;

    // Shows topic `topic`'s card, and only that one. An index without a card changes nothing.
    void ShowTopic(int topic);

    void start() override;
    // After the tutorial guide has locked the topics at its own first frame, and the first meetings theirs.
    int executionOrder() const override { return 2; }
};
