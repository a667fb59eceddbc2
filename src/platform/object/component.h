#pragma once
// Component: the base of everything that lives on a scene object.
//
// A game class derives from Behaviour<Self> (or Behaviour<Self, SomePlatformComponent>) and overrides the
// hooks it needs; the framework calls only the hooks a class defines:
//   awake       once, when the component first belongs to an active object of a live scene (after the whole
//               scene or copy it belongs to has been built)
//   onEnable    each time it becomes active and enabled;   onDisable the reverse (also before removal)
//   start       once, before its first update, at the first frame phase after it became active and enabled
//   update      every frame;   fixedUpdate every physics step (both only after start)
//   onTrigger*  trigger enter / stay / leave, with the other collider
//   onPointer*  pointer down / drag / up on this object
//   onDestroy   once, when it is removed (only if awake ran)
// No override has to call its base.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/object/hooks.h"
#include "platform/object/message_handlers.h"
#include "platform/object/object_registry.h"

namespace qm {

class GameObject;
class Transform;
class Engine;
class Collider;
class Routine;
struct PointerEvent;

using RoutineId = uint64_t;

// The type id of a component class: one constant per class, pointing at its base class's. getComponent<T>
// walks a component's chain (two or three steps) instead of a dynamic_cast, which compares type names.
struct ComponentType {
    const ComponentType* base = nullptr;
    bool is(const ComponentType& t) const {
        for (const ComponentType* p = this; p; p = p->base)
            if (p == &t) return true;
        return false;
    }
};

// A class between Component and the Behaviour<> of concrete components (Collider, Drawable, ...) names its
// own type id with this, after `public:`.
#define QM_COMPONENT_BASE(Self, Base)                     \
    using ComponentSelf = Self;                           \
    static constexpr ::qm::ComponentType kComponentType { \
        &Base::kComponentType                             \
    }

class Component : public Object {
  public:
    using ComponentSelf = Component;
    static constexpr ComponentType kComponentType{};

    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // The engine that owns this component's scene (defined with the engine, as are the routine calls below).
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in a live scene.
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* getComponent() const;

    // Starts a routine owned by this component: it runs at once up to its first wait, then resumes from the
    // scheduler. It stops when this component's object is deactivated or removed, or by stopRoutine.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    // Calls `fn` after `delaySec` seconds of game time, unless this component is removed first.
    void invoke(float delaySec, std::function<void()> fn);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    virtual void onPointerDrag(const PointerEvent& /*event*/) {}
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
    virtual void onDestroy() {}

    virtual std::unique_ptr<Component> clone() const = 0;
    virtual const HandlerTable& handlers() const = 0;
    // Lower runs first among components whose first frame falls in the same frame (e.g. the saved state loads
    // before anything reads it).
    virtual int executionOrder() const { return 0; }

    uint32_t hooks() const { return hooks_; }
    bool hasHook(Hook h) const { return (hooks_ & h) != 0; }
    // The component's class and the classes it derives from.
    const ComponentType& componentType() const { return *type_; }

  protected:
    uint32_t hooks_ = 0;
    const ComponentType* type_ = &kComponentType;

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // enabled, object active in hierarchy, awake done
    bool startQueued_ = false;
    int updateSlot_ = -1;
    int fixedSlot_ = -1;
};

template <class T>
constexpr uint32_t hookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::awake), void (Component::*)()>) m |= kHookAwake;
    if constexpr (!std::is_same_v<decltype(&T::onEnable), void (Component::*)()>) m |= kHookOnEnable;
    if constexpr (!std::is_same_v<decltype(&T::onDisable), void (Component::*)()>) m |= kHookOnDisable;
    if constexpr (!std::is_same_v<decltype(&T::start), void (Component::*)()>) m |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>)
        m |= kHookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>)
        m |= kHookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
        m |= kHookTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::onPointerDown), void (Component::*)(const PointerEvent&)>)
        m |= kHookPointerDown;
    if constexpr (!std::is_same_v<decltype(&T::onPointerDrag), void (Component::*)(const PointerEvent&)>)
        m |= kHookPointerDrag;
    if constexpr (!std::is_same_v<decltype(&T::onPointerUp), void (Component::*)(const PointerEvent&)>)
        m |= kHookPointerUp;
    if constexpr (!std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>) m |= kHookOnDestroy;
    return m;
}

// CRTP base that gives a component class its copy, its handler table and its hook mask.
template <class Derived, class Base = Component>
class Behaviour : public Base {
  public:
    using ComponentSelf = Derived;
    static constexpr ComponentType kComponentType{&Base::kComponentType};

    Behaviour() {
        this->hooks_ = hookMaskOf<Derived>();
        this->type_ = &kComponentType;
    }
    Behaviour(const Behaviour& other) : Base(other) { this->type_ = &kComponentType; }

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const HandlerTable& handlers() const override { return HandlerTable::of<Derived>(); }
};

}  // namespace qm

#include "platform/object/game_object.h"

namespace qm {
template <class T>
T* componentCast(Component* c) {
    static_assert(
        std::is_same_v<typename T::ComponentSelf, T>,
        "a component class found by type must have its own type id (Behaviour<> or QM_COMPONENT_BASE)");
    return c && c->componentType().is(T::kComponentType) ? static_cast<T*>(c) : nullptr;
}
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (T* t = componentCast<T>(c.get())) return t;
    return nullptr;
}
template <class T>
void GameObject::getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (T* t = componentCast<T>(c.get())) out.push_back(t);
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
}  // namespace qm
