/*
 * Runs coroutine routines on a headless engine and checks what they have done after each stretch
 * of time. Each routine body adds strings to a Trace as it passes its waits; a test starts it
 * through an Owner component, moves the driver on by frames or seconds, and compares the recorded
 * steps with those due so far. Waiting, nesting, stopping and the life of the owner are covered
 * this way. Delayed calls are counted with a plain integer, and the random generator is tested
 * without an engine.
 */
#include "platform/routine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using qm::GameObject;
using qm::Handle;
using qm::Routine;

namespace {

class Owner : public qm::Behaviour<Owner> {};

// Handed to routines by pointer, so it has to stay alive for as long as one of them can still
// resume.
struct Trace {
    std::vector<std::string> steps;
};

Routine gameTimeSteps(Trace* t) {
    t->steps.push_back("begin");
    co_await qm::waitSeconds(1.0f);
    t->steps.push_back("after 1 s game");
}

Routine realTimeSteps(Trace* t) {
    co_await qm::waitRealSeconds(1.0f);
    t->steps.push_back("after 1 s real");
}

Routine frameSteps(Trace* t) {
    t->steps.push_back("f0");
    co_await qm::nextFrame();
    t->steps.push_back("f1");
    // A wait of zero still suspends: "f2" is due one frame after "f1", not in the same frame.
    co_await qm::waitSeconds(0.0f);
    t->steps.push_back("f2");
}

Routine inner(Trace* t) {
    t->steps.push_back("inner begin");
    co_await qm::nextFrame();
    t->steps.push_back("inner end");
}

Routine outer(Trace* t) {
    t->steps.push_back("outer begin");
    co_await inner(t);
    t->steps.push_back("outer end");
}

Routine untilFlag(Trace* t, bool* flag) {
    // The condition is a named local, so it lives in the coroutine frame across the wait. It reads
    // the flag through the pointer, so a change made by the test between frames is seen.
    auto ready = [flag] { return *flag; };
    co_await qm::waitUntil(ready);
    t->steps.push_back("flag seen");
}

// The text is taken by value so that the coroutine frame owns it; a reference to the temporary
// made at the call would dangle by the time the wait ends.
Routine holdsString(Trace* t, std::string text) {
    co_await qm::waitSeconds(5.0f);
    t->steps.push_back(text);
}

Routine waitsASecond(Trace* t) {
    co_await qm::waitSeconds(1.0f);
    t->steps.push_back("waited");
}

Routine awaitsOneThatWaits(Trace* t) {
    co_await waitsASecond(t);
    t->steps.push_back("outer done");
}

class RoutineTest : public qmtest::EngineTest {
  protected:
    Owner& makeOwner() { return engine->createObject("owner").addComponent<Owner>(); }
    Trace trace;
};

TEST_F(RoutineTest, StartedRoutineRunsAtOnceToItsFirstWaitAndResumesNoEarlierThanNextFrame) {
    Owner& o = makeOwner();
    o.startRoutine(frameSteps(&trace));
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"f0"}));
    driver->frame();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"f0", "f1"}));
    driver->frame();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"f0", "f1", "f2"}));
}

TEST_F(RoutineTest, GameTimeWaitsHoldWhilePausedAndRealTimeWaitsDoNot) {
    Owner& o = makeOwner();
    o.startRoutine(gameTimeSteps(&trace));
    o.startRoutine(realTimeSteps(&trace));
    // Both routines are already waiting when game time stops, so the next 3 s count for the
    // real-time wait alone. The game wait still needs its whole second afterwards: 0.9 s falls
    // short, 0.9 + 0.2 = 1.1 s is enough.
    engine->setTimeScale(0.0f);
    driver->runFor(3.0f);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin", "after 1 s real"}));
    engine->setTimeScale(1.0f);
    driver->runFor(0.9f);
    EXPECT_EQ(trace.steps.size(), 2u);
    driver->runFor(0.2f);
    EXPECT_EQ(trace.steps.back(), "after 1 s game");
}

TEST_F(RoutineTest, AwaitedRoutineRunsInsideAndOuterGoesOnInTheSameFrame) {
    makeOwner().startRoutine(outer(&trace));
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"outer begin", "inner begin"}));
    // This one frame resumes the inner routine, whose end hands control straight back to the outer
    // one; a handover costing another frame would leave "outer end" missing.
    driver->frame();
    EXPECT_EQ(trace.steps,
              (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST_F(RoutineTest, WaitsCountOnTheClockOfTheEngineRunningThem) {
    // Puts this engine's clock about 10 s ahead of the other's. A deadline taken from the wrong
    // clock would then be long past or far off, and the checks at 0.5 s and 1.1 s would catch
    // either.
    driver->runFor(10.0f);
    qm::Engine other;  // made later: its clock stands near zero
    qm::HeadlessDriver otherDriver(other);
    otherDriver.frame();
    makeOwner().startRoutine(awaitsOneThatWaits(&trace));  // the wait is the awaited routine's
    Trace otherTrace;
    other.createObject("o").addComponent<Owner>().startRoutine(waitsASecond(&otherTrace));
    driver->runFor(0.5f);
    otherDriver.runFor(0.5f);
    EXPECT_TRUE(trace.steps.empty());
    EXPECT_TRUE(otherTrace.steps.empty());
    driver->runFor(0.6f);
    otherDriver.runFor(0.6f);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"waited", "outer done"}));
    EXPECT_EQ(otherTrace.steps, (std::vector<std::string>{"waited"}));
}

TEST_F(RoutineTest, ConditionIsTestedEachFrame) {
    bool flag = false;
    makeOwner().startRoutine(untilFlag(&trace, &flag));
    driver->frames(3);
    EXPECT_TRUE(trace.steps.empty());
    flag = true;
    driver->frame();
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"flag seen"}));
}

TEST_F(RoutineTest, DeactivationOrRemovalOfTheOwnerStopsItsRoutines) {
    Owner& a = makeOwner();
    Owner& b = makeOwner();
    a.startRoutine(holdsString(&trace, "a finished"));
    b.startRoutine(holdsString(&trace, "b finished"));
    EXPECT_EQ(engine->scheduler().routineCount(), 2u);
    a.gameObject().setActive(false);
    engine->destroy(&b.gameObject());  // in the middle of its wait
    driver->runFor(6.0f);
    // Activating the object again must not revive its routine: 6 more seconds, longer than the 5 s
    // wait, add no step.
    a.gameObject().setActive(true);
    driver->runFor(6.0f);
    EXPECT_TRUE(trace.steps.empty());
    EXPECT_EQ(engine->scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, OwnerCanStopOneRoutine) {
    Owner& o = makeOwner();
    auto id = o.startRoutine(holdsString(&trace, "stopped one"));
    o.startRoutine(holdsString(&trace, "kept one"));
    o.stopRoutine(id);
    driver->runFor(5.1f);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"kept one"}));
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectIsRefusedWithALogLine) {
    Owner& o = makeOwner();
    o.gameObject().setActive(false);
    EXPECT_EQ(o.startRoutine(holdsString(&trace, "never")), 0u);
    EXPECT_EQ(logCount("routine not started: 'owner' is not active"), 1);
}

TEST_F(RoutineTest, DelayedCallsUseGameTimeAndDieWithTheirOwner) {
    Owner& a = makeOwner();
    Owner& b = makeOwner();
    int calls = 0;
    // The increments tell the callbacks apart: a total of 1 means that only the living owner's
    // call ran, while 101 would mean both did.
    a.invoke(0.5f, [&] { ++calls; });
    b.invoke(0.5f, [&] { calls += 100; });
    engine->destroy(&b.gameObject());
    driver->runFor(0.45f);
    EXPECT_EQ(calls, 0);
    driver->runFor(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST(RandomTest, IntegerPicksExcludeTheUpperBound) {
    qm::Random r(7);
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 2000; ++i) {
        // The value also indexes the array, so the two assertions must come before the write: they
        // end the test on a value outside 0 to 2.
        const int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen[v] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    // With equal bounds there is nothing below the upper one to pick, and the bound itself is
    // returned.
    EXPECT_EQ(r.range(4, 4), 4);
    for (int i = 0; i < 2000; ++i) {
        const float f = r.range(0.1f, 1.5f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 1.5f);
    }
    qm::Random a(99), b(99);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000)) << "same seed, same game";
}

}  // namespace
