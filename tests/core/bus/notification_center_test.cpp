/*
 * Drives the notification bus with real engine objects and checks who receives a post, how often,
 * and which line is logged when nobody can. Small components count their calls through handler
 * tables that tie a name to a method; the tests add them to the bus, post with or without an
 * object, then read the counters and the bus's observer list. Delivery finishes before the post
 * returns, so counters can be read straight away. Frames are run only where a queued destruction
 * or a component's start must happen first.
 */
#include "core/bus/notification_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bus/notification_names.h"
#include "support/engine_fixture.h"

using qm::GameObject;

namespace {

// Covers both handler shapes, one taking the notification and one taking nothing. The two optional
// fields make a delivery change the bus while it is running: one adds an observer, the other posts
// again.
class Listener : public qm::Behaviour<Listener> {
  public:
    int hits = 0;
    int bare = 0;
    std::string lastSender;
    qm::GameObject* lastData = nullptr;
    Listener* addDuringDelivery = nullptr;
    std::string repostName;
    static void declareHandlers(qm::HandlerTable::Builder<Listener>& t) {
        t.on(msg::TappedTile, &Listener::TappedTile);
        t.on(msg::StartGame, &Listener::StartGame);
    }
    void TappedTile(const Notification& n) {
        ++hits;
        lastData = n.object();
        if (addDuringDelivery) Bus().AddObserver(addDuringDelivery, msg::TappedTile);
        if (!repostName.empty()) {
            // The name is moved into a local before the nested post, so the string being delivered
            // no longer depends on this component's field.
            std::string name = std::move(repostName);
            Bus().PostNotification(this, name);
        }
    }
    void StartGame() { ++bare; }
};

class BusTest : public qmtest::EngineTest {
  protected:
    Listener& makeListener(const std::string& name = "listener") {
        // Each listener gets an object of its own, because two on one object would also receive
        // each other's deliveries.
        return engine->createObject(name).addComponent<Listener>();
    }
};

TEST_F(BusTest, DeliversAtOnceByNameWithOrWithoutTheArgument) {
    Listener& l = makeListener();
    GameObject& tile = engine->createObject("Red");
    Bus().AddObserver(&l, msg::TappedTile);
    Bus().AddObserver(&l, msg::StartGame);
    Bus().AddObserver(&l, msg::StartGame);  // twice: still one entry
    Bus().PostNotification(&l, msg::TappedTile, qm::Handle<GameObject>(&tile));
    Bus().PostNotification(&l, msg::StartGame);
    EXPECT_EQ(l.hits, 1);
    EXPECT_EQ(l.lastData, &tile);
    EXPECT_EQ(l.bare, 1);
    EXPECT_EQ(Bus().observersOf(msg::StartGame)->size(), 1u);
}

TEST_F(BusTest, TheThreeFailuresLogTheirLinesAndDeliverNothing) {
    Listener& l = makeListener();
    Bus().AddObserver(&l, "");
    EXPECT_EQ(logCount("Null name specified for notification in AddObserver."), 1);
    Bus().PostNotification(&l, "");
    EXPECT_EQ(logCount("Null name sent to PostNotification."), 1);
    Bus().PostNotification(&l, "NeverRegistered");
    EXPECT_EQ(logCount("Notify list not found in PostNotification."), 1);
    EXPECT_EQ(l.hits + l.bare, 0);
}

// Destruction and removal end differently: a destroyed observer leaves its name behind with an
// empty list, so posting it logs nothing. The second post covers that already emptied list, where
// a missing name would log a line.
TEST_F(BusTest, DestroyedObserverIsDroppedSilentlyAndTheNameStays) {
    Listener& l = makeListener();
    Bus().AddObserver(&l, msg::StartGame);
    engine->destroy(&l.gameObject());
    driver->frame();
    const size_t linesBefore = qm::debuglog::captured().size();
    Bus().PostNotification(nullptr, msg::StartGame);
    Bus().PostNotification(nullptr, msg::StartGame);
    EXPECT_EQ(qm::debuglog::captured().size(), linesBefore) << "no log line for a destroyed observer";
    ASSERT_NE(Bus().observersOf(msg::StartGame), nullptr);
    EXPECT_TRUE(Bus().observersOf(msg::StartGame)->empty());
}

// The first post adds the late listener while delivering, yet leaves it at 0. The second post
// repeats the add, which changes nothing for an existing entry, and reaches the late listener
// once: 1, not 2.
TEST_F(BusTest, ObserverAddedDuringADeliveryGetsOnlyTheNextPost) {
    Listener& first = makeListener("first");
    Listener& late = makeListener("late");
    first.addDuringDelivery = &late;
    Bus().AddObserver(&first, msg::TappedTile);
    Bus().PostNotification(nullptr, msg::TappedTile);
    EXPECT_EQ(late.hits, 0);
    Bus().PostNotification(nullptr, msg::TappedTile);
    EXPECT_EQ(late.hits, 1);
}

TEST_F(BusTest, NestedPostsCompleteInsideTheOuterDelivery) {
    Listener& a = makeListener("a");
    Listener& b = makeListener("b");
    Bus().AddObserver(&a, msg::TappedTile);
    Bus().AddObserver(&b, msg::TappedTile);
    Bus().AddObserver(&b, msg::StartGame);
    // Only b observes the second name, so b.bare can reach 1 only through the post made inside a's
    // handler. Both hit counts at 1 show that the outer delivery still reached each observer once.
    a.repostName = std::string(msg::StartGame);
    Bus().PostNotification(nullptr, msg::TappedTile);
    EXPECT_EQ(b.bare, 1);
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 1);
}

// Delivery goes to the observer's whole object, not just to the registered component. Two entries
// times two components make four calls, so each counter ends at 2.
TEST_F(BusTest, TwoRegisteredComponentsOnOneObjectEachRunTwice) {
    GameObject& o = engine->createObject("o");
    Listener& a = o.addComponent<Listener>();
    Listener& b = o.addComponent<Listener>();
    Bus().AddObserver(&a, msg::StartGame);
    Bus().AddObserver(&b, msg::StartGame);
    Bus().PostNotification(nullptr, msg::StartGame);
    EXPECT_EQ(a.bare, 2);
    EXPECT_EQ(b.bare, 2);
}

TEST_F(BusTest, RemovingTheLastObserverRemovesTheName) {
    Listener& l = makeListener();
    Bus().AddObserver(&l, msg::StartGame);
    Bus().RemoveObserver(&l, msg::StartGame);
    // A null list means the name is unknown, unlike the empty list left by a destroyed observer;
    // the next post therefore logs that it was not found.
    EXPECT_EQ(Bus().observersOf(msg::StartGame), nullptr);
    Bus().PostNotification(nullptr, msg::StartGame);
    EXPECT_EQ(logCount("Notify list not found in PostNotification."), 1);
}

// Registers at its first frame, as the game's components do.
class SceneListener : public qm::Behaviour<SceneListener> {
  public:
    // Static because the component is replaced on each scene load; it sums the hits of old and new
    // instances, so a stale one still receiving would show up as 2.
    static inline int totalHits = 0;
    static void declareHandlers(qm::HandlerTable::Builder<SceneListener>& t) {
        t.on(msg::TappedTile, &SceneListener::TappedTile);
    }
    void start() override { Bus().AddObservers(this); }
    void TappedTile(const Notification&) { ++totalHits; }
};

TEST_F(BusTest, AfterTheSceneIsLoadedAgainOnlyTheNewComponentReceives) {
    engine->registerScene("GameScene", [](qm::Engine& e, qm::Scene&) {
        e.createObject("GameController").addComponent<SceneListener>();
    });
    engine->registerScene("LevelSelection", [](qm::Engine&, qm::Scene&) {});
    engine->loadSceneNow("GameScene");
    // Runs the component's start, which registers it; without this frame there would be no old
    // entry for the reload to leave behind.
    driver->frame();
    engine->loadSceneNow("LevelSelection");
    engine->loadSceneNow("GameScene");
    driver->frame();
    // The total outlives components and tests, so it is cleared just before the post that is
    // measured.
    SceneListener::totalHits = 0;
    Bus().PostNotification(nullptr, msg::TappedTile);
    EXPECT_EQ(SceneListener::totalHits, 1);
    EXPECT_EQ(Bus().observersOf(msg::TappedTile)->size(), 1u) << "the old one was dropped by the post";
    EXPECT_EQ(NotificationCenter::defaultCenter->gameObject().name, "Default Notification Center");
}

// Two names in its table, and a third method named like a notification that the table leaves out.
class TwoNames : public qm::Behaviour<TwoNames> {
  public:
    int tapped = 0;
    int started = 0;
    int untapped = 0;
    qm::GameObject* lastData = nullptr;
    static void declareHandlers(qm::HandlerTable::Builder<TwoNames>& t) {
        t.on(msg::TappedTile, &TwoNames::TappedTile);
        t.on(msg::StartGame, &TwoNames::StartGame);
    }
    void TappedTile(const Notification& n) {
        ++tapped;
        lastData = n.object();
    }
    void StartGame() { ++started; }
    void UntappedTile(const Notification&) { ++untapped; }
};

TEST_F(BusTest, OneCallRegistersEveryNameOfTheHandlerTableAndNoOther) {
    TwoNames& c = engine->createObject("c").addComponent<TwoNames>();
    GameObject& tile = engine->createObject("Red");
    Bus().AddObservers(&c);
    Bus().AddObservers(&c);  // twice: still one entry per name
    Bus().PostNotification(nullptr, msg::TappedTile, qm::Handle<GameObject>(&tile));
    Bus().PostNotification(nullptr, msg::StartGame);
    EXPECT_EQ(c.tapped, 1);
    EXPECT_EQ(c.lastData, &tile);
    EXPECT_EQ(c.started, 1);
    EXPECT_EQ(Bus().observersOf(msg::TappedTile)->size(), 1u);
    EXPECT_EQ(Bus().observersOf(msg::StartGame)->size(), 1u);

    EXPECT_EQ(Bus().observersOf(msg::UntappedTile), nullptr) << "a method outside the table is no observer";
    Bus().PostNotification(nullptr, msg::UntappedTile, qm::Handle<GameObject>(&tile));
    EXPECT_EQ(c.untapped, 0);
    EXPECT_EQ(logCount("Notify list not found in PostNotification."), 1);
    EXPECT_EQ(logCount("Null name specified for notification in AddObserver."), 0);
}

// The registry lives in the bus component and dies with it. The next use of the bus creates a new
// one that knows no names, so the listener, though still alive, gets nothing until it is added
// again.
TEST_F(BusTest, ADestroyedBusIsMadeAgainWithAnEmptyRegistry) {
    Listener& l = makeListener();
    Bus().AddObserver(&l, msg::StartGame);
    engine->destroyImmediate(&NotificationCenter::defaultCenter->gameObject());
    Bus().PostNotification(nullptr, msg::StartGame);
    EXPECT_EQ(l.bare, 0);
    EXPECT_EQ(logCount("Notify list not found in PostNotification."), 1);
}

}  // namespace
