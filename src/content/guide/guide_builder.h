#pragma once
// The tutorial guide of the game scene, as scene data: the guide panel with its ten pages and three
// first-meeting cards, the general guide with its topic buttons and reader, the button that opens the general
// guide, and the UserGuideController and FirstMeetingCards (first_meetings.h) wired to them, with the guide's
// sounds.
//
//   canvas "GuideControl" (under the interface, so the end and pause panels cover it)
//     GuideButton             lower right, beside the pause button: opens the general guide
//   canvas "GuidePanels" (over the interface and the power-up panels)
//     PanelGuide              dimmer; children 0-9 the pages (guide_cards.h), 10-12 the first-meeting cards,
//                             13 GuideCloseButton
//     GeneralGuidePanel       dimmer; child 0 "Window" (title, GeneralGuideCloseButton), child 1 "Topics"
//                               whose child 0 "TopicList" holds the topic buttons "Topic<Key>" (child 0 the
//                               picture, 1 the open mark, 2 the lock mark), child 2 "Reader" with the cards
//
// Texts in both languages come from the "Guide" list of the texts file; the reader's cards share the
// wording of the guide panel's pages.
#include <array>

#include "content/guide/guide_cards.h"
#include "platform/object/handle.h"

namespace qm {
class Button;
class Engine;
class GameObject;
}  // namespace qm
class GuideTopics;
class UserGuideController;

namespace guide {

struct GuideParts {
    qm::Handle<UserGuideController> controller;
    qm::Handle<GuideTopics> topics;
    qm::Handle<qm::GameObject> panelGuide;
    qm::Handle<qm::GameObject> generalGuidePanel;
    qm::Handle<qm::GameObject> reader;
    qm::Handle<qm::Button> closePage;     // GuideCloseButton
    qm::Handle<qm::Button> openGeneral;   // GuideButton
    qm::Handle<qm::Button> closeGeneral;  // GeneralGuideCloseButton
    std::array<qm::Handle<qm::Button>, kCards> topicButtons;
};

// Builds the guide into the engine's active scene. The game scene's builder calls it once, after the level
// interface.
GuideParts buildGuide(qm::Engine& engine);

// The parts built last in this engine (what the tools and tests reach), or all-empty handles.
GuideParts findGuide(qm::Engine& engine);

}  // namespace guide
