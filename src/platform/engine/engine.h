#pragma once
// The engine: scenes, the frame loop, clocks, routines, input routing, removal and the plugged-in systems.
//
// One frame (runFrame):
//   1. systems' beginFrame, then queued input events (pointer hooks; the back key to the back stack's top)
//   2. zero or more fixed physics steps: components' fixedUpdate, then systems' fixedStep
//   3. start of components new since the last frame
//   4. update of every started, active and enabled component
//   5. routines and delayed calls that are due
//   6. systems' render
//   7. removals asked for this frame (and delayed ones that are due), then a pending scene load
//
// There is one current engine at a time (Engine::current()), made by main() or by a test.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine_context.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/input_event.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/object/object_host.h"
#include "platform/object/scene.h"
#include "platform/routine/scheduler.h"
#include "platform/ui/back_stack.h"

namespace qm {

class Analytics;
class AppServices;

using SceneBuilder = std::function<void(Engine&, Scene&)>;

struct EngineServices {
    Analytics* analytics = nullptr;  // null: events go to the debug log
    AppServices* app = nullptr;      // null: a temporary folder and no language
};

class Engine : public ObjectHost {
  public:
    explicit Engine(EngineServices services = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    // --- services
    Analytics& analytics();
    AppServices& app();
    void setServices(EngineServices services);

    // --- frame hooks
    // Called in each frame after its input is delivered and before the physics steps, in the order added: how
    // a service whose answers come from other threads hands them to the game on the main thread (the
    // rewarded-video network, platform/ads/rewarded_ads.h). Returns an id for removeFrameHook; a hook removed
    // while the hooks run is not called again.
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);

    // Per-engine values (templates, caches) that die with this engine.
    EngineContext& context() { return context_; }

    // --- scenes
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    // The registered scenes' names, sorted.
    std::vector<std::string> sceneNames() const;
    // Replaces the active scene at the end of this frame. An unknown name is logged and ignored.
    void loadScene(std::string_view name);
    // What can be done for a scene before it is loaded, while the last one fades out (its pictures drawn,
    // say): run by prepareScene, never by a load itself. One per scene name; a later one replaces it.
    void setScenePreparation(std::string name, std::function<void()> prepare);
    // Runs the named scene's preparation, if it has one: a change to that scene has begun.
    void prepareScene(std::string_view name);
    // Replaces the active scene at once (start-up, tests).
    void loadSceneNow(std::string_view name);
    Scene& activeScene() { return *activeScene_; }
    const std::string& activeSceneName() const { return activeScene_->name(); }
    // Called after each load, when the new scene's objects have had awake and onEnable (before start).
    int addSceneLoadedListener(std::function<void(Scene&)> listener);
    void removeSceneLoadedListener(int id);
    // Objects that survive scene loads.
    Scene& persistentScene() { return *persistentScene_; }
    void dontDestroyOnLoad(GameObject& object);

    // --- objects
    // A new object in the active scene (or under `parent`).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A new template root: an inactive tree kept outside scenes, never live.
    GameObject& createTemplate(std::string name);
    // A copy of `original` (a template or a live object) with all its descendants and components' state;
    // references inside the original point into the copy. The copy carries the original's name. Null (and a
    // log line) when the original is gone.
    GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject* original, Vec2 worldPosition, GameObject* parent = nullptr);
    // Removal at the end of this frame, or after `delaySec` of game time. Skipped by deliveries at once.
    void destroy(GameObject* object, float delaySec = 0.0f);
    // Removal now: onDisable and onDestroy run, then the tree is freed.
    void destroyImmediate(GameObject* object);
    void destroy(Component* component);

    // Searches over the active and the persistent scene, in hierarchy order, active objects only.
    GameObject* findWithTag(std::string_view tag);
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out);
    GameObject* findByName(std::string_view name);
    template <class T>
    T* findObjectOfType() {
        T* found = nullptr;
        forEachLiveObject([&](GameObject& o) {
            if (!found) found = o.getComponent<T>();
        });
        return found;
    }
    template <class T>
    void findObjectsOfType(std::vector<T*>& out) {
        forEachLiveObject([&](GameObject& o) { o.getComponents(out); });
    }
    void forEachLiveObject(const std::function<void(GameObject&)>& fn);

    // --- time
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float scale);
    Random& random() { return random_; }
    // Game time not yet made into a fixed step (carried into the next frame). A replay puts the clock of a
    // recorded level back as it was, this included.
    double fixedAccumulator() const { return fixedAccumulator_; }
    void setFixedAccumulator(double sec) { fixedAccumulator_ = sec; }
    Scheduler& scheduler() { return scheduler_; }

    // --- input
    void queueInput(const InputEvent& event);
    void addHitTester(PointerHitTester* tester);
    void removeHitTester(PointerHitTester* tester);
    // The topmost object under a canvas point, asking the hit testers in priority order.
    GameObject* hitTest(Vec2 canvasPoint);
    // Moves on whenever the interface may have changed: at the end of each frame, after each pointer event
    // delivered, and whenever an object or component is added, removed, switched on or off or moved in the
    // tree. Interface trees lay themselves out for hit tests only when it has moved since their last layout
    // (so the hit tests after a frame and the next frame's input share one layout); code that moves widgets
    // outside a frame by their fields alone calls interfaceChanged() before it or the next frame hit-tests.
    uint64_t interfaceEpoch() const { return interfaceEpoch_; }
    void interfaceChanged() { ++interfaceEpoch_; }
    // Watchers see every pointer event before it is delivered, with `over` set to what the pointer is over
    // and `target` to the object holding the pointer (for a press: the one about to take it), or null. A
    // watcher may hand the pointer on with takePointer (the event then goes to the new holder); it must not
    // remove objects. Watchers run in the order they were added.
    int addPointerWatcher(std::function<void(const PointerEvent&)> watcher);
    void removePointerWatcher(int id);
    // From now on the pointer's drags and its release go to `holder` (the nearest object from it up that
    // handles them), as if it had been pressed there. The object that held it before, when another one, is
    // told at once that the pointer went up outside it (an up event with `over` null), so a pressed button
    // lets go without a click. This is how a swipe area takes a drag away from the button it began on.
    void takePointer(int pointerId, GameObject& holder);
    // True in a frame whose input held the back key. Only for watching (the replay recorder): what a press
    // does is decided by the back stack, which hands it to its top handler as the input is delivered.
    bool backPressedThisFrame() const { return backPressed_; }
    // Where the focus moves of the keyboard and gamepads go (null: nowhere). Not owned.
    void setFocusNavigator(FocusNavigator* navigator) { focusNavigator_ = navigator; }
    FocusNavigator* focusNavigator() const { return focusNavigator_; }
    // The back key's listeners (back_stack.h): panels and screens join it while they are shown.
    BackStack& backStack() { return backStack_; }
    const BackStack& backStack() const { return backStack_; }
    // True in the frame whose input held this chord (exactly these modifiers).
    bool chordPressedThisFrame(const KeyChord& chord) const;
    bool quitRequested() const { return quitRequested_; }
    // Asks the frame loop to stop; the quit listeners are called at the first request.
    void requestQuit();
    // Called once, when the app is first asked to quit (a quit event or requestQuit), so that what must
    // outlive the run can be kept.
    int addQuitListener(std::function<void()> listener);
    void removeQuitListener(int id);

    // --- systems and the frame
    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);
    // Runs one frame of `realDeltaSec` real seconds.
    void runFrame(float realDeltaSec);

    // Number of components with an every-frame hook that ran last frame (diagnostics, benchmarks).
    size_t updateListSize() const { return updateList_.size(); }

  private:
    // What objects report (ObjectHost).
    void componentAdded(Component& c) override;
    void enabledChanged(Component& c) override;
    void hierarchyChanged(GameObject& o) override;
    void componentRemoved(Component& c) override;

    // The lifecycle of a component, one transition each (see engine.cpp).
    void refreshLiveness(Component& c);
    void refreshSubtree(GameObject& o);
    bool wake(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void deactivate(Component& c);
    void queueStart(Component& c);
    void start(Component& c);
    void listForFrames(Component& c);
    void unlist(Component& c);
    void tearDown(GameObject& o);
    void endScheduledWork(ObjectId owner);
    void beginBatch() { ++batchDepth_; }
    void endBatch();
    void markPendingDestroy(GameObject& o);
    void deliverPointer(const InputEvent& e);
    void dispatchPointer(GameObject* target, PointerEvent ev);
    void runStarts();
    void flushRemovals();
    void performSceneLoad(const std::string& name);
    void compactLists();
    GameObject* instantiateImpl(const GameObject* original, GameObject* parent, const Vec2* worldPosition);

    EngineServices services_;
    EngineContext context_;
    std::unique_ptr<Analytics> fallbackAnalytics_;
    std::unique_ptr<AppServices> fallbackApp_;

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::map<std::string, std::function<void()>, std::less<>> preparations_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::unique_ptr<Scene> templateStore_;
    std::string pendingScene_;
    std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoadedListeners_;
    std::vector<std::pair<int, std::function<void()>>> quitListeners_;
    std::vector<std::pair<int, std::function<void()>>> frameHooks_;
    std::vector<int> frameHookIds_;  // the hooks of the frame running them
    int nextListenerId_ = 1;

    Time time_;
    double fixedAccumulator_ = 0.0;
    Random random_;
    Scheduler scheduler_;

    std::vector<Component*> updateList_;
    std::vector<Component*> fixedList_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<Component>> startBatch_;
    bool listsDirty_ = false;

    int batchDepth_ = 0;
    std::vector<Handle<Component>> batchPending_;

    std::vector<Handle<GameObject>> destroyQueue_;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    std::vector<InputEvent> inputQueue_;
    std::vector<InputEvent> inputBatch_;
    std::vector<PointerHitTester*> hitTesters_;
    uint64_t interfaceEpoch_ = 1;
    Handle<GameObject> pointerCapture_[8];
    Vec2 pointerPosition_[8];
    std::vector<std::pair<int, std::function<void(const PointerEvent&)>>> pointerWatchers_;
    int nextWatcherId_ = 1;
    bool backPressed_ = false;
    FocusNavigator* focusNavigator_ = nullptr;
    BackStack backStack_;
    std::vector<KeyChord> chordsThisFrame_;
    bool quitRequested_ = false;

    std::vector<EngineSystem*> systems_;
    std::function<bool(ObjectId)> ownerAlive_;
};

}  // namespace qm
