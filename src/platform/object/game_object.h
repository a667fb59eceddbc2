#pragma once
// GameObject: a named, tagged node of a scene tree with a transform and an ordered list of components.
// Objects are owned by their scene (roots) or their parent (children); components by their object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/object/handle.h"
#include "platform/object/object_registry.h"
#include "platform/object/transform.h"

namespace qm {

class Component;
class Scene;
class Engine;
class ObjectHost;

class GameObject : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself, every ancestor active, and part of a live scene (templates never are).
    bool activeInHierarchy() const;
    void setActive(bool active);
    // Removal was asked for; the object is skipped by deliveries from then on and freed at the flush point.
    bool isPendingDestroy() const { return pendingDestroy_; }

    // Adds a component. On an object that is active in a live scene its awake and onEnable run at once
    // (or at the end of the scene or copy being built).
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attachComponent(std::move(owned));
        return ref;
    }
    // Found by the components' type ids (ComponentType in component.h), the first that is a T.
    template <class T>
    T* getComponent() const;
    template <class T>
    void getComponents(std::vector<T*>& out) const;
    // Depth-first in hierarchy order, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        getComponents(out);
        for (const auto& child : children_) child->getComponentsInChildren(out, includeInactive);
    }
    // This object, then each ancestor.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every hook some component of this object has (the union of their hook masks, see hooks.h): lets a
    // caller that delivers to many objects skip those with nobody listening.
    uint32_t componentHooks() const { return componentHooks_; }
    // Moves on whenever this object or one below it gains or loses a child or a component (switching
    // objects on and off does not count): lets a cache of what a subtree holds know when to look again.
    uint64_t treeVersion() const { return treeVersion_; }
    void removeComponent(Component* component);

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Moves this object under `newParent` (null: to the root of its scene). The local values are kept.
    void setParent(GameObject* newParent);
    // Index among its parent's children (or among its scene's roots).
    size_t siblingIndex() const;
    // A descendant by name path ("Panel/Title"), direct children first; null when none.
    GameObject* find(std::string_view path) const;

    // Calls the handler named `name` on every component of this object whose class has one. Skipped when
    // the object is inactive or being removed. Unknown names are not an error.
    template <class A>
    void sendMessage(std::string_view messageName, const A& arg) {
        sendMessageRaw(messageName, &arg, &typeid(A));
    }
    void sendMessage(std::string_view messageName) { sendMessageRaw(messageName, nullptr, nullptr); }
    void sendMessageRaw(std::string_view messageName, const void* arg, const std::type_info* argType);

    Scene* scene() const { return scene_; }
    // The engine that owns this object's scene; null outside any scene.
    Engine* engine() const;

  private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    struct CloneTag {};
    // A copy of `original` alone (no components or children), taking the id reserved for it by the active
    // clone remap.
    GameObject(const GameObject& original, CloneTag);
    // The copy of a whole tree, detached from any scene; call with the clone remap active.
    static std::unique_ptr<GameObject> cloneTree(const GameObject& original);

    void attachComponent(std::unique_ptr<Component> component);
    // Works componentHooks_ out again after a component left.
    void recountHooks();
    // Moves treeVersion_ on for this object and every one above it.
    void treeChanged();
    void setSceneRecursive(Scene* scene);
    // Where this object reports its changes: its scene's host, or null outside any scene.
    ObjectHost* host() const;

    Transform transform_;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    uint32_t componentHooks_ = 0;
    uint64_t treeVersion_ = 0;
};

}  // namespace qm

// The component lookups are defined with Component.
#include "platform/object/component.h"
