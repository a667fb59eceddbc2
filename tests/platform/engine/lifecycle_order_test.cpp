// The order of lifecycle hooks across the transitions of objects and components: each case builds a small
// tree, then records every hook while it acts.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

using qm::GameObject;

namespace {

// Null except while a case acts, so hooks run by a setup leave no entry; note() tests it before
// writing.
std::vector<std::string>* g_trace = nullptr;

// What a tracer does after noting a hook.
enum class Then { Nothing, Destroy, DestroyNow, Deactivate };

// Writes "label.hook" for each hook, then may act on its own object, which is how a case causes a
// change from inside a callback.
class Tracer : public qm::Behaviour<Tracer> {
  public:
    // Named when made, since on an active object awake runs inside addComponent.
    explicit Tracer(std::string labelIn, Then awakeThen = Then::Nothing)
        : label(std::move(labelIn)), onAwake(awakeThen) {}

    std::string label;
    Then onAwake = Then::Nothing;
    // This and onPing can be set after addComponent returns, since updates and pings come later;
    // only the awake reaction has to go through the constructor.
    Then onUpdate = Then::Nothing;
    Then onPing = Then::Nothing;

    static void declareHandlers(qm::HandlerTable::Builder<Tracer>& t) { t.on("Ping", &Tracer::Ping); }

    void awake() override { note("awake", onAwake); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override { note("update", onUpdate); }
    void onDestroy() override { note("destroy"); }
    void Ping() { note("ping", onPing); }

  private:
    // The entry is written before the reaction, so hooks the reaction sets off follow it: a ping
    // with DestroyNow gives a.ping, then a.disable. It also means the label is read while the
    // component still exists.
    void note(const char* hook, Then then = Then::Nothing) {
        if (g_trace) g_trace->push_back(label + "." + hook);
        switch (then) {
            case Then::Nothing:
                break;
            case Then::Destroy:
                // Only asks for the removal. The object lives on to the end of the frame, so
                // a.ping is still followed by a.update before a.disable.
                engine().destroy(&gameObject());
                break;
            case Then::DestroyNow:
                engine().destroyImmediate(&gameObject());  // nothing of this component is touched after
                break;
            case Then::Deactivate:
                gameObject().setActive(false);
                break;
        }
    }
};

Tracer& tracer(GameObject& o, std::string label, Then onAwake = Then::Nothing) {
    return o.addComponent<Tracer>(std::move(label), onAwake);
}

// Depth first, each child before its own descendants; the object passed in is not compared. Of
// several equal names the first in that order wins, and null means none matched.
GameObject* findBelow(const GameObject& o, std::string_view name) {
    for (const auto& child : o.children()) {
        if (child->name == name) return child.get();
        if (GameObject* deeper = findBelow(*child, name)) return deeper;
    }
    return nullptr;
}

// What a case works on.
struct World {
    // Refers to the engine the fixture owns, so it dangles once quit has run; an action must not
    // use it, or named(), after that.
    qm::Engine& engine;
    qm::HeadlessDriver& driver;
    std::function<void()> quit;   // destroys the engine, as when the app closes
    qm::Handle<GameObject> kept;  // an object the setup hands to the action (a template, say)

    // An object of the active scene, active or not.
    GameObject& named(std::string_view name) {
        // Searched anew on each call, so a lookup still works after an object has changed parents.
        for (const auto& root : engine.activeScene().roots()) {
            if (root->name == name) return *root;
            if (GameObject* o = findBelow(*root, name)) return *o;
        }
        // Throwing makes a misspelt name fail the case with a message, where a null would crash
        // the whole test program.
        throw std::runtime_error("no object named " + std::string(name));
    }
};

// The expected list is compared whole and in order, so a missing, extra or swapped hook fails the
// case.
struct Case {
    const char* name;
    std::function<void(World&)> setup;  // not traced
    std::function<void(World&)> act;    // traced
    std::vector<std::string> expected;
};

// root "P" (p) > child "C" (c) > grandchild "G" (g), all started, and an inactive child "S" of P whose s has
// never woken.
void startedTree(World& w) {
    GameObject& p = w.engine.createObject("P");
    tracer(p, "p");
    GameObject& c = w.engine.createObject("C", &p);
    tracer(c, "c");
    tracer(w.engine.createObject("G", &c), "g");
    GameObject& s = w.engine.createObject("S", &p);
    // Switched off before its tracer is added, since on an active object addComponent would wake s
    // at once.
    s.setActive(false);
    tracer(s, "s");
    // Uses up the start and first update of p, c and g here, so that they do not appear in the
    // traces.
    w.driver.frame();
}

const Case kCases[] = {
    {"DeactivatingAParentDisablesTheSubtreeTopDown",
     startedTree,
     [](World& w) {
         // The frame while P is off adds no entry. Switching it on again brings enable but no
         // awake or start, as those come once in a component's life.
         w.named("P").setActive(false);
         w.driver.frame();
         w.named("P").setActive(true);
         w.driver.frame();
     },
     {"p.disable", "c.disable", "g.disable", "p.enable", "c.enable", "g.enable", "p.update", "c.update",
      "g.update"}},

    {"ActivatingAnInactiveChildWakesItThere",
     startedTree,
     [](World& w) {
         // The rest of the tree started in the setup, so s.start is the only start, and it comes
         // before all four updates.
         w.named("S").setActive(true);
         w.driver.frame();
     },
     {"s.awake", "s.enable", "s.start", "p.update", "c.update", "g.update", "s.update"}},

    {"AComponentAddedToAnInactiveObjectWaitsForItsActivation",
     [](World& w) { w.engine.createObject("O").setActive(false); },
     [](World& w) {
         GameObject& o = w.named("O");
         tracer(o, "x");
         // y is disabled before it has ever woken, so the activation gives it y.awake alone: no
         // enable, start or update.
         tracer(o, "y").setEnabled(false);
         w.driver.frame();
         o.setActive(true);  // outside a build each component wakes and enables in turn
         w.driver.frame();
     },
     {"x.awake", "x.enable", "y.awake", "x.start", "x.update"}},

    {"ADisabledComponentStartsWhenFirstEnabled",
     [](World& w) { w.engine.createObject("O"); },
     [](World& w) {
         Tracer& x = tracer(w.named("O"), "x");
         // Disabled before its first frame, so its start is still owed: the next frame runs
         // nothing, and the frame after enabling runs x.start, then x.update.
         x.setEnabled(false);
         w.driver.frame();
         x.setEnabled(true);
         w.driver.frame();
     },
     {"x.awake", "x.enable", "x.disable", "x.enable", "x.start", "x.update"}},

    {"AnAwakeThatDeactivatesItsObjectStopsTheActivation",
     [](World& w) {
         GameObject& o = w.engine.createObject("O");
         // Off first, so that x's awake and its reaction wait for the traced activation.
         o.setActive(false);
         tracer(o, "x", Then::Deactivate);
         tracer(o, "y");
     },
     [](World& w) {
         w.named("O").setActive(true);  // x's awake turns it off again: no enable, y stays asleep
         // x has already woken, so its reaction does not repeat: this call goes through with
         // x.enable, y.awake and y.enable.
         w.named("O").setActive(true);
         w.driver.frame();
     },
     {"x.awake", "x.enable", "y.awake", "y.enable", "x.start", "y.start", "x.update", "y.update"}},

    {"ReparentingUnderAnInactiveObjectDisablesAndBackEnables",
     startedTree,
     [](World& w) {
         // S is inactive, so moving C below it disables C and G; as a root C is active again and
         // both enable. No frame runs, hence no updates.
         GameObject& c = w.named("C");
         c.setParent(&w.named("S"));
         c.setParent(nullptr);
     },
     {"c.disable", "g.disable", "c.enable", "g.enable"}},

    {"RemovingAComponentDisablesAndDestroysItAlone",
     startedTree,
     [](World& w) { w.named("C").removeComponent(w.named("C").getComponent<Tracer>()); },
     {"c.disable", "c.destroy"}},

    {"RemovalAskedInAnUpdateTearsDownAtTheEndOfTheFrame",
     startedTree,
     [](World& w) {
         w.named("C").getComponent<Tracer>()->onUpdate = Then::Destroy;
         w.driver.frame();
     },
     // Updates of the frame go on; then onDisable top down, onDestroy bottom up.
     {"p.update", "c.update", "g.update", "c.disable", "g.disable", "g.destroy", "c.destroy"}},

    {"RemovalAskedInAMessageSkipsTheOtherReceivers",
     [](World& w) {
         GameObject& o = w.engine.createObject("O");
         tracer(o, "a").onPing = Then::Destroy;
         tracer(o, "b");
         w.driver.frame();
     },
     [](World& w) {
         // b handles Ping too, but a's request ends the delivery: there is no b.ping, though both
         // still update before the teardown.
         w.named("O").sendMessage("Ping");
         w.driver.frame();
     },
     {"a.ping", "a.update", "b.update", "a.disable", "b.disable", "a.destroy", "b.destroy"}},

    {"ImmediateRemovalInAMessageTearsDownAtOnce",
     [](World& w) {
         GameObject& o = w.engine.createObject("O");
         // The action runs no frame, so every teardown entry comes from inside sendMessage.
         tracer(o, "a").onPing = Then::DestroyNow;
         tracer(o, "b");
         w.driver.frame();
     },
     [](World& w) { w.named("O").sendMessage("Ping"); },
     {"a.ping", "a.disable", "b.disable", "a.destroy", "b.destroy"}},

    {"ACopyWakesWholeBeforeAnyEnable",
     [](World& w) {
         GameObject& t = w.engine.createTemplate("T");
         tracer(t, "t1");
         tracer(t, "t2");
         tracer(w.engine.createObject("K", &t), "k");
         GameObject& off = w.engine.createObject("Off", &t);
         // An inactive child of the copy stays asleep, so no entry labelled "off" is expected.
         off.setActive(false);
         tracer(off, "off");
         w.kept = qm::Handle<GameObject>(&t);
     },
     [](World& w) {
         // All three awakes, across both objects, come before the first enable. Outside a build it
         // is per component, as where x.enable precedes y.awake above.
         w.engine.instantiate(w.kept.get());
         w.driver.frame();
     },
     {"t1.awake", "t2.awake", "k.awake", "t1.enable", "t2.enable", "k.enable", "t1.start", "t2.start",
      "k.start", "t1.update", "t2.update", "k.update"}},

    {"ASceneLoadTearsDownTheOldSceneThenWakesTheNewWhole",
     [](World& w) {
         w.engine.registerScene("A", [](qm::Engine& e, qm::Scene&) { tracer(e.createObject("a"), "a"); });
         w.engine.registerScene("B", [](qm::Engine& e, qm::Scene&) {
             GameObject& b = e.createObject("b");
             tracer(b, "b1");
             tracer(e.createObject("b2", &b), "b2");
         });
         // Loaded and run for one untraced frame, so a has started and the trace opens with
         // a.update.
         w.engine.loadSceneNow("A");
         w.driver.frame();
     },
     [](World& w) {
         // Only requests the load: scene A still gets its update before it is torn down, and the
         // two frames leave room for B to wake, start and update.
         w.engine.loadScene("B");
         w.driver.frame();
         w.driver.frame();
     },
     {"a.update", "a.disable", "a.destroy", "b1.awake", "b2.awake", "b1.enable", "b2.enable", "b1.start",
      "b2.start", "b1.update", "b2.update"}},

    {"QuittingTearsDownEveryLiveObject",
     startedTree,
     [](World& w) { w.quit(); },
     {"p.disable", "c.disable", "g.disable", "g.destroy", "c.destroy", "p.destroy"}},
};

// googletest finds this by argument-dependent lookup and prints a failing parameter by its name,
// not as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LifecycleOrderTest : public qmtest::EngineTest, public ::testing::WithParamInterface<Case> {
  protected:
    // The base class is built first, so engine and driver exist when world binds to them. quit
    // resets the fixture's own pointer, so the engine's teardown runs inside the action, while
    // tracing is on.
    LifecycleOrderTest() : world{*engine, *driver, [this] { engine.reset(); }, {}} {}
    // If an action throws, the test body never clears the trace. The members go before the base
    // destroys the engine, so teardown hooks would then write into a dead events vector.
    ~LifecycleOrderTest() override { g_trace = nullptr; }
    World world;
    std::vector<std::string> events;
};

TEST_P(LifecycleOrderTest, HooksRunInTheirOrder) {
    const Case& c = GetParam();
    c.setup(world);
    // Set after the setup, so that expected lists only what the action causes.
    g_trace = &events;
    c.act(world);
    g_trace = nullptr;
    EXPECT_EQ(events, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Transitions, LifecycleOrderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // googletest wants unique names of letters, digits and underscores,
                             // so each case name must keep to these.
                             return std::string(info.param.name);
                         });

}  // namespace
