/*
 * Hands out the registry's slots and recycles them: a released index goes on a free list and is
 * the next to be reserved, under a new generation, so that ids made before the release stop
 * resolving.
 */
#include "platform/object/object_registry.h"

#include <cassert>

namespace qm {

ObjectRegistry& ObjectRegistry::instance() {
    static ObjectRegistry registry;
    return registry;
}

ObjectId ObjectRegistry::reserve() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    ++live_;
    return ObjectId{index, slots_[index].generation};
}

ObjectId ObjectRegistry::allocate(Object* target) {
    ObjectId id = reserve();
    slots_[id.index].target = target;
    return id;
}

void ObjectRegistry::bind(ObjectId id, Object* target) {
    assert(id.index < slots_.size() && slots_[id.index].generation == id.generation);
    slots_[id.index].target = target;
}

// Slot 0, indices beyond the table and ids of an earlier generation are ignored, so releasing an
// id twice frees its slot once.
void ObjectRegistry::release(ObjectId id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    if (s.generation != id.generation) return;
    s.target = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    --live_;
}

}  // namespace qm
