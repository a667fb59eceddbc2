// A counter shows its number by counting to it: the number written stays the counter's (unseen), the label
// shown runs there and lands exactly on it.
#include "content/kit/count_up.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/kit/widgets.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

class CountUpTest : public qmtest::EngineTest {};

TEST_F(CountUpTest, ACounterCountsToTheNumberWrittenAndShowsOtherTextAsItIs) {
    qm::UiText* count = nullptr;
    loadScene("Counter", [&](qm::Engine& e, qm::Scene&) {
        qm::GameObject& canvas = kit::canvas(e, "Canvas", 0);
        count = &kit::counter(e, canvas, {.name = "Coins", .icon = "Coin"});
    });
    qm::UiText* shown = count->gameObject().parent()->find("Shown")->getComponent<qm::UiText>();
    count->text = "40";
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        driver->frame();
        seen.insert(shown->text);
    }
    EXPECT_EQ(shown->text, "40");
    EXPECT_EQ(count->text, "40") << "the counter's own number is untouched";
    EXPECT_EQ(count->color.a, 0.0f) << "and unseen";
    EXPECT_GT(seen.size(), 5u) << "it ran there through the numbers between";
    count->text = "15";  // a purchase: it runs down
    driver->frame();
    EXPECT_NE(shown->text, "15");
    driver->runFor(1.0f);
    EXPECT_EQ(shown->text, "15");
    count->text.assign(1, '-');  // (assigning a one-letter literal trips a false -Wrestrict in gcc 12)
    driver->frame();
    EXPECT_EQ(shown->text, "-");
}

}  // namespace
