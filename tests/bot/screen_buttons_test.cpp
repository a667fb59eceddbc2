// The campaign player's eyes: a button counts as ready only when a player could see it and a tap on it would
// work; whatever stands in the way is named.
#include "bot/screen_buttons.h"

#include <gtest/gtest.h>

#include <functional>

#include "content/kit/widgets.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using bot::Sight;
using qm::GameObject;

namespace {

class ScreenButtonsTest : public qmtest::EngineTest {
  protected:
    void build(const std::function<void(qm::Engine&, GameObject& canvas, qm::Button& target)>& change) {
        loadScene("Screen", [&](qm::Engine& e, qm::Scene&) {
            canvas = &kit::canvas(e, "Canvas");
            target = &kit::captionButton(
                e, *canvas, {.name = "Target", .place = kit::at({0.5f, 0.5f}, {300, 150}), .caption = "Go"});
            change(e, *canvas, *target);
        });
        driver->frame();
    }
    GameObject* canvas = nullptr;
    qm::Button* target = nullptr;
};

TEST_F(ScreenButtonsTest, NamesWhatStandsBetweenThePlayerAndATap) {
    using Change = std::function<void(qm::Engine&, GameObject&, qm::Button&)>;
    struct Case {
        const char* what;
        Change change;
        Sight expected;
    };
    const Case cases[] = {
        {"in plain view", [](qm::Engine&, GameObject&, qm::Button&) {}, Sight::Ready},
        {"not interactable", [](qm::Engine&, GameObject&, qm::Button& b) { b.setInteractable(false); },
         Sight::Disabled},
        {"in a group that is not interactable",
         [](qm::Engine& e, GameObject& c, qm::Button& b) {
             GameObject& group = kit::widget(e, c, "Group", kit::fill());
             group.addComponent<qm::CanvasGroup>().interactable = false;
             b.gameObject().setParent(&group);
         },
         Sight::Disabled},
        {"hidden", [](qm::Engine&, GameObject&, qm::Button& b) { b.gameObject().setActive(false); },
         Sight::Missing},
        {"in a nearly transparent group",
         [](qm::Engine& e, GameObject& c, qm::Button& b) {
             GameObject& group = kit::widget(e, c, "Group", kit::fill());
             group.addComponent<qm::CanvasGroup>().alpha = 0.2f;
             b.gameObject().setParent(&group);
         },
         Sight::Faded},
        {"beyond the right edge (a world of the map out of view)",
         [](qm::Engine&, GameObject&, qm::Button& b) {
             b.gameObject().getComponent<qm::RectTransform>()->anchoredPosition = {1500, 0};
         },
         Sight::OffScreen},
        {"under a dimmer that takes taps",
         [](qm::Engine& e, GameObject& c, qm::Button&) {
             kit::overlay(e, c, "Dimmer", {0, 0, 0, 0.5f});
         },
         Sight::Covered},
        {"under an opaque fade panel that lets taps through",
         [](qm::Engine& e, GameObject& c, qm::Button&) {
             kit::overlay(e, c, "Fade", {0, 0, 0, 1}, kit::Taps::PassThrough);
         },
         Sight::Covered},
        {"under a fade panel mostly faded away",
         [](qm::Engine& e, GameObject& c, qm::Button&) {
             kit::overlay(e, c, "Fade", {0, 0, 0, 0.3f}, kit::Taps::PassThrough);
         },
         Sight::Ready},
        {"under an opaque picture on a canvas drawn later",
         [](qm::Engine& e, GameObject&, qm::Button&) {
             GameObject& top = kit::canvas(e, "Top", 5);
             kit::plain(kit::widget(e, top, "Card", kit::at({0.5f, 0.5f}, {200, 200})), {1, 1, 1, 1});
         },
         Sight::Covered},
        {"with a fade panel drawn before it (under it)",
         [](qm::Engine& e, GameObject& c, qm::Button& b) {
             kit::overlay(e, c, "Fade", {0, 0, 0, 1}, kit::Taps::PassThrough);
             b.gameObject().setParent(nullptr);
             b.gameObject().setParent(&c);  // now the last child: drawn after the fade
         },
         Sight::Ready},
        {"with another button over its middle",
         [](qm::Engine& e, GameObject& c, qm::Button&) {
             kit::captionButton(e, c, {.name = "Other", .place = kit::at({0.5f, 0.5f}, {80, 80})});
         },
         Sight::Covered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.change);
        const bot::ButtonSight s = bot::ScreenButtons(*engine).look("Target");
        EXPECT_EQ(s.sight, c.expected) << bot::sightName(s.sight);
        if (c.expected == Sight::Ready) {
            EXPECT_NEAR(s.point.x, 960.0f, 0.5f);
            EXPECT_NEAR(s.point.y, 540.0f, 0.5f);
        }
    }
}

TEST_F(ScreenButtonsTest, ChoosesTheReadyOneOfTwoNamesakesAndLooksOnlyWhereItIsTold) {
    GameObject* panelA = nullptr;
    GameObject* panelB = nullptr;
    build([&](qm::Engine& e, GameObject& c, qm::Button& b) {
        panelA = &kit::widget(e, c, "PanelA", kit::at({0.25f, 0.5f}, {400, 400}));
        panelB = &kit::widget(e, c, "PanelB", kit::at({0.75f, 0.5f}, {400, 400}));
        b.gameObject().setParent(panelA);
        b.setInteractable(false);
        kit::captionButton(e, *panelB, {.name = "Target", .place = kit::at({0.5f, 0.5f}, {300, 150})});
    });
    bot::ScreenButtons eyes(*engine);
    const bot::ButtonSight anywhere = eyes.look("Target");
    ASSERT_TRUE(anywhere.ready());
    EXPECT_EQ(&anywhere.button->gameObject(), panelB->child(0));
    EXPECT_EQ(eyes.look("Target", panelA).sight, Sight::Disabled);
    EXPECT_EQ(eyes.shown("Target", panelA), &target->gameObject());
    EXPECT_EQ(eyes.look("Nothing").sight, Sight::Missing);
    panelA->setActive(false);
    EXPECT_EQ(eyes.look("Target", panelA).sight, Sight::Missing);
    EXPECT_EQ(eyes.shown("Target", panelA), nullptr);
}

TEST_F(ScreenButtonsTest, AButtonIsAtRestOnlyWhileItsRectangleStaysPut) {
    build([](qm::Engine&, GameObject&, qm::Button&) {});
    bot::ScreenButtons eyes(*engine);
    const bot::ButtonSight first = eyes.look("Target");
    EXPECT_TRUE(first.sameAs(eyes.look("Target")));
    // Moved outside a frame: the engine is told, as a frame would tell it.
    target->gameObject().getComponent<qm::RectTransform>()->anchoredPosition = {40, 0};
    engine->interfaceChanged();
    EXPECT_FALSE(first.sameAs(eyes.look("Target")));
    target->gameObject().getComponent<qm::RectTransform>()->anchoredPosition = {0, 0};
    target->gameObject().transform().localScale = {1.2f, 1.2f};  // a panel growing in
    engine->interfaceChanged();
    EXPECT_FALSE(first.sameAs(eyes.look("Target")));
}

}  // namespace
