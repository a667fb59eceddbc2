#pragma once
// Every scene object and component has a slot in one registry. A handle names a slot and the slot's
// generation at the time the handle was made; once the target is freed the slot's generation moves on and
// every old handle resolves to null. This is what makes references across the tree safe across waits.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qm {

class Object;

struct ObjectId {
    uint32_t index = 0;  // 0 is never a valid slot
    uint32_t generation = 0;
    constexpr bool valid() const { return index != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

class ObjectRegistry {
  public:
    static ObjectRegistry& instance();

    ObjectId allocate(Object* target);
    // Binds a slot reserved by `reserve` to its object.
    void bind(ObjectId id, Object* target);
    ObjectId reserve();
    void release(ObjectId id);
    Object* resolve(ObjectId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }
    size_t liveCount() const { return live_; }

  private:
    struct Slot {
        Object* target = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_{Slot{}};  // slot 0 unused
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

// While a template is being copied, handles copied from the template's state are rewritten to point at the
// corresponding objects of the copy. The map is active only for the duration of one copy.
class CloneRemap {
  public:
    static const CloneRemap* active() { return active_; }
    ObjectId map(ObjectId id) const {
        auto it = ids_.find(id.index);
        if (it == ids_.end() || it->second.first.generation != id.generation) return id;
        return it->second.second;
    }
    // Returns the reserved id for the copy of `original`, or an invalid id when it is not part of the copy.
    ObjectId reservedFor(ObjectId original) const {
        auto it = ids_.find(original.index);
        if (it == ids_.end() || it->second.first.generation != original.generation) return {};
        return it->second.second;
    }
    void add(ObjectId original, ObjectId copy) { ids_[original.index] = {original, copy}; }

    class Scope {
      public:
        explicit Scope(const CloneRemap& remap) : previous_(active_) { active_ = &remap; }
        ~Scope() { active_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        const CloneRemap* previous_;
    };

  private:
    static inline thread_local const CloneRemap* active_ = nullptr;
    std::unordered_map<uint32_t, std::pair<ObjectId, ObjectId>> ids_;
};

// Common base of scene objects and components: owns the registry slot.
class Object {
  public:
    Object() : id_(ObjectRegistry::instance().allocate(this)) {}
    // A copy made while a template is being cloned takes the slot reserved for it, so handles to it that were
    // copied before it existed resolve to it.
    Object(const Object& other) {
        const CloneRemap* remap = CloneRemap::active();
        ObjectId reserved = remap ? remap->reservedFor(other.id_) : ObjectId{};
        if (reserved.valid()) {
            id_ = reserved;
            ObjectRegistry::instance().bind(id_, this);
        } else {
            id_ = ObjectRegistry::instance().allocate(this);
        }
    }
    Object& operator=(const Object&) { return *this; }  // identity is never copied
    virtual ~Object() { ObjectRegistry::instance().release(id_); }

    ObjectId id() const { return id_; }

  private:
    ObjectId id_;
};

}  // namespace qm
