// The focus ring: a screen of buttons in reading order (Left and Right along it and round, Up and Down to the
// row above or below), the tap key clicking the focused button through the pointer's press and release, the
// ring hiding when the pointer is used and showing again where it was, a panel on top taking the focus, and
// a focused button that goes away giving way to the nearest one left.
#include "platform/ui/focus_ring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/back_stack.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;
using qm::NavCommand;

class FocusRingTest : public qmtest::EngineTest {
  protected:
    FocusRingTest() {
        ring = &qm::FocusRing::install(*engine);
        canvas = &engine->createObject("Canvas");
        canvas->addComponent<qm::RectTransform>();
        canvas->addComponent<qm::UiCanvas>();
        canvas->addComponent<qm::BackHandler>().layer = qm::BackLayer::Scene;
        // Two rows: A B C on top (B a little lower, still the same row), D E below.
        button("A", *canvas, {400, 800});
        button("B", *canvas, {900, 780});
        button("C", *canvas, {1450, 800});
        button("D", *canvas, {600, 300});
        button("E", *canvas, {1300, 300});
        driver->frame();
    }
    qm::Button& button(const std::string& name, GameObject& parent, qm::Vec2 middle) {
        GameObject& o = engine->createObject(name, &parent);
        auto& rt = o.addComponent<qm::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.sizeDelta = {200, 120};
        rt.anchoredPosition = middle;
        o.addComponent<qm::UiImage>().raycastTarget = true;
        auto& b = o.addComponent<qm::Button>();
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void key(NavCommand command) {
        qm::InputEvent e;
        e.kind = qm::InputEvent::Kind::Navigate;
        e.nav = command;
        engine->queueInput(e);
        driver->frame();
    }
    std::string focused() const { return ring->focused() ? ring->focused()->name : "(none)"; }

    qm::FocusRing* ring = nullptr;
    GameObject* canvas = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(FocusRingTest, ArrowsWalkTheButtonsInReadingOrder) {
    EXPECT_FALSE(ring->shown());
    key(NavCommand::Right);  // the first key only shows where the ring is: the first in reading order
    EXPECT_TRUE(ring->shown());
    EXPECT_EQ(focused(), "A");
    struct Step {
        NavCommand key;
        const char* lands;
    };
    const Step steps[] = {
        {NavCommand::Right, "B"}, {NavCommand::Right, "C"}, {NavCommand::Right, "D"},  // on to the next row
        {NavCommand::Right, "E"}, {NavCommand::Right, "A"},                            // round to the first
        {NavCommand::Left, "E"},  {NavCommand::Up, "C"},    // the nearest across in the row above
        {NavCommand::Left, "B"},  {NavCommand::Down, "D"},  // B at 900: D (600) is nearer than E (1300)
        {NavCommand::Down, "E"},                            // no row below: the next one
        {NavCommand::Up, "C"},    {NavCommand::Up, "B"},    // no row above: the previous one
    };
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(focused(), s.lands);
    }
}

TEST_F(FocusRingTest, TheTapKeyClicksAndThePointerHidesTheRingUntilTheNextKey) {
    key(NavCommand::Down);
    key(NavCommand::Right);
    key(NavCommand::Activate);
    driver->frames(2);  // pressed, then released a frame later
    EXPECT_EQ(clicks, std::vector<std::string>{"B"});
    EXPECT_EQ(ring->pointerUses(), 0);

    driver->tapAt({1300, 300});  // the pointer on E
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "E"}));
    EXPECT_FALSE(ring->shown());
    key(NavCommand::Right);  // shows the ring where it was, without moving
    EXPECT_TRUE(ring->shown());
    EXPECT_EQ(focused(), "B");
}

TEST_F(FocusRingTest, APanelOnTopTakesTheFocusAndAButtonGoneGivesWayToTheNearest) {
    key(NavCommand::Down);
    GameObject& panel = engine->createObject("Panel", canvas);
    auto& cover = panel.addComponent<qm::RectTransform>();
    cover.anchorMin = {0, 0};
    cover.anchorMax = {1, 1};
    cover.sizeDelta = {0, 0};
    panel.addComponent<qm::BackHandler>();
    button("Yes", panel, {800, 540});
    button("No", panel, {1100, 540});
    driver->frame();
    EXPECT_EQ(focused(), "Yes");  // nothing of the screen under the panel can be reached
    key(NavCommand::Right);
    key(NavCommand::Right);
    EXPECT_EQ(focused(), "Yes");
    panel.setActive(false);
    driver->frame();
    EXPECT_EQ(focused(), "B");  // the nearest to where the ring was

    engine->findByName("B")->setActive(false);
    driver->frame();
    EXPECT_EQ(focused(), "A");
}

}  // namespace
