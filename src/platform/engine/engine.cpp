#include "platform/engine/engine.h"

#include <algorithm>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"

namespace qm {
namespace {
Engine* g_current = nullptr;

bool ownerExists(ObjectId id) {
    return ObjectRegistry::instance().resolve(id) != nullptr;
}
}  // namespace

Engine::Engine(EngineServices services) : services_(services) {
    g_current = this;
    activeScene_.reset(new Scene(*this, "", true));
    persistentScene_.reset(new Scene(*this, "DontDestroyOnLoad", true));
    templateStore_.reset(new Scene(*this, "Templates", false));
    ownerAlive_ = ownerExists;
    updateList_.reserve(256);
    fixedList_.reserve(256);
    startQueue_.reserve(256);
    startBatch_.reserve(256);
    destroyQueue_.reserve(64);
    inputQueue_.reserve(16);
    inputBatch_.reserve(16);
}

Engine::~Engine() {
    context_.clear();  // context values may hold handles: freed while the objects still exist
    scheduler_.clear();
    // Run the removal hooks of everything live, as when the app quits, then free.
    ++batchDepth_;  // nothing new wakes up during teardown
    for (Scene* s : {activeScene_.get(), persistentScene_.get()})
        for (auto& root : s->roots_) tearDown(*root);
    scheduler_.clear();
    activeScene_.reset();
    persistentScene_.reset();
    templateStore_.reset();
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() {
    return g_current;
}

// --- services

Analytics& Engine::analytics() {
    if (services_.analytics) return *services_.analytics;
    if (!fallbackAnalytics_) fallbackAnalytics_ = std::make_unique<LogAnalytics>();
    return *fallbackAnalytics_;
}

AppServices& Engine::app() {
    if (services_.app) return *services_.app;
    if (!fallbackApp_) {
        auto dir = std::filesystem::temp_directory_path() / "quillmoor-headless";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        fallbackApp_ = std::make_unique<FixedAppServices>(dir.string(), "");
    }
    return *fallbackApp_;
}

void Engine::setServices(EngineServices services) {
    services_ = services;
}

// --- scenes

void Engine::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : builders_) names.push_back(name);
    return names;
}

void Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        debuglog::write("scene not found: '" + std::string(name) + "'");
        return;
    }
    pendingScene_ = std::string(name);
}

void Engine::setScenePreparation(std::string name, std::function<void()> prepare) {
    preparations_[std::move(name)] = std::move(prepare);
}

void Engine::prepareScene(std::string_view name) {
    if (auto it = preparations_.find(name); it != preparations_.end() && it->second) it->second();
}

void Engine::loadSceneNow(std::string_view name) {
    if (!hasScene(name)) {
        debuglog::write("scene not found: '" + std::string(name) + "'");
        return;
    }
    performSceneLoad(std::string(name));
}

void Engine::performSceneLoad(const std::string& name) {
    for (EngineSystem* s : systems_) s->sceneUnloading(*this);
    std::unique_ptr<Scene> old = std::move(activeScene_);
    activeScene_.reset(new Scene(*this, name, true));
    for (auto& root : old->roots_) tearDown(*root);
    old.reset();

    beginBatch();
    builders_.find(name)->second(*this, *activeScene_);
    endBatch();
    for (EngineSystem* s : systems_) s->sceneLoaded(*this);
    for (size_t i = 0; i < sceneLoadedListeners_.size(); ++i) sceneLoadedListeners_[i].second(*activeScene_);
}

int Engine::addSceneLoadedListener(std::function<void(Scene&)> listener) {
    sceneLoadedListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void Engine::removeSceneLoadedListener(int id) {
    std::erase_if(sceneLoadedListeners_, [id](const auto& l) { return l.first == id; });
}

int Engine::addQuitListener(std::function<void()> listener) {
    const int id = nextListenerId_++;
    quitListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Engine::removeQuitListener(int id) {
    std::erase_if(quitListeners_, [id](const auto& l) { return l.first == id; });
}

int Engine::addFrameHook(std::function<void()> hook) {
    const int id = nextListenerId_++;
    frameHooks_.emplace_back(id, std::move(hook));
    return id;
}

void Engine::removeFrameHook(int id) {
    std::erase_if(frameHooks_, [id](const auto& h) { return h.first == id; });
}

void Engine::requestQuit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    // A copy: a listener may remove itself.
    const auto listeners = quitListeners_;
    for (const auto& [id, listener] : listeners) listener();
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistentScene_.get()) return;
    if (!root->scene_ || !root->scene_->isLive()) {
        debuglog::write("dontDestroyOnLoad: '" + root->name + "' is not in a live scene");
        return;
    }
    std::unique_ptr<GameObject> owned = root->scene_->releaseRoot(root);
    if (owned) persistentScene_->adoptRoot(std::move(owned));
}

// --- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    interfaceChanged();
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *owned;
    if (parent) {
        owned->parent_ = parent;
        owned->setSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(owned));
        parent->treeChanged();
    } else {
        activeScene_->adoptRoot(std::move(owned));
    }
    return ref;
}

GameObject& Engine::createTemplate(std::string name) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *owned;
    templateStore_->adoptRoot(std::move(owned));
    return ref;
}

namespace {

void reserveCopyIds(const GameObject& o, CloneRemap& remap) {
    remap.add(o.id(), ObjectRegistry::instance().reserve());
    for (const auto& c : o.components()) remap.add(c->id(), ObjectRegistry::instance().reserve());
    for (const auto& child : o.children()) reserveCopyIds(*child, remap);
}

}  // namespace

GameObject* Engine::instantiate(const GameObject* original, GameObject* parent) {
    return instantiateImpl(original, parent, nullptr);
}

GameObject* Engine::instantiate(const GameObject* original, Vec2 worldPosition, GameObject* parent) {
    return instantiateImpl(original, parent, &worldPosition);
}

GameObject* Engine::instantiateImpl(const GameObject* original, GameObject* parent,
                                    const Vec2* worldPosition) {
    if (!original) {
        debuglog::write("instantiate: the original object is gone");
        return nullptr;
    }
    CloneRemap remap;
    reserveCopyIds(*original, remap);
    std::unique_ptr<GameObject> copy;
    {
        CloneRemap::Scope scope(remap);
        copy = GameObject::cloneTree(*original);
    }
    GameObject& ref = *copy;
    beginBatch();
    if (parent) {
        copy->parent_ = parent;
        copy->setSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(copy));
        parent->treeChanged();
    } else {
        activeScene_->adoptRoot(std::move(copy));
    }
    // Placed before it wakes, so awake and onEnable see the final position.
    if (worldPosition) ref.transform().setPosition(*worldPosition);
    std::vector<Component*> all;
    ref.getComponentsInChildren(all, true);
    for (Component* c : all) refreshLiveness(*c);
    endBatch();
    return &ref;
}

void Engine::markPendingDestroy(GameObject& o) {
    interfaceChanged();
    o.pendingDestroy_ = true;
    for (auto& c : o.children_) markPendingDestroy(*c);
}

void Engine::destroy(GameObject* object, float delaySec) {
    if (!object) return;
    if (delaySec > 0.0f) {
        delayedDestroys_.push_back({Handle<GameObject>(object), time_.time + delaySec});
        return;
    }
    if (object->pendingDestroy_) return;
    markPendingDestroy(*object);
    destroyQueue_.emplace_back(object);
}

void Engine::destroyImmediate(GameObject* object) {
    if (!object) return;
    interfaceChanged();
    Handle<GameObject> h(object);
    tearDown(*object);
    GameObject* o = h.get();
    if (!o) return;
    std::unique_ptr<GameObject> owned;
    if (o->parent_) {
        o->parent_->treeChanged();
        auto& siblings = o->parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == o) {
                owned = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    } else if (o->scene_) {
        owned = o->scene_->releaseRoot(o);
    }
    // `owned` frees the tree here.
}

void Engine::destroy(Component* component) {
    if (!component || !component->owner_) return;
    interfaceChanged();
    GameObject* owner = component->owner_;
    disable(*component);
    if (component->awoken_ && component->hasHook(kHookOnDestroy)) component->onDestroy();
    endScheduledWork(component->id());
    auto& list = owner->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == component) {
            list.erase(it);
            break;
        }
    }
    owner->recountHooks();
    owner->treeChanged();
}

GameObject* Engine::findWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    forEachLiveObject([&](GameObject& o) {
        if (!found && o.tag == tag) found = &o;
    });
    return found;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    forEachLiveObject([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
    });
}

GameObject* Engine::findByName(std::string_view name) {
    GameObject* found = nullptr;
    forEachLiveObject([&](GameObject& o) {
        if (!found && o.name == name) found = &o;
    });
    return found;
}

namespace {
void visitActive(GameObject& o, const std::function<void(GameObject&)>& fn) {
    if (!o.activeSelf() || o.isPendingDestroy()) return;
    fn(o);
    for (size_t i = 0; i < o.childCount(); ++i) visitActive(*o.child(i), fn);
}
}  // namespace

void Engine::forEachLiveObject(const std::function<void(GameObject&)>& fn) {
    for (Scene* s : {activeScene_.get(), persistentScene_.get()})
        for (size_t i = 0; i < s->roots_.size(); ++i) visitActive(*s->roots_[i], fn);
}

// --- time

void Engine::setTimeScale(float scale) {
    time_.timeScale = scale < 0.0f ? 0.0f : scale;
}

// --- lifecycle
//
// A component goes: added -> woken (awake, once, when it first belongs to an active object of a live scene)
// -> live (onEnable; the first time also queued for its start) -> started (start, once, then listed for
// update and fixedUpdate) -> not live (onDisable, then live again on the next enable) -> destroyed
// (onDestroy, if it woke). Each transition is one function below; refreshLiveness picks those that bring a
// component to what its enabled flag and its object's activity call for. A hook may remove or deactivate what
// is being moved, so each transition checks what is left after a hook before it goes on.

void Engine::componentAdded(Component& c) {
    interfaceChanged();
    refreshLiveness(c);
}

void Engine::enabledChanged(Component& c) {
    interfaceChanged();
    refreshLiveness(c);
}

void Engine::hierarchyChanged(GameObject& o) {
    interfaceChanged();
    refreshSubtree(o);
}

void Engine::componentRemoved(Component& c) {
    destroy(&c);
}

void Engine::refreshLiveness(Component& c) {
    if (!c.owner_->activeInHierarchy()) {
        deactivate(c);
        return;
    }
    if (!c.awoken_) {
        if (batchDepth_ > 0) {
            // Woken when the whole scene or copy it belongs to has been built.
            batchPending_.emplace_back(&c);
            return;
        }
        if (!wake(c)) return;
    }
    if (c.enabled_)
        enable(c);
    else
        disable(c);
}

void Engine::refreshSubtree(GameObject& o) {
    Handle<GameObject> self(&o);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        refreshLiveness(*o.components_[i]);
        if (!self) return;
    }
    for (size_t i = 0; i < o.children_.size(); ++i) {
        refreshSubtree(*o.children_[i]);
        if (!self) return;
    }
}

// Awake. False when awake removed the component or deactivated its object.
bool Engine::wake(Component& c) {
    c.awoken_ = true;
    Handle<Component> self(&c);
    if (c.hasHook(kHookAwake)) c.awake();
    return self && c.owner_->activeInHierarchy();
}

// onEnable, then the start queue (the first time) or the frame lists.
void Engine::enable(Component& c) {
    if (c.live_) return;
    c.live_ = true;
    Handle<Component> self(&c);
    if (c.hasHook(kHookOnEnable)) c.onEnable();
    if (!self || !c.live_) return;
    if (c.started_)
        listForFrames(c);
    else
        queueStart(c);
}

// Out of the frame lists, then onDisable.
void Engine::disable(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    unlist(c);
    if (c.hasHook(kHookOnDisable)) c.onDisable();
}

// Its object is no longer active: disabled, and its routines end (its delayed calls stay).
void Engine::deactivate(Component& c) {
    const ObjectId id = c.id();
    disable(c);
    scheduler_.stopOwnedBy(id);
}

void Engine::queueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

// start, then the frame lists.
void Engine::start(Component& c) {
    c.started_ = true;
    Handle<Component> self(&c);
    if (c.hasHook(kHookStart)) c.start();
    if (self && c.live_) listForFrames(c);
}

void Engine::listForFrames(Component& c) {
    if (c.hasHook(kHookUpdate) && c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(&c);
    }
    if (c.hasHook(kHookFixedUpdate) && c.fixedSlot_ < 0) {
        c.fixedSlot_ = static_cast<int>(fixedList_.size());
        fixedList_.push_back(&c);
    }
}

void Engine::unlist(Component& c) {
    if (c.updateSlot_ >= 0) {
        updateList_[c.updateSlot_] = nullptr;
        c.updateSlot_ = -1;
        listsDirty_ = true;
    }
    if (c.fixedSlot_ >= 0) {
        fixedList_[c.fixedSlot_] = nullptr;
        c.fixedSlot_ = -1;
        listsDirty_ = true;
    }
}

// The removal of a tree: onDisable top down (an object's components, then its children), then onDestroy
// bottom up (children first); the routines and delayed calls of each component end with it.
void Engine::tearDown(GameObject& o) {
    o.pendingDestroy_ = true;
    for (auto& c : o.components_) disable(*c);
    for (size_t i = 0; i < o.children_.size(); ++i) tearDown(*o.children_[i]);
    for (auto& c : o.components_) {
        if (c->awoken_ && c->hasHook(kHookOnDestroy)) {
            c->awoken_ = false;  // once, even when an onDestroy removes part of the tree again
            c->onDestroy();
        }
        unlist(*c);
        endScheduledWork(c->id());
    }
}

void Engine::endScheduledWork(ObjectId owner) {
    scheduler_.stopOwnedBy(owner);
    scheduler_.cancelCallsOwnedBy(owner);
}

void Engine::endBatch() {
    if (--batchDepth_ > 0) return;
    interfaceChanged();
    // Awake for every component first, then onEnable, in build order, as a freshly loaded scene expects.
    std::vector<Handle<Component>> pending;
    pending.swap(batchPending_);
    for (auto& h : pending) {
        Component* c = h.get();
        if (c && !c->awoken_ && c->owner_->activeInHierarchy()) wake(*c);
    }
    for (auto& h : pending)
        if (Component* c = h.get()) refreshLiveness(*c);
}

void Engine::compactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    auto compact = [](std::vector<Component*>& list, int Component::*slot) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->*slot = static_cast<int>(w);
            ++w;
        }
        list.resize(w);
    };
    compact(updateList_, &Component::updateSlot_);
    compact(fixedList_, &Component::fixedSlot_);
}

namespace {
// A stable insertion sort in place: std::stable_sort takes a temporary buffer from the heap, and starts
// happen during play (pooled copies on their first activation). Batches are nearly always in order already.
void sortByExecutionOrder(std::vector<Handle<Component>>& batch) {
    auto order = [](const Handle<Component>& h) {
        const Component* c = h.get();
        return c ? c->executionOrder() : 0;
    };
    for (size_t i = 1; i < batch.size(); ++i) {
        const int key = order(batch[i]);
        size_t j = i;
        while (j > 0 && order(batch[j - 1]) > key) --j;
        if (j != i)
            std::rotate(batch.begin() + static_cast<long>(j), batch.begin() + static_cast<long>(i),
                        batch.begin() + static_cast<long>(i) + 1);
    }
}
}  // namespace

void Engine::runStarts() {
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        sortByExecutionOrder(startBatch_);
        for (auto& h : startBatch_) {
            Component* c = h.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->live_ && !c->started_ && !c->owner_->pendingDestroy_) start(*c);
        }
        startBatch_.clear();
    }
}

// --- input

void Engine::queueInput(const InputEvent& event) {
    inputQueue_.push_back(event);
}

void Engine::addHitTester(PointerHitTester* tester) {
    hitTesters_.push_back(tester);
    // An insertion sort: stable, in place (std::stable_sort takes a buffer each time), and quick on a short
    // list that is almost always in order already.
    for (size_t i = 1; i < hitTesters_.size(); ++i) {
        PointerHitTester* t = hitTesters_[i];
        size_t j = i;
        for (; j > 0 && hitTesters_[j - 1]->hitPriority() < t->hitPriority(); --j)
            hitTesters_[j] = hitTesters_[j - 1];
        hitTesters_[j] = t;
    }
}

void Engine::removeHitTester(PointerHitTester* tester) {
    std::erase(hitTesters_, tester);
}

GameObject* Engine::hitTest(Vec2 canvasPoint) {
    // A tester's priority may change after it was added (a canvas's sorting order is set once the canvas
    // is on its object), so the order is settled here, where it counts.
    // An insertion sort: stable, in place (std::stable_sort takes a buffer each time), and quick on a short
    // list that is almost always in order already.
    for (size_t i = 1; i < hitTesters_.size(); ++i) {
        PointerHitTester* t = hitTesters_[i];
        size_t j = i;
        for (; j > 0 && hitTesters_[j - 1]->hitPriority() < t->hitPriority(); --j)
            hitTesters_[j] = hitTesters_[j - 1];
        hitTesters_[j] = t;
    }
    for (PointerHitTester* t : hitTesters_)
        if (GameObject* hit = t->hitTest(canvasPoint)) return hit;
    return nullptr;
}

namespace {
constexpr uint32_t hookFor(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Down:
            return kHookPointerDown;
        case PointerPhase::Drag:
            return kHookPointerDrag;
        case PointerPhase::Up:
            return kHookPointerUp;
    }
    return 0;
}

// The pointer goes to the nearest object, from the one hit up through its parents, that handles it.
GameObject* handlerOf(GameObject* hit, uint32_t hook) {
    for (GameObject* o = hit; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (c->hasHook(static_cast<Hook>(hook)) && c->isActiveAndEnabled()) return o;
    }
    return nullptr;
}
}  // namespace

void Engine::deliverPointer(const InputEvent& e) {
    PointerEvent ev = e.pointer;
    const int slot = std::clamp(ev.pointerId, 0, 7);
    GameObject* over = e.directTarget.isSet() ? e.directTarget.get() : hitTest(ev.position);
    ev.over = over;
    pointerPosition_[slot] = ev.position;
    if (ev.phase == PointerPhase::Down) {
        GameObject* holder = handlerOf(over, kHookPointerDown);
        if (!holder) holder = handlerOf(over, kHookPointerUp);  // a release-only handler still captures
        pointerCapture_[slot] = Handle<GameObject>(holder ? holder : over);
    }
    if (!pointerWatchers_.empty()) {
        PointerEvent watched = ev;
        watched.target =
            ev.phase == PointerPhase::Down ? handlerOf(over, kHookPointerDown) : pointerCapture_[slot].get();
        auto watchers = pointerWatchers_;  // a watcher may add or remove watchers
        for (auto& w : watchers) w.second(watched);
    }
    GameObject* target = nullptr;
    if (ev.phase == PointerPhase::Down) {
        target = handlerOf(over, kHookPointerDown);
    } else {
        GameObject* captured = pointerCapture_[slot].get();
        target = handlerOf(captured, hookFor(ev.phase));
        if (ev.phase == PointerPhase::Up) pointerCapture_[slot].reset();
    }
    dispatchPointer(target, ev);
}

void Engine::dispatchPointer(GameObject* target, PointerEvent ev) {
    if (!target || target->isPendingDestroy()) return;
    ev.target = target;
    Handle<GameObject> h(target);
    const uint32_t hook = hookFor(ev.phase);
    for (size_t i = 0; i < target->components_.size(); ++i) {
        Component* c = target->components_[i].get();
        if (!c->hasHook(static_cast<Hook>(hook)) || !c->isActiveAndEnabled()) continue;
        switch (ev.phase) {
            case PointerPhase::Down:
                c->onPointerDown(ev);
                break;
            case PointerPhase::Drag:
                c->onPointerDrag(ev);
                break;
            case PointerPhase::Up:
                c->onPointerUp(ev);
                break;
        }
        if (!h || target->isPendingDestroy()) return;
    }
}

int Engine::addPointerWatcher(std::function<void(const PointerEvent&)> watcher) {
    pointerWatchers_.emplace_back(nextWatcherId_, std::move(watcher));
    return nextWatcherId_++;
}

void Engine::removePointerWatcher(int id) {
    std::erase_if(pointerWatchers_, [id](const auto& w) { return w.first == id; });
}

void Engine::takePointer(int pointerId, GameObject& holder) {
    const int slot = std::clamp(pointerId, 0, 7);
    GameObject* previous = pointerCapture_[slot].get();
    pointerCapture_[slot] = Handle<GameObject>(&holder);
    if (!previous || previous == &holder) return;
    PointerEvent up;
    up.phase = PointerPhase::Up;
    up.position = pointerPosition_[slot];
    up.pointerId = pointerId;
    up.over = nullptr;
    dispatchPointer(handlerOf(previous, kHookPointerUp), up);
}

// --- systems and the frame

void Engine::addSystem(EngineSystem* system) {
    systems_.push_back(system);
}
void Engine::removeSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

void Engine::flushRemovals() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (!delayedDestroys_[i].object) {
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
        } else if (time_.time >= delayedDestroys_[i].due) {
            destroy(delayedDestroys_[i].object.get());
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
        if (GameObject* o = destroyQueue_[i].get()) destroyImmediate(o);
    destroyQueue_.clear();
}

bool Engine::chordPressedThisFrame(const KeyChord& chord) const {
    return std::find(chordsThisFrame_.begin(), chordsThisFrame_.end(), chord) != chordsThisFrame_.end();
}

void Engine::runFrame(float realDeltaSec) {
    g_current = this;
    if (realDeltaSec < 0.0f) realDeltaSec = 0.0f;
    const float gameDelta = std::min(realDeltaSec, time_.maximumDeltaTime) * time_.timeScale;
    time_.unscaledDeltaTime = realDeltaSec;
    time_.unscaledTime += realDeltaSec;
    time_.deltaTime = gameDelta;
    time_.time += gameDelta;
    ++time_.frameCount;
    scheduler_.setClock({time_.time, time_.unscaledTime, time_.frameCount});

    // 1. input
    backPressed_ = false;
    chordsThisFrame_.clear();
    for (EngineSystem* s : systems_) s->beginFrame(*this);
    inputBatch_.swap(inputQueue_);
    for (const InputEvent& e : inputBatch_) {
        switch (e.kind) {
            case InputEvent::Kind::Pointer:
                if (!e.fromFocus && focusNavigator_) focusNavigator_->pointerUsed();
                deliverPointer(e);
                interfaceChanged();  // its handlers may have moved anything
                break;
            case InputEvent::Kind::BackKey:
                backPressed_ = true;
                backStack_.pressBack();
                interfaceChanged();
                break;
            case InputEvent::Kind::Quit:
                requestQuit();
                break;
            case InputEvent::Kind::Chord:
                chordsThisFrame_.push_back(e.chord);
                break;
            case InputEvent::Kind::Navigate:
                if (focusNavigator_) focusNavigator_->navigate(e.nav, e.slot);
                interfaceChanged();
                break;
        }
    }
    inputBatch_.clear();
    // The services' answers from other threads, handed over here on the main thread.
    frameHookIds_.clear();
    for (const auto& [id, hook] : frameHooks_) frameHookIds_.push_back(id);
    for (int id : frameHookIds_) {
        const auto it = std::find_if(frameHooks_.begin(), frameHooks_.end(),
                                     [id](const auto& h) { return h.first == id; });
        if (it == frameHooks_.end()) continue;    // removed by an earlier hook
        std::function<void()> hook = it->second;  // a copy: the hook may add or remove hooks
        hook();
    }

    // 2. fixed physics steps
    fixedAccumulator_ += gameDelta;
    const double step = time_.fixedDeltaTime;
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        for (size_t i = 0, n = fixedList_.size(); i < n; ++i)
            if (Component* c = fixedList_[i]) c->fixedUpdate();
        for (EngineSystem* s : systems_) s->fixedStep(*this, time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = gameDelta;
    }

    // 3. first frames, 4. every frame
    runStarts();
    for (size_t i = 0, n = updateList_.size(); i < n; ++i)
        if (Component* c = updateList_[i]) c->update();

    // 5. routines and delayed calls
    scheduler_.setClock({time_.time, time_.unscaledTime, time_.frameCount});
    scheduler_.tick(ownerAlive_);

    // 6. drawing
    for (EngineSystem* s : systems_) s->render(*this);

    // 7. removals and scene loads
    flushRemovals();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        performSceneLoad(name);
    }
    compactLists();
    // This frame's code may have moved widgets: the next hit test lays the interface out again. Moved on
    // here rather than at the next frame's start, so that hit tests between two frames (the bot looking
    // for what it can tap) and the next frame's input share one layout.
    interfaceChanged();
}

}  // namespace qm
