// First meetings: the level where boxes, cookies or ice first come opens their card once per player, as a
// page of the guide; what was met is kept beside the save, and a recording carries it for its replay.
#include "content/guide/first_meetings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bot/screen_buttons.h"
#include "content/game_scene/level_start.h"
#include "content/guide/guide_builder.h"
#include "content/guide/guide_cards.h"
#include "content/guide/guide_names.h"
#include "content/guide/guide_topics.h"
#include "content/replay/recording.h"
#include "core/level/level_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "play/game_controller.h"
#include "support/engine_fixture.h"

namespace {

class FirstMeetingScene : public qmtest::EngineTest {
  protected:
    FirstMeetingScene() : physics(*engine) { GameController::isGameFinished = false; }
    ~FirstMeetingScene() override { GameController::isGameFinished = false; }

    void open(int world, int level) {
        std::string error;
        ASSERT_TRUE(gamescene::openLevel(*engine, world, level, error)) << error;
        driver->frame();
        guide = guide::findGuide(*engine);
    }
    bool cardShown(int card) const { return guide.panelGuide->child(static_cast<size_t>(card))->activeSelf(); }
    std::string memoryFile() const {
        std::ifstream in(folder.path() / guide::kFirstMeetingsFile);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool topicOpen(int card) const { return guide.topicButtons[static_cast<size_t>(card)]->interactable(); }

    qm::PhysicsWorld physics;
    guide::GuideParts guide;
};

TEST_F(FirstMeetingScene, ALevelOpensItsCardTheFirstTimeOnlyAndItsTopicOpensWithIt) {
    constexpr int kBoxes = guide::kFirstMeetingCard, kCookies = guide::kFirstMeetingCard + 1;
    open(1, 9);
    ASSERT_TRUE(guide.panelGuide);
    EXPECT_TRUE(guide.panelGuide->activeSelf());
    EXPECT_TRUE(cardShown(kBoxes));
    for (int page = 0; page < guide::kPages; ++page) EXPECT_FALSE(cardShown(page)) << page;
    EXPECT_EQ(engine->timeScale(), 0.0f) << "the level waits for the card";
    EXPECT_EQ(memoryFile(), "Boxes\n");
    EXPECT_TRUE(topicOpen(kBoxes));
    EXPECT_FALSE(topicOpen(kCookies)) << "cookies are still to come";
    EXPECT_EQ(guide.topics->shownTopic, kBoxes) << "the reader opens on the card just met";

    // Closed with the page's own button, as a player would.
    driver->runFor(1.0f);
    const bot::ButtonSight close = bot::ScreenButtons(*engine).look(guide::kGuideCloseButton);
    ASSERT_TRUE(close.ready()) << bot::sightName(close.sight);
    driver->pointerDown(close.point);
    driver->frame();
    driver->pointerUp(close.point);
    driver->frame();
    EXPECT_FALSE(guide.panelGuide->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);

    // Played again: no card, the clock runs at once.
    open(1, 9);
    EXPECT_FALSE(guide.panelGuide->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_TRUE(topicOpen(kBoxes));
}

// A save from before the cards: levels already behind the player open their topics without a card.
TEST_F(FirstMeetingScene, TopicsOfLevelsAlreadyWonAreOpenWithoutTheirCard) {
    open(1, 1);
    for (Level& l : LevelController::levelController->levels)
        if (l.numWorld == 1 && l.numLevel <= 12) l.setStatus(2);
    open(1, 20);
    EXPECT_FALSE(guide.panelGuide->activeSelf());
    EXPECT_TRUE(topicOpen(guide::kFirstMeetingCard));
    EXPECT_TRUE(topicOpen(guide::kFirstMeetingCard + 1));
    EXPECT_FALSE(topicOpen(guide::kFirstMeetingCard + 2)) << "1-16 not won, its card not met";
    EXPECT_EQ(memoryFile(), "");
}

TEST(FirstMeetingMemory, KeepsTheKeysItKnowsAndAReplayWritesNothing) {
    qmtest::TempFolder folder;
    {
        std::ofstream out(folder.path() / guide::kFirstMeetingsFile);
        out << "Ice\r\nnonsense\n\nCookies\n";
    }
    guide::FirstMeetingMemory memory(folder.str());
    EXPECT_TRUE(memory.met("Ice"));
    EXPECT_TRUE(memory.met("Cookies"));
    EXPECT_FALSE(memory.met("Boxes"));
    EXPECT_FALSE(memory.met("nonsense"));
    memory.meet("Boxes");
    memory.meet("Spiders");  // not a card: nothing
    guide::FirstMeetingMemory again(folder.str());
    EXPECT_EQ(again.metKeys(), (std::vector<std::string>{"Boxes", "Cookies", "Ice"}));

    // A replay meets what its recording says and leaves the file alone.
    again.replayAs(std::vector<std::string>{"Boxes"});
    EXPECT_FALSE(again.met("Ice"));
    again.meet("Ice");
    EXPECT_EQ(guide::FirstMeetingMemory(folder.str()).metKeys().size(), 3u);
    // A recording from before the cards: all met, so none shows.
    again.replayAs(std::nullopt);
    EXPECT_TRUE(again.met("Cookies"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / (std::string(guide::kFirstMeetingsFile) + ".tmp")));
}

TEST(FirstMeetingRecording, TheCardsMetTravelWithARecordingAndOldFilesHaveNone) {
    replay::Recording r;
    r.world = 1;
    r.level = 9;
    r.ticks = 10;
    r.player.firstMeetings = std::vector<std::string>{"Boxes", "Ice"};
    replay::Recording back;
    std::string error;
    ASSERT_TRUE(replay::fromText(replay::toText(r), back, error)) << error;
    EXPECT_EQ(back.player.firstMeetings, r.player.firstMeetings);

    r.player.firstMeetings.reset();
    const std::string old = replay::toText(r);
    EXPECT_EQ(old.find("firstMeetings"), std::string::npos);
    ASSERT_TRUE(replay::fromText(old, back, error)) << error;
    EXPECT_FALSE(back.player.firstMeetings);
}

}  // namespace
