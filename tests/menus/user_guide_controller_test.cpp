// The tutorial guide on a small scene of its own: the page chosen for each level and world, the clock stopped
// while a page or the general guide is open, the sounds, and the topics locked by the progress point.
#include "menus/user_guide_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/guide/guide_names.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/sound/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;

// Builds a small scene around the guide controller and reads back what the controller did to it.
// The constructor sets up the sound manager and a catalogue of 5 worlds with 30 levels each. A
// test may then set the progress, and open() lays out both panels and runs one frame, in which the
// controller reacts to the level being played. The static readers turn the active flags of the
// scene into index lists to compare. Progress has to be set before open(), because the locks are
// already checked after that frame.
class UserGuide : public qmtest::EngineTest {
  protected:
    UserGuide() {
        GameObject& sound = engine->createObject("SoundManager");
        sfx = &sound.addComponent<qm::AudioSource>();
        auto& music = sound.addComponent<qm::AudioSource>();
        auto& sm = sound.addComponent<SoundManager>();
        // Both audio sources sit on one object, so each is assigned by hand. The effects source is
        // also kept in the fixture, since its one-shot count is how the tests hear a sound.
        sm.sourceSfx = qm::Handle<qm::AudioSource>(sfx);
        sm.sourceMusic = qm::Handle<qm::AudioSource>(&music);
        catalogue = &engine->createObject("LevelController").addComponent<LevelController>();
        for (int w = 1; w <= 5; ++w)
            for (int n = 1; n <= 30; ++n) {
                Level l;
                l.numWorld = w;
                l.numLevel = n;
                catalogue->levels.push_back(l);
            }
        clip = std::make_shared<qm::AudioClip>();
    }
    // The two managers are reached through static members that outlive a test. They are cleared
    // here so that the next test does not start with the managers of this one.
    ~UserGuide() override {
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }

    // Completes every level before world `w` level `n` (none when w is 0: nothing completed).
    void progressTo(int w, int n) {
        // Every level is written, not only the completed ones, so a loop can call this again with
        // an earlier point. For world 3 level 5, the 60 levels of worlds 1 and 2 and levels 1 to 4
        // of world 3 get status 3, and 3-5 is the first left uncompleted.
        for (Level& l : catalogue->levels)
            l.setStatus(l.numWorld < w || (l.numWorld == w && l.numLevel < n) ? 3 : kStatusNotCompleted);
    }
    void completeAll() {
        // Status 2 has to count as completed just as the 3 of progressTo does: the test then
        // expects no next level.
        for (Level& l : catalogue->levels) l.setStatus(2);
    }

    // The guide's scene as the game scene lays it out, with `topicCount` topic buttons, then its first frame
    // on world `w` level `n`.
    UserGuideController& open(int w, int n, int topicCount = 10) {
        // Set before the controller exists, because its first frame chooses the page from the
        // level being played.
        catalogue->actualLevel = findLevel(catalogue->levels, w, n);
        GameObject& panel = engine->createObject(guide::kPanelGuide);
        // Pages are created in index order, so the child index read by shownPages is the page
        // number.
        for (int i = 0; i < UserGuideController::kPages; ++i) hidden("Page" + std::to_string(i), &panel);
        GameObject& picture = hidden("Picture", panel.child(UserGuideController::kPageFinalLevel));
        picture.setActive(true);
        GameObject& parts = engine->createObject("WorldParts", &picture);
        // Part 5 starts active and the others hidden, so a result tells what was switched: {1, 5}
        // means part 1 was added, {4, 6} means 5 was also turned off.
        for (int i = 0; i <= 6; ++i) hidden("Part" + std::to_string(i), &parts).setActive(i == 5);
        panel.setActive(false);

        GameObject& general = engine->createObject(guide::kGeneralGuidePanel);
        // Takes child 0 of the panel, which puts the topics holder at child 1, where lockedTopics
        // looks for it.
        engine->createObject("Window", &general);
        GameObject& holder = engine->createObject("Topics", &general);
        GameObject& list = engine->createObject("TopicList", &holder);
        for (int i = 0; i < topicCount; ++i) {
            GameObject& topic = engine->createObject(guide::kTopic + std::to_string(i), &list);
            topic.addComponent<qm::RectTransform>();
            topic.addComponent<qm::UiImage>();
            topic.addComponent<qm::Button>();
            engine->createObject("Icon", &topic);
            engine->createObject("Open", &topic);
            // The lock mark must stay the third child, after the icon and the open mark, because
            // lockedTopics reads child 2.
            hidden("Lock", &topic);
        }
        general.setActive(false);

        auto& ug = engine->createObject("UserGuideController").addComponent<UserGuideController>();
        ug.panelGuide = qm::Handle<GameObject>(&panel);
        ug.generalGuidePanel = qm::Handle<GameObject>(&general);
        // One clip serves all three sounds, so the tests can tell how many were played but not
        // which.
        ug.shakeSfx = ug.prevGotItemSfx = ug.gotItemSfx = clip;
        // An earlier guide in the same test may have left the clock at 0 with its page still open.
        // Without this, a level with no page would seem to stop the clock.
        engine->setTimeScale(1.0f);
        // Taken just before the first frame, so soundsPlayed counts from this opening on and not
        // those of earlier cases.
        soundsBefore = sfx->oneShotsPlayed();
        driver->frame();
        return ug;
    }
    GameObject& hidden(const std::string& name, GameObject* parent) {
        GameObject& o = engine->createObject(name, parent);
        o.setActive(false);
        return o;
    }
    // The pages shown, by child index.
    static std::vector<int> shownPages(const UserGuideController& ug) {
        std::vector<int> shown;
        const GameObject* panel = ug.panelGuide.get();
        for (size_t i = 0; i < panel->childCount(); ++i)
            if (panel->child(i)->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    static std::vector<int> shownParts(const UserGuideController& ug) {
        std::vector<int> shown;
        const GameObject* parts =
            ug.panelGuide->child(UserGuideController::kPageFinalLevel)->child(0)->child(0);
        for (size_t i = 0; i < parts->childCount(); ++i)
            if (parts->child(i)->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    // The topics locked: not interactable, with their lock mark shown (both or neither).
    static std::vector<int> lockedTopics(const UserGuideController& ug) {
        std::vector<int> locked;
        const GameObject* list = ug.generalGuidePanel->child(1)->child(0);
        for (size_t i = 0; i < list->childCount(); ++i) {
            const GameObject* topic = list->child(i);
            const bool off = !topic->getComponent<qm::Button>()->interactable();
            EXPECT_EQ(off, topic->child(2)->activeSelf()) << "topic " << i;
            if (off) locked.push_back(static_cast<int>(i));
        }
        return locked;
    }
    int soundsPlayed() const { return sfx->oneShotsPlayed() - soundsBefore; }

    qm::AudioSource* sfx = nullptr;
    LevelController* catalogue = nullptr;
    qm::AudioClipRef clip;
    int soundsBefore = 0;
};

struct PageCase {
    int world, level;
    int page;  // -1: no page, the panel stays closed
    bool withSound;
};

TEST_F(UserGuide, EachTeachingLevelOpensItsPageAndStopsTheClock) {
    // The first level of a world opens its page silently, while the other teaching levels play two
    // sounds with theirs. The rows with -1 cover levels next to them that must leave panel, clock
    // and sounds alone.
    const PageCase cases[] = {
        {1, 1, 0, false},  {2, 1, 6, false},  {3, 1, 7, false},  {4, 1, 9, false},
        {1, 2, 1, true},   {1, 3, 2, true},   {1, 4, 3, true},   {3, 5, 8, true},
        {1, 15, 4, true},  {2, 30, 5, true},  {2, 2, -1, false}, {2, 15, -1, false},
        {3, 2, -1, false}, {1, 5, -1, false}, {4, 5, -1, false}, {2, 3, -1, false},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.world) + "-" + std::to_string(c.level));
        UserGuideController& ug = open(c.world, c.level);
        EXPECT_EQ(ug.levelPlaying, c.level);
        const bool opens = c.page >= 0;
        EXPECT_EQ(ug.panelGuide->activeSelf(), opens);
        EXPECT_EQ(engine->timeScale(), opens ? 0.0f : 1.0f);
        EXPECT_EQ(shownPages(ug), opens ? std::vector<int>{c.page} : std::vector<int>{});
        EXPECT_EQ(soundsPlayed(), c.withSound ? 2 : 0);
        // The next case builds objects with the same names, so this scene is removed first. The
        // sound manager and the catalogue stay for the whole test.
        engine->destroyImmediate(ug.panelGuide.get());
        engine->destroyImmediate(ug.generalGuidePanel.get());
        engine->destroyImmediate(&ug.gameObject());
    }
}

TEST_F(UserGuide, ClosingThePageRestartsTheClockWithTheShake) {
    UserGuideController& ug = open(1, 2);
    // Counted after the page has opened, which leaves out its two opening sounds and makes the
    // expected 1 the closing sound alone.
    const int before = sfx->oneShotsPlayed();
    for (int i = 0; i < 30; ++i) driver->frame();
    EXPECT_EQ(engine->timeScale(), 0.0f) << "the page keeps the clock stopped until it is closed";
    ug.FinDeGuide();
    EXPECT_FALSE(ug.panelGuide->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_EQ(sfx->oneShotsPlayed() - before, 1);
    for (int i = 0; i < 30; ++i) driver->frame();
    EXPECT_FALSE(ug.panelGuide->activeSelf()) << "a page comes once per start of its level";
}

TEST_F(UserGuide, TheGeneralGuideStopsTheClockWhileOpen) {
    // Level 1-7 has no page, so the clock runs until the general guide itself stops it.
    UserGuideController& ug = open(1, 7);
    ug.ActivaGeneralGuidePanel();
    EXPECT_TRUE(ug.generalGuidePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 0.0f);
    const int before = sfx->oneShotsPlayed();
    ug.FinGeneralGuidePanel();
    EXPECT_FALSE(ug.generalGuidePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_EQ(sfx->oneShotsPlayed() - before, 1);
}

TEST_F(UserGuide, TheFinalLevelPageShowsThePartOfItsWorld) {
    struct Case {
        int world;
        std::vector<int> parts;
    };
    // In worlds 1 to 3 the part with the world's number joins part 5. World 4 shows part 4 and has
    // 6 in place of 5.
    const Case cases[] = {{1, {1, 5}}, {2, {2, 5}}, {3, {3, 5}}, {4, {4, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world));
        UserGuideController& ug = open(c.world, 30);
        EXPECT_EQ(shownPages(ug), std::vector<int>{UserGuideController::kPageFinalLevel});
        EXPECT_EQ(shownParts(ug), c.parts);
        engine->destroyImmediate(ug.panelGuide.get());
        engine->destroyImmediate(ug.generalGuidePanel.get());
        engine->destroyImmediate(&ug.gameObject());
    }
}

TEST_F(UserGuide, AWorldWithoutAPageOpensAnEmptyPanelThatCloses) {
    UserGuideController& ug = open(5, 1);
    EXPECT_TRUE(ug.panelGuide->activeSelf());
    EXPECT_TRUE(shownPages(ug).empty());
    EXPECT_EQ(engine->timeScale(), 0.0f);
    ug.FinDeGuide();
    EXPECT_EQ(engine->timeScale(), 1.0f);
    // The first guide is still in the scene, but the checks go through the handles of the new
    // controller and so read only its own panel.
    UserGuideController& final5 = open(5, 30);
    EXPECT_EQ(shownParts(final5), std::vector<int>{5}) << "no part for world 5, the page still shows";
}

TEST_F(UserGuide, TopicsAreLockedFromTheProgressPoint) {
    struct Case {
        int world, level;  // the first uncompleted level; 0: every level completed
        int firstLocked;   // -1: none
    };
    // The values sit on both sides of each step: at 1-14 topic 4 is still the first locked, and at
    // 1-15 it opens and the first locked becomes 5. From 4-1 on nothing is locked.
    const Case cases[] = {{1, 1, 1},  {1, 3, 3},  {1, 4, 4},  {1, 5, 4},  {1, 14, 4},
                          {1, 15, 5}, {1, 30, 5}, {2, 1, 6},  {2, 29, 6}, {3, 4, 7},
                          {3, 5, 8},  {3, 30, 8}, {4, 1, -1}, {5, 7, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.world) + "-" + std::to_string(c.level));
        if (c.world == 0)
            completeAll();
        else
            progressTo(c.world, c.level);
        // Played on a level without a page, so that the clock is left alone.
        UserGuideController& ug = open(1, 7);
        if (c.world == 0) {
            EXPECT_FALSE(ug.nextLevel.has_value());
        } else {
            // Stops the test here when there is no next level, since the lines below dereference
            // it.
            ASSERT_TRUE(ug.nextLevel.has_value());
            EXPECT_EQ(ug.nextLevel->numWorld, c.world);
            EXPECT_EQ(ug.nextLevel->numLevel, c.level);
        }
        std::vector<int> expected;
        // Locking runs from the first locked topic to the last of the ten: 8 gives {8, 9}, and -1
        // never enters the loop and gives an empty list.
        for (int i = c.firstLocked; i >= 0 && i < 10; ++i) expected.push_back(i);
        EXPECT_EQ(lockedTopics(ug), expected);
        engine->destroyImmediate(ug.panelGuide.get());
        engine->destroyImmediate(ug.generalGuidePanel.get());
        engine->destroyImmediate(&ug.gameObject());
    }
}

TEST_F(UserGuide, LockingBeyondTheLastTopicLocksNothing) {
    progressTo(3, 5);  // locks from topic 8
    // With six topics the last index is 5, so the lock from topic 8 made during the first frame
    // has nothing to reach.
    UserGuideController& ug = open(1, 7, 6);
    EXPECT_TRUE(lockedTopics(ug).empty());
    // 6 equals the number of topics, the first index past the end; the call with 4 then shows that
    // a start within range locks through to the last topic.
    ug.DisableGeneralGuideButtons(6);
    EXPECT_TRUE(lockedTopics(ug).empty());
    ug.DisableGeneralGuideButtons(4);
    EXPECT_EQ(lockedTopics(ug), (std::vector<int>{4, 5}));
}

// What a locked topic's line names: the level whose reaching opens it, the first in play order at which the
// lock table leaves it open.
TEST(UserGuideTopics, EachLockedTopicNamesTheLevelThatOpensIt) {
    // Indexed by topic. These are the points where the first locked topic moves on in the table of
    // the test above.
    const std::pair<int, int> want[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 15}, {2, 1}, {3, 1}, {3, 5}, {4, 1}};
    for (int topic = 0; topic < static_cast<int>(std::size(want)); ++topic) {
        SCOPED_TRACE(topic);
        EXPECT_EQ(UserGuideController::topicOpensAt(topic), want[topic]);
        Level at;
        at.numWorld = want[topic].first;
        at.numLevel = want[topic].second;
        const int k = UserGuideController::firstLockedTopic(&at);
        // A negative result means nothing is locked, as at 4-1, so it is accepted apart from the
        // comparison. For topic 4 at 1-15 the first locked is 5, which leaves 4 open.
        EXPECT_TRUE(k < 0 || k > topic) << "open there";
    }
}

}  // namespace
