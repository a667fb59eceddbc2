/*
 * Builds, copies, rearranges and searches a tree of owned nodes, and delivers named messages to a
 * node's components. Ownership runs downward through unique_ptr, while parent_ and scene_ are
 * plain back pointers that have to follow each move. Switching, adding and moving update the tree
 * first and then report to the host found through the scene, so the host sees the finished state.
 * A node outside any scene has no host and reports nothing.
 */
#include "platform/object/game_object.h"

#include "platform/log/log.h"
#include "platform/object/component.h"
#include "platform/object/object_host.h"
#include "platform/object/scene.h"

namespace qm {

GameObject::GameObject(std::string nameIn) : name(std::move(nameIn)), transform_(this) {}

GameObject::GameObject(const GameObject& original, CloneTag)
    : Object(original),
      name(original.name),
      tag(original.tag),
      transform_(this),
      activeSelf_(original.activeSelf_) {
    // Copied value by value: a whole-transform copy would bring along the original's owner pointer
    // and jump count.
    transform_.localPosition = original.transform_.localPosition;
    transform_.localRotationDeg = original.transform_.localRotationDeg;
    transform_.localScale = original.transform_.localScale;
}

// Links components and children directly instead of through attachComponent, so no host hears of a
// half-built copy. The root's parent_ and every scene_ stay null.
std::unique_ptr<GameObject> GameObject::cloneTree(const GameObject& original) {
    std::unique_ptr<GameObject> copy(new GameObject(original, CloneTag{}));
    for (const auto& c : original.components_) {
        std::unique_ptr<Component> cc = c->clone();
        cc->owner_ = copy.get();
        copy->componentHooks_ |= cc->hooks();
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& child : original.children_) {
        std::unique_ptr<GameObject> cc = cloneTree(*child);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

GameObject::~GameObject() {
    // Children first, then components, each freed without hooks (the engine ran them before freeing).
    children_.clear();
    components_.clear();
    componentHooks_ = 0;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return scene_ && scene_->isLive();
}

ObjectHost* GameObject::host() const {
    return scene_ ? &scene_->host() : nullptr;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (active) transform_.jump();  // back from a pool or a hidden panel: never drawn on its way
    if (ObjectHost* h = host(); h && scene_->isLive()) h->hierarchyChanged(*this);
}

void GameObject::attachComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    // Taken before the move below, which leaves `component` null.
    Component& ref = *component;
    componentHooks_ |= ref.hooks();
    components_.push_back(std::move(component));
    treeChanged();
    if (ObjectHost* h = host()) h->componentAdded(ref);
}

void GameObject::treeChanged() {
    for (GameObject* o = this; o; o = o->parent_) ++o->treeVersion_;
}

// A removed component's bits can't just be cleared, as another may share them: with masks 17 and
// 16 the union is 17, and after the first leaves it must be 16, not 0.
void GameObject::recountHooks() {
    componentHooks_ = 0;
    for (const auto& c : components_) componentHooks_ |= c->hooks();
}

// Only passes the request on; components_ and componentHooks_ are not touched here.
void GameObject::removeComponent(Component* component) {
    if (!component) return;
    if (ObjectHost* h = host()) h->componentRemoved(*component);
}

// Each node stores its own scene pointer, so a move has to rewrite the whole subtree.
void GameObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

void GameObject::setParent(GameObject* newParent) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so making an object its own parent is refused too.
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            debuglog::write("setParent: '" + name + "' cannot become a child of its own descendant");
            return;
        }
    }
    // Holds ownership between the two trees. The pointer is moved out before erase, which would
    // otherwise destroy this object and its subtree.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        parent_->treeChanged();
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    } else if (scene_) {
        self = scene_->releaseRoot(this);
    }
    if (!self) return;  // not owned by a tree: nothing to move
    transform_.jump();  // its local values now count from another origin
    Scene* oldScene = scene_;
    if (newParent) {
        parent_ = newParent;
        // Must precede the host() call at the end, so that the move is reported to the new scene's
        // host.
        setSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(self));
        newParent->treeChanged();
    } else {
        oldScene->adoptRoot(std::move(self));
    }
    if (ObjectHost* h = host()) h->hierarchyChanged(*this);
}

size_t GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

// For "Panel/Title" slash is 5, head is "Panel" and "Title" is searched below it. When several
// children share a name, a later one is tried if an earlier one lacks the rest of the path.
GameObject* GameObject::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& c : children_) {
        if (c->name == head) {
            if (slash == std::string_view::npos) return c.get();
            if (GameObject* deeper = c->find(path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

void GameObject::sendMessageRaw(std::string_view messageName, const void* arg,
                                const std::type_info* argType) {
    if (pendingDestroy_ || !activeInHierarchy()) return;
    // Lets the check after each call notice that a handler freed this object; it is tested before
    // pendingDestroy_, which could no longer be read then.
    Handle<GameObject> self(this);
    // Indexed, with the size read again each round, because a handler may add components and
    // reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const HandlerTable::Handler* h = c->handlers().find(messageName);
        if (!h) continue;
        // A handler without an argument accepts any message. One with an argument needs exactly
        // its type, since the call casts the raw pointer unchecked.
        if (h->argType && (!argType || *h->argType != *argType)) {
            debuglog::write("message '" + std::string(messageName) + "' to '" + name +
                            "' skipped: its handler takes another argument");
            continue;
        }
        h->call(c, arg);
        // A receiver may have removed this object: skip it from here on.
        if (!self || pendingDestroy_) return;
    }
}

}  // namespace qm
