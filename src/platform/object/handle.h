#pragma once
// Handle<T>: a reference to a scene object or component that becomes null when its target is freed.
// Copying a handle while a template is being cloned remaps it to the copy's counterpart.
#include <type_traits>

#include "platform/object/object_registry.h"

namespace qm {

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Handle(const T& target) : id_(static_cast<const Object&>(target).id()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : id_(remapped(other.id())) {}

    Handle(const Handle& other) : id_(remapped(other.id_)) {}
    Handle& operator=(const Handle& other) {
        id_ = remapped(other.id_);
        return *this;
    }

    // The target, or null when it was freed (or never set).
    T* get() const { return static_cast<T*>(ObjectRegistry::instance().resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool isSet() const { return id_.valid(); }
    void reset() { id_ = {}; }

    ObjectId id() const { return id_; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

  private:
    static ObjectId remapped(ObjectId id) {
        const CloneRemap* remap = CloneRemap::active();
        return remap ? remap->map(id) : id;
    }
    ObjectId id_;
};

}  // namespace qm
