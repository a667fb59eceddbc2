/*
 * Exercises the engine's object model through small behaviours: lifecycle hooks, scene loads,
 * handles, templates, messages, searches and fixed steps. The fixture points g_trace at its own
 * list, the tracing behaviours append to it, and tests compare the list with the expected order.
 * Deferred removals and scene loads take effect when a test drives a frame, so several tests look
 * at the state both before and after one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using qm::Behaviour;
using qm::GameObject;
using qm::Handle;

namespace {

// A global, because addComponent creates the behaviours without arguments and so can't hand them
// the fixture's list. While it is null, trace does nothing.
std::vector<std::string>* g_trace = nullptr;
void trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Traces each hook as its label and the hook's name. Outside a scene build, awake and onEnable
// have already run when addComponent returns, so a label set on the result shows only from start
// onwards and the earlier lines carry "c".
class Lifecycle : public Behaviour<Lifecycle> {
  public:
    std::string label = "c";
    void awake() override { trace(label + ".awake"); }
    void onEnable() override { trace(label + ".enable"); }
    void onDisable() override { trace(label + ".disable"); }
    void start() override { trace(label + ".start"); }
    void update() override { trace(label + ".update"); }
    void onDestroy() override { trace(label + ".destroy"); }
};

class UpdateOnly : public Behaviour<UpdateOnly> {
  public:
    int updates = 0;
    void update() override { ++updates; }
};

class FixedCounter : public Behaviour<FixedCounter> {
  public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

// Holds references: one into its own tree, one outside.
class Linker : public Behaviour<Linker> {
  public:
    Handle<GameObject> inner;
    Handle<GameObject> outer;
    Handle<Linker> innerComponent;
    int value = 0;
};

// Counts the messages it gets. Delivery goes by the strings bound in declareHandlers, so renaming
// a method leaves the message name as it was, while changing a string breaks its senders.
class Receiver : public Behaviour<Receiver> {
  public:
    int withArg = 0;
    int noArg = 0;
    std::string lastText;
    bool destroyOwnerOnPing = false;
    static void declareHandlers(qm::HandlerTable::Builder<Receiver>& t) {
        t.on("Ping", &Receiver::Ping);
        t.on("Text", &Receiver::Text);
    }
    void Ping() {
        ++noArg;
        // Removal is deferred, so the object outlives this call: the handler can return normally
        // and the test can still read the counters afterwards.
        if (destroyOwnerOnPing) engine().destroy(&gameObject());
    }
    void Text(const std::string& s) {
        ++withArg;
        lastText = s;
    }
};

// Keeps what awake could find on its own object, which shows whether a component added later was
// already there.
class SelfLookup : public Behaviour<SelfLookup> {
  public:
    UpdateOnly* seen = nullptr;
    void awake() override { seen = getComponent<UpdateOnly>(); }
};

class ObjectModelTest : public qmtest::EngineTest {
  protected:
    ObjectModelTest() { g_trace = &events; }
    // Runs before events is destroyed and before the base class is torn down, so a hook that fires
    // during teardown finds null and not a dead list.
    ~ObjectModelTest() override { g_trace = nullptr; }
    std::vector<std::string> events;
};

TEST_F(ObjectModelTest, HooksRunInLifecycleOrderAndStartPrecedesFirstUpdate) {
    GameObject& o = engine->createObject("o");
    o.addComponent<Lifecycle>();
    EXPECT_EQ(events, (std::vector<std::string>{"c.awake", "c.enable"}));
    // The first frame runs start and then update, the second update alone.
    driver->frame();
    driver->frame();
    EXPECT_EQ(events, (std::vector<std::string>{"c.awake", "c.enable", "c.start", "c.update", "c.update"}));

    events.clear();
    o.setActive(false);
    driver->frame();
    o.setActive(true);
    driver->frame();
    // Deactivation stops updates; reactivation enables again without a second start.
    EXPECT_EQ(events, (std::vector<std::string>{"c.disable", "c.enable", "c.update"}));

    events.clear();
    engine->destroy(&o);
    EXPECT_TRUE(events.empty()) << "removal waits for the end of the frame";
    // The object still gets this frame's update because the removal comes after it; disable then
    // precedes destroy.
    driver->frame();
    EXPECT_EQ(events, (std::vector<std::string>{"c.update", "c.disable", "c.destroy"}));
}

TEST_F(ObjectModelTest, OnlyHooksAClassDefinesAreListed) {
    // The mask comes from the type alone, with no object needed. Linker overrides no hook, hence 0
    // below.
    EXPECT_EQ(qm::hookMaskOf<UpdateOnly>(), qm::kHookUpdate);
    EXPECT_EQ(qm::hookMaskOf<Linker>(), 0u);
}

TEST_F(ObjectModelTest, SceneBuildWakesComponentsAfterTheWholeSceneExists) {
    SelfLookup* lookup = nullptr;
    // During a scene build awake is held back until the builder has added everything. If it ran
    // inside addComponent, as it does outside a build, seen would stay null.
    loadScene("S", [&](qm::Engine& e, qm::Scene&) {
        GameObject& o = e.createObject("o");
        lookup = &o.addComponent<SelfLookup>();
        o.addComponent<UpdateOnly>();  // added after, yet visible to the first one's awake
    });
    ASSERT_NE(lookup, nullptr);
    EXPECT_NE(lookup->seen, nullptr);
    EXPECT_EQ(engine->activeSceneName(), "S");
}

TEST_F(ObjectModelTest, HandlesBecomeNullOnceTheTargetIsFreed) {
    GameObject& o = engine->createObject("o");
    auto& c = o.addComponent<UpdateOnly>();
    Handle<GameObject> ho(&o);
    Handle<UpdateOnly> hc(&c);
    engine->destroy(&o);
    EXPECT_TRUE(ho) << "still there until the flush";
    // A handle alone doesn't tell that its target is on the way out; until the flush, code that
    // cares has to ask isPendingDestroy.
    EXPECT_TRUE(ho->isPendingDestroy());
    driver->frame();
    EXPECT_FALSE(ho);
    // Only the object was destroyed, but its component goes with it and that handle turns null
    // too.
    EXPECT_FALSE(hc);
    EXPECT_EQ(ho.get(), nullptr);
}

TEST_F(ObjectModelTest, DelayedRemovalFollowsGameTime) {
    GameObject& o = engine->createObject("o");
    Handle<GameObject> h(&o);
    engine->destroy(&o, 0.5f);
    // 0.4 s is short of the 0.5 s delay. The two seconds at time scale 0 add nothing, so about 0.1
    // s is still due and the last 0.2 s passes it.
    driver->runFor(0.4f);
    EXPECT_TRUE(h);
    engine->setTimeScale(0.0f);
    driver->runFor(2.0f);
    EXPECT_TRUE(h) << "paused game time does not count";
    engine->setTimeScale(1.0f);
    driver->runFor(0.2f);
    EXPECT_FALSE(h);
}

TEST_F(ObjectModelTest, TemplateCopiesCloneStateAndRemapInnerReferences) {
    GameObject& outside = engine->createObject("outside");
    GameObject& tmpl = engine->createTemplate("Red");
    tmpl.tag = "Respawn";
    // Parented to the template, the child belongs to the tree that instantiate copies.
    GameObject& child = engine->createObject("TopCheck", &tmpl);
    auto& link = tmpl.addComponent<Linker>();
    auto& childLink = child.addComponent<Linker>();
    // An object inside the tree, one outside it and a component inside it. A copy must redirect
    // the first and the last to its own parts, or it would act on the template; the outside one
    // has no counterpart in the copy.
    link.inner = Handle<GameObject>(&child);
    link.outer = Handle<GameObject>(&outside);
    link.innerComponent = Handle<Linker>(&childLink);
    link.value = 7;
    tmpl.transform().localPosition = {1, 2};

    EXPECT_FALSE(tmpl.activeInHierarchy()) << "templates never run";
    // The position given here wins over the template's {1, 2}, and the copy is active although its
    // source is not.
    GameObject* copy = engine->instantiate(&tmpl, qm::Vec2{10, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Red");
    EXPECT_EQ(copy->tag, "Respawn");
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform().position(), (qm::Vec2{10, 0}));
    auto* copyLink = copy->getComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    EXPECT_EQ(copyLink->value, 7);
    EXPECT_EQ(copyLink->inner.get(), copy->child(0)) << "inner reference points into the copy";
    EXPECT_EQ(copyLink->innerComponent.get(), copy->child(0)->getComponent<Linker>());
    EXPECT_EQ(copyLink->outer.get(), &outside) << "outside reference kept";
    EXPECT_EQ(link.inner.get(), &child) << "the template is untouched";

    // Changing the template changes later copies only; removing it leaves copies intact.
    link.value = 9;
    GameObject* second = engine->instantiate(&tmpl);
    EXPECT_EQ(second->getComponent<Linker>()->value, 9);
    EXPECT_EQ(copyLink->value, 7);
    Handle<GameObject> tmplHandle(&tmpl);
    // Takes effect at once, so the handle is null on the next line without a frame in between.
    engine->destroyImmediate(&tmpl);
    EXPECT_FALSE(tmplHandle);
    EXPECT_EQ(copyLink->inner.get(), copy->child(0));
    // The dead handle yields null, which instantiate answers with null and one log line.
    EXPECT_EQ(engine->instantiate(tmplHandle.get()), nullptr);
    EXPECT_EQ(logCount("instantiate: the original object is gone"), 1);
}

TEST_F(ObjectModelTest, MessagesReachEveryHandlingComponentByName) {
    GameObject& o = engine->createObject("o");
    auto& a = o.addComponent<Receiver>();
    auto& b = o.addComponent<Receiver>();
    o.addComponent<UpdateOnly>();
    o.sendMessage("Ping");
    o.sendMessage("Text", std::string("hello"));
    o.sendMessage("NobodyHandlesThis");
    EXPECT_EQ(a.noArg, 1);
    EXPECT_EQ(b.noArg, 1);
    EXPECT_EQ(b.lastText, "hello");
    // A handler that takes an argument is skipped (and logged) when the message carries another kind.
    o.sendMessage("Text", 42);
    // Still 1 from the string sent earlier: the 42 did not get through to Text.
    EXPECT_EQ(a.withArg, 1);
    // Inactive objects receive nothing.
    o.setActive(false);
    o.sendMessage("Ping");
    EXPECT_EQ(a.noArg, 1);
}

// Declares one name twice: the later handler replaces the first, the name keeps its first place.
class Redeclared : public Behaviour<Redeclared> {
  public:
    int first = 0;
    int second = 0;
    static void declareHandlers(qm::HandlerTable::Builder<Redeclared>& t) {
        t.on("Zeta", &Redeclared::First);
        // One method may serve several names; only the name has to be unique in the table.
        t.on("Alpha", &Redeclared::First);
        t.on("Zeta", &Redeclared::Second);
    }
    void First() { ++first; }
    void Second() { ++second; }
};

TEST_F(ObjectModelTest, AHandlerTableListsEachNameOnceInDeclarationOrder) {
    // Zeta, Alpha, Zeta leaves two names. They are not in alphabetical order, so a table that
    // sorted them would fail here.
    EXPECT_EQ(qm::HandlerTable::of<Redeclared>().names(), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(qm::HandlerTable::of<Receiver>().names(), (std::vector<std::string>{"Ping", "Text"}));
    EXPECT_TRUE(qm::HandlerTable::of<UpdateOnly>().names().empty());
    GameObject& o = engine->createObject("o");
    auto& r = o.addComponent<Redeclared>();
    o.sendMessage("Zeta");
    EXPECT_EQ(r.second, 1);
    EXPECT_EQ(r.first, 0);
}

TEST_F(ObjectModelTest, ObjectRemovedDuringADeliveryIsSkippedFromThenOn) {
    GameObject& o = engine->createObject("o");
    auto& first = o.addComponent<Receiver>();
    auto& second = o.addComponent<Receiver>();
    first.destroyOwnerOnPing = true;
    // Components are served in the order they were added. The first marks the owner for removal,
    // and the second then gets nothing although the object is still in memory.
    o.sendMessage("Ping");
    EXPECT_EQ(first.noArg, 1);
    EXPECT_EQ(second.noArg, 0);
}

TEST_F(ObjectModelTest, SceneLoadReplacesObjectsAndKeepsPersistentOnes) {
    int loads = 0;
    std::string loadedName;
    engine->addSceneLoadedListener([&](qm::Scene& s) {
        ++loads;
        loadedName = s.name();
    });
    // Set by scene A's builder and read after B has replaced it. They are handles because the
    // object behind drop is freed by then.
    Handle<GameObject> keep, drop;
    engine->registerScene("A", [&](qm::Engine& e, qm::Scene&) {
        GameObject& k = e.createObject("keep");
        k.addComponent<Lifecycle>().label = "keep";
        e.dontDestroyOnLoad(k);
        keep = Handle<GameObject>(&k);
        drop = Handle<GameObject>(&e.createObject("drop"));
    });
    engine->registerScene("B", [](qm::Engine& e, qm::Scene&) { e.createObject("b").tag = "World"; });
    // loadSceneNow switches before it returns and counts as the first of the two loads; loadScene
    // only queues B for the coming frame.
    engine->loadSceneNow("A");
    engine->loadScene("B");
    EXPECT_EQ(engine->activeSceneName(), "A") << "a load waits for the end of the frame";
    driver->frame();
    EXPECT_EQ(engine->activeSceneName(), "B");
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(loadedName, "B");
    EXPECT_TRUE(keep);
    EXPECT_FALSE(drop);
    ASSERT_NE(engine->findWithTag("World"), nullptr);
    EXPECT_EQ(engine->findWithTag("World")->name, "b");
    // The one Lifecycle was added to "keep" in scene A, so finding it shows that type searches
    // also cover persistent objects.
    EXPECT_NE(engine->findObjectOfType<Lifecycle>(), nullptr);

    // An unknown name is logged by the call itself, with no frame needed.
    engine->loadScene("Nowhere");
    EXPECT_EQ(logCount("scene not found: 'Nowhere'"), 1);
}

TEST_F(ObjectModelTest, HierarchySearchesFollowChildOrder) {
    GameObject& root = engine->createObject("root");
    GameObject& a = engine->createObject("a", &root);
    GameObject& b = engine->createObject("b", &root);
    GameObject& c = engine->createObject("c", &a);
    auto& ub = b.addComponent<UpdateOnly>();
    auto& uc = c.addComponent<UpdateOnly>();
    EXPECT_EQ(root.getComponentInChildren<UpdateOnly>(), &uc) << "depth first: a's child before b";
    a.setActive(false);
    // With a inactive, its child c is passed over as well, though c itself was not switched off.
    // Passing true brings inactive objects back into the search.
    EXPECT_EQ(root.getComponentInChildren<UpdateOnly>(), &ub);
    EXPECT_EQ(root.getComponentInChildren<UpdateOnly>(true), &uc);
    std::vector<UpdateOnly*> all;
    root.getComponentsInChildren(all, true);
    EXPECT_EQ(all, (std::vector<UpdateOnly*>{&uc, &ub}));
    // The path starts at root's children and names one level per part, so a bare "c" does not
    // reach a grandchild.
    EXPECT_EQ(root.find("a/c"), &c);
    EXPECT_EQ(root.find("c"), nullptr);
    EXPECT_EQ(b.siblingIndex(), 1u);
}

TEST_F(ObjectModelTest, FixedStepRunsFiftyTimesASecondAndStopsWhenPaused) {
    auto& f = engine->createObject("f").addComponent<FixedCounter>();
    driver->frame();  // start
    // Taken after the first frame, so any step that frame ran stays out of the count.
    const int before = f.steps;
    // Sixty frames bring fifty steps, so at least ten frames run no fixed step at all; code must
    // not expect one per frame.
    driver->frames(60);
    EXPECT_EQ(f.steps - before, 50);
    engine->setTimeScale(0.0f);
    driver->frames(60);
    EXPECT_EQ(f.steps - before, 50);
}

}  // namespace

namespace {

// A lower order starts earlier: -10 puts this ahead of components that keep the default, although
// its test creates it second.
class Early : public qm::Behaviour<Early> {
  public:
    int executionOrder() const override { return -10; }
    void start() override { trace("early.start"); }
};

TEST_F(ObjectModelTest, StartsFollowExecutionOrderThenCreationOrder) {
    engine->createObject("a").addComponent<Lifecycle>().label = "a";
    engine->createObject("early").addComponent<Early>();
    engine->createObject("b").addComponent<Lifecycle>().label = "b";
    // Drops the awake and enable lines, which were traced before the labels were set.
    events.clear();
    driver->frame();
    // Relies on at least three entries. All starts come before the updates of the same frame, so
    // the first three are the starts.
    const std::vector<std::string> starts(events.begin(), events.begin() + 3);
    EXPECT_EQ(starts, (std::vector<std::string>{"early.start", "a.start", "b.start"}));
}

}  // namespace
