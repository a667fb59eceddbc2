/*
 * Builds the guide's two dimmed panels and wires them to UserGuideController. buildGuide makes the
 * controller first, because button listeners and panel handles go into it, then the help button,
 * the page panel, the general guide and FirstMeetingCards, and binds the texts last. Both panels
 * hold a full set of cards from buildCard in the same order, so one index names a page, a topic
 * button and a reader card. Child positions matter as much as names, and asserts check several of
 * them. The handles are gathered in one GuideParts, returned to the caller and kept in the
 * engine's context for findGuide.
 */
#include "content/guide/guide_builder.h"

#include <cassert>
#include <string>
#include <vector>

#include "content/game_scene/scene_assets.h"
#include "content/guide/first_meetings.h"
#include "content/guide/guide_names.h"
#include "content/guide/guide_topics.h"
#include "content/scenes/level_selection_names.h"
#include "content/kit/back_out.h"
#include "content/kit/locked_answer.h"
#include "content/kit/pop_animation.h"
#include "content/kit/widgets.h"
#include "menus/language_controller.h"
#include "menus/multilanguage_text.h"
#include "menus/user_guide_controller.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace guide {

namespace {

using qm::Color;
using qm::GameObject;
using qm::Vec2;

constexpr Color kDimmer{0.02f, 0.03f, 0.08f, 0.62f};
constexpr Color kGuideInk{0.36f, 0.2f, 0.45f, 1.0f};

// The general guide's window, and in it the topic column on the left under the title and the reader on the
// right.
constexpr Vec2 kWindowSize{1760.0f, 960.0f};
// Three columns and five rows of these cells with their gaps take 448 by 756. Centred at x -570,
// the column runs from -794 to -346, inside the window's left edge at -880.
constexpr float kTopicCell = 140.0f;
constexpr float kTopicGap = 14.0f;
constexpr Vec2 kTopicsPos{-570.0f, -75.0f};
constexpr Vec2 kReaderPos{250.0f, -40.0f};
constexpr float kReaderScale = 0.88f;

constexpr const char* kTextList = "Guide";
// Both prefixes repeat the names given to the canvas, the panels and the reader below. Rename one
// of those and bindTexts builds paths that no longer lead to the texts.
constexpr const char* kPagesPath = "GuidePanels/PanelGuide/";
constexpr const char* kReaderPath = "GuidePanels/GeneralGuidePanel/Reader/";

qm::Button& closeButton(qm::Engine& e, GameObject& parent, const char* name) {
    return kit::iconButton(e, parent,
                           {.name = name,
                            .place = kit::centred({1.0f, 1.0f}, {120.0f, 120.0f}, {-40.0f, -40.0f}),
                            .face = "RoundButtonRed",
                            .icon = "IconClose"});
}

GameObject& buildPanelGuide(qm::Engine& e, GameObject& canvas, UserGuideController& ug, GuideParts& parts) {
    GameObject& panel = kit::overlay(e, canvas, guide::kPanelGuide, kDimmer);
    kit::popAnimation(panel, {.inState = "GuideOn", .outState = "GuideOff"});
    // The cards must be the first children, so that page N is child N; the assert fails if the
    // overlay or its animation brings a child of its own. The close button is added after them for
    // the same reason.
    for (int page = 0; page < kCards; ++page) {
        assert(panel.childCount() == static_cast<size_t>(page));
        buildCard(e, panel, page);
    }
    // Under the lines of whichever page is shown, over the card's lower edge.
    qm::Button& ok = kit::captionButton(
        e, panel,
        {.name = guide::kGuideCloseButton,
         .place = kit::centred({0.5f, 0.5f}, {440.0f, 135.0f}, {0.0f, -kCardHeight * 0.5f + 100.0f}),
         .caption = "Got it!"});
    ok.onClick.addPersistentListener(ug, &UserGuideController::FinDeGuide);
    parts.closePage = qm::Handle<qm::Button>(&ok);
    kit::backOut(panel, ok);
    // Hidden once it is whole. buildCard has hidden each page too, so showing the panel alone
    // shows no card: the page wanted has to be activated as well.
    panel.setActive(false);
    ug.panelGuide = qm::Handle<GameObject>(&panel);
    parts.panelGuide = ug.panelGuide;
    return panel;
}

// Where a locked topic's line shows, and its wording.
struct LockedTopics {
    // Both pointers stay null until buildGeneralGuide has made the line and its wording, which it
    // does before the first topic button; each button then keeps handles to them.
    kit::LockedLine* line = nullptr;
    qm::UiText* opensAt = nullptr;
};

// A topic button: the topic's picture on a round face, then its open mark and its lock mark.
qm::Button& topicButton(qm::Engine& e, GameObject& list, int topic, GuideTopics& reader,
                        const LockedTopics& locked) {
    // The topic number picks the look here, is bound to the button's click for ShowTopic, and is
    // kept by the locked answer, so it must be the card's index in the guide's tables.
    const CardLook& look = cardLook(topic);
    qm::Button& b = kit::iconButton(e, list,
                                    {.name = guide::topicButton(look.key),
                                     .place = kit::centred({0.5f, 0.5f}, {kTopicCell, kTopicCell}),
                                     .face = "RoundButtonBlue",
                                     .icon = look.icon,
                                     .iconScale = 0.66f,
                                     .iconLift = 0.02f});
    b.onClick.addPersistentListener(reader, &GuideTopics::ShowTopic, topic);
    GameObject& o = b.gameObject();
    // The topic open in the reader turns yellow: a yellow face with the same picture over the blue one.
    GameObject& open = kit::widget(e, o, "Open", kit::fill());
    kit::image(open, "RoundButtonYellow");
    kit::image(kit::widget(e, open, "Icon",
                           kit::centred({0.5f, 0.5f}, {kTopicCell * 0.66f, kTopicCell * 0.66f},
                                        {0.0f, kTopicCell * 0.02f})),
               look.icon);
    // Open and Lock both start hidden, so a new button looks unlocked and unselected until its
    // state is set from outside this function.
    open.setActive(false);
    GameObject& lock = kit::widget(e, o, "Lock", kit::fill());
    kit::image(lock, "PageDot", {.color = {0.12f, 0.1f, 0.2f, 0.55f}});
    kit::image(kit::widget(e, lock, "Padlock", kit::centred({0.5f, 0.5f}, {80.0f, 80.0f})), "IconLock");
    lock.setActive(false);
    // The picture, the open mark and the lock mark are found as children 0, 1 and 2, so a further
    // child may only come after them, and this count has to follow.
    assert(o.childCount() == 3);
    auto& answer = o.addComponent<kit::LockedAnswer>();
    answer.lockedLine = qm::Handle<kit::LockedLine>(locked.line);
    answer.wording = qm::Handle<qm::UiText>(locked.opensAt);
    // The topic is captured by value because the function outlives this call. It asks for the
    // opening level when it runs, not while building: world 2, level 5 gives "2-5", to stand for
    // the braces in the wording.
    answer.fill = [topic] {
        const auto [w, n] = UserGuideController::topicOpensAt(topic);
        return std::to_string(w) + "-" + std::to_string(n);
    };
    answer.sound = gamescene::sceneClip("failure");
    return b;
}

// Makes the window, the topic list and the reader as children 0, 1 and 2 of the panel, in that
// order. The reader component comes before the buttons because their listeners bind to it, and
// receives its handles to the list and the cards as these are made.
GameObject& buildGeneralGuide(qm::Engine& e, GameObject& canvas, UserGuideController& ug, GuideParts& parts) {
    GameObject& panel = kit::overlay(e, canvas, guide::kGeneralGuidePanel, kDimmer);
    kit::popAnimation(panel, {.inState = "GeneralGuideOn", .outState = "GeneralGuideOff"});
    // On an object of its own that is always shown, so that it is ready before the guide first opens.
    auto& reader = e.createObject("GuideTopics").addComponent<GuideTopics>();
    parts.topics = qm::Handle<GuideTopics>(&reader);

    GameObject& window =
        kit::panel(e, panel, {.name = "Window", .place = kit::centred({0.5f, 0.5f}, kWindowSize)});
    GameObject& ribbon = kit::widget(e, window, "Ribbon",
                                     kit::centred({0.5f, 1.0f}, {520.0f, 163.0f}, {kTopicsPos.x, -70.0f}));
    kit::image(ribbon, "Ribbon");
    kit::text(e, ribbon,
              {.name = "Title",
               .place = kit::centred({0.5f, 0.5f}, {460.0f, 100.0f}, {0.0f, 12.0f}),
               .label = {.text = "Guide", .size = 64}});
    qm::Button& close = closeButton(e, window, guide::kGeneralGuideCloseButton);
    close.onClick.addPersistentListener(ug, &UserGuideController::FinGeneralGuidePanel);
    parts.closeGeneral = qm::Handle<qm::Button>(&close);
    kit::backOut(panel, close);

    // A locked topic's line, along the window's lower edge, and its wording (hidden, worded by the table).
    LockedTopics locked;
    // The offset of 250 is the reader's own x, so the line sits under the cards and not under the
    // topic column. Taps pass through it, so it takes none from what lies beneath.
    GameObject& plate = kit::panel(e, window,
                                   {.name = scenes::levelmap::kLockedLine,
                                    .place = kit::centred({0.5f, 0.0f}, {1000.0f, 100.0f}, {250.0f, 70.0f}),
                                    .frame = "PanelInner",
                                    .color = {1.0f, 0.97f, 0.88f, 1.0f},
                                    .taps = kit::Taps::PassThrough});
    kit::text(e, plate, {.name = "Text", .label = {.text = "", .size = 44, .color = kGuideInk}});
    locked.line = &plate.addComponent<kit::LockedLine>();
    plate.setActive(false);
    GameObject& wordings = kit::widget(e, window, "LockedWordings", kit::fill());
    locked.opensAt = &kit::text(e, wordings, {.name = "OpensAt", .label = {.text = "Opens at level {}"}});
    wordings.setActive(false);

    // Topics must become child 1: buildGuide reaches the list as child 0 of that child when it
    // wires FirstMeetingCards.
    assert(panel.childCount() == 1);
    // Five rows of three give 15 cells for the 13 topics. A sixteenth topic would need another row
    // here.
    const Vec2 listSize{kTopicCell * 3 + kTopicGap * 2, kTopicCell * 5 + kTopicGap * 4};
    GameObject& topics = kit::widget(e, panel, "Topics", kit::centred({0.5f, 0.5f}, listSize, kTopicsPos));
    qm::GridLayout& grid = kit::grid(e, topics,
                                     {.name = "TopicList",
                                      .cellSize = {kTopicCell, kTopicCell},
                                      .spacing = {kTopicGap, kTopicGap},
                                      .columns = 3});
    GameObject& list = grid.gameObject();
    // Buttons are added in topic order, so the place in the list, the place in topicButtons and
    // the card index agree.
    for (int topic = 0; topic < kCards; ++topic)
        parts.topicButtons[static_cast<size_t>(topic)] =
            qm::Handle<qm::Button>(&topicButton(e, list, topic, reader, locked));
    reader.topics = qm::Handle<GameObject>(&list);

    assert(panel.childCount() == 2);
    GameObject& cards =
        kit::widget(e, panel, "Reader", kit::centred({0.5f, 0.5f}, {kCardWidth, kCardHeight}, kReaderPos));
    // The cards are laid out at full size and shrunk as a whole, so buildCard needs no second set
    // of measures for the reader.
    cards.transform().localScale = {kReaderScale, kReaderScale};
    for (int topic = 0; topic < kCards; ++topic) buildCard(e, cards, topic);
    reader.reader = qm::Handle<GameObject>(&cards);
    parts.reader = reader.reader;

    panel.setActive(false);
    ug.generalGuidePanel = qm::Handle<GameObject>(&panel);
    parts.generalGuidePanel = ug.generalGuidePanel;
    return panel;
}

// The guide's wording in both languages; the reader's cards take the pages' wording.
void bindTexts(qm::Engine& e) {
    // Each entry for a page is doubled for the reader: "GuidePanels/PanelGuide/PageStars/Line1"
    // also gives "GuidePanels/GeneralGuidePanel/Reader/PageStars/Line1" with the same two
    // wordings.
    std::vector<SceneTextEntry> entries = loadSceneTexts(kTextList);
    const std::string pages = kPagesPath;
    // Taken before the loop, because the loop appends to the same vector and should walk only the
    // entries that were loaded.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        // This reference points into the vector, and push_back may move its storage. The new entry
        // is built from it before that happens; don't read it after the push.
        const SceneTextEntry& entry = entries[i];
        // A search held to position 0 is a test for the prefix. Asking for "Page" as well leaves
        // out the panel's other texts, such as the close button's caption, which the reader
        // doesn't have.
        if (entry.path.rfind(pages + "Page", 0) == 0)
            entries.push_back({kReaderPath + entry.path.substr(pages.size()), entry.spanish, entry.english});
    }
    e.createObject("GuideLanguage").addComponent<LanguageController>().multilanguageTexts =
        bindSceneTexts(e.activeScene(), entries);
}

// The engine's context slot for the parts built last.
struct BuiltGuide {
    GuideParts parts;
};

}  // namespace

GuideParts buildGuide(qm::Engine& e) {
    GuideParts parts;
    auto& ug = e.createObject("UserGuideController").addComponent<UserGuideController>();
    parts.controller = qm::Handle<UserGuideController>(&ug);
    ug.shakeSfx = gamescene::sceneClip("shake");
    ug.prevGotItemSfx = gamescene::sceneClip("powerUp");
    ug.gotItemSfx = gamescene::sceneClip("prize");

    // Beside the pause button, on a canvas under the interface: whatever covers the pause button (the end
    // panels, the pause panel) covers this one too.
    GameObject& control = kit::canvas(e, "GuideControl", -1);
    qm::Button& open = kit::iconButton(e, control,
                                       {.name = guide::kGuideButton,
                                        .place = kit::at({1.0f, 0.0f}, {130.0f, 130.0f}, {-180.0f, 14.0f}),
                                        .face = "RoundButtonYellow",
                                        .icon = "IconHelp"});
    open.onClick.addPersistentListener(ug, &UserGuideController::ActivaGeneralGuidePanel);
    parts.openGeneral = qm::Handle<qm::Button>(&open);

    // Over the interface and the power-up panels: a guide panel takes every tap while it is open.
    GameObject& canvas = kit::canvas(e, "GuidePanels", 6);
    buildPanelGuide(e, canvas, ug, parts);
    buildGeneralGuide(e, canvas, ug, parts);
    auto& meetings = e.createObject("FirstMeetingCards").addComponent<FirstMeetingCards>();
    meetings.panelGuide = parts.panelGuide;
    // Child 1 of the general guide is "Topics" and its child 0 the list with the buttons. The
    // panel's handle is filled by buildGeneralGuide, so this has to follow it.
    if (qm::GameObject* topics = parts.generalGuidePanel->child(1))
        meetings.topics = qm::Handle<GameObject>(topics->child(0));

    bindTexts(e);
    e.context().emplace<BuiltGuide>().parts = parts;
    return parts;
}

// Before any buildGuide in this engine the context has no such slot, and the caller gets empty
// handles, which it must test before use.
GuideParts findGuide(qm::Engine& engine) {
    const BuiltGuide* built = engine.context().find<BuiltGuide>();
    return built ? built->parts : GuideParts{};
}

}  // namespace guide
