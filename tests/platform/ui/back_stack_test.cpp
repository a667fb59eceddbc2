// The back stack: the top handler takes each press alone, layers order it before the order of joining, a
// handler shown again comes back on top, and a handler's focus buttons leave out the panels inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/back_stack.h"
#include "platform/ui/button.h"
#include "support/engine_fixture.h"

namespace {

using qm::BackHandler;
using qm::BackLayer;
using qm::GameObject;

// Builds handlers that write their name to a shared list when backed out of, so a test can check
// which ones heard a press and in what order.
class BackStackTest : public qmtest::EngineTest {
  protected:
    BackHandler& handler(const std::string& name, BackLayer layer, GameObject* parent = nullptr) {
        GameObject& o = engine->createObject(name, parent);
        auto& h = o.addComponent<BackHandler>();
        h.layer = layer;
        // The name is captured by value because the callback outlives this call.
        h.onBack = [this, name] { heard.push_back(name); };
        return h;
    }
    qm::Button& button(const std::string& name, GameObject& parent) {
        return engine->createObject(name, &parent).addComponent<qm::Button>();
    }
    std::vector<std::string> heard;
};

TEST_F(BackStackTest, EachPressGoesToTheTopHandlerAloneByLayerThenByWhenItWasShown) {
    qm::BackStack& stack = engine->backStack();
    EXPECT_FALSE(stack.pressBack()) << "nothing to back out of";
    BackHandler& scene = handler("Scene", BackLayer::Scene);
    BackHandler& first = handler("First", BackLayer::Panel);
    BackHandler& overlay = handler("Overlay", BackLayer::Overlay);
    BackHandler& second = handler("Second", BackLayer::Panel);
    // Listed from bottom to top. Overlay joined before Second yet stands above it, because the
    // layer counts first; First and Second share a layer, so the order of joining decides.
    EXPECT_EQ(stack.handlers(), (std::vector<BackHandler*>{&scene, &first, &second, &overlay}));

    driver->pressBack();
    // The press is checked after a frame has run, and the three handlers below Overlay must hear
    // nothing.
    driver->frame();
    EXPECT_EQ(heard, std::vector<std::string>{"Overlay"});
    overlay.gameObject().setActive(false);
    first.gameObject().setActive(false);
    first.gameObject().setActive(true);  // shown again: the newest panel
    // Switching First off and on moves it above Second, which was created later.
    EXPECT_EQ(stack.top(), &first);
    engine->destroyImmediate(&first.gameObject());
    // Disabling the component alone takes the handler off the stack, though its object stays
    // active. With Overlay hidden and First destroyed, only Scene is left.
    second.setEnabled(false);
    EXPECT_EQ(stack.top(), &scene);
    driver->pressBack();
    driver->pressBack();  // two presses in a frame: two backs
    driver->frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"Overlay", "Scene", "Scene"}));
}

TEST_F(BackStackTest, TheBackButtonIsClickedOnlyWhileItCanBePressedAndFocusSkipsInnerPanels) {
    BackHandler& panel = handler("Panel", BackLayer::Panel);
    // Without a callback of its own, backing out of this panel goes through its backButton, and
    // closes counts the clicks.
    panel.onBack = nullptr;
    GameObject& window = engine->createObject("Window", &panel.gameObject());
    qm::Button& close = button("Close", window);
    int closes = 0;
    close.onClick.addListener([&closes] { ++closes; });
    panel.backButton = qm::Handle<qm::Button>(&close);
    qm::Button& other = button("Other", window);
    qm::Button& hidden = button("Hidden", window);
    hidden.gameObject().setActive(false);
    qm::Button& locked = button("Locked", window);
    locked.setInteractable(false);
    BackHandler& inner = handler("Inner", BackLayer::Panel, &window);
    button("InnerButton", inner.gameObject());

    // Hidden is inactive, Locked cannot be pressed, and InnerButton belongs to the handler nested
    // inside the window, so just two of the five buttons remain, in the order they were created.
    EXPECT_EQ(panel.focusButtons(), (std::vector<qm::Button*>{&close, &other}));
    inner.gameObject().setActive(false);
    // Called on the panel directly, so the stack's choice of top handler plays no part here.
    panel.back();
    EXPECT_EQ(closes, 1);
    close.setInteractable(false);
    panel.back();
    EXPECT_EQ(closes, 1) << "a button that cannot be pressed is not pressed by the key either";
}

}  // namespace
