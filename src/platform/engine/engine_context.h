#pragma once
// Per-engine context slots: one value of each type, owned by the engine and destroyed with it.
//
// Code that needs state tied to one engine (templates built for its scenes, caches of its objects) keeps it
// here instead of in a function-static map keyed by the engine's address, which outlives the engine and may
// hand a later engine at the same address the earlier one's entry.
//
//   auto& templates = engine.context().emplace<SceneTemplates>(makeTemplates(engine));
//   if (auto* t = engine.context().find<SceneTemplates>()) ...
//
// Values are destroyed in the reverse order of their emplacement, when the engine is destroyed (before its
// scenes are torn down, so a value may still hold handles of objects). Main thread only.
#include <memory>
#include <utility>
#include <vector>

namespace qm {

class EngineContext {
  public:
    EngineContext() = default;
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;
    ~EngineContext() { clear(); }

    // The value of type T, made from `args` when there is none; an existing value is kept as it is.
    template <class T, class... Args>
    T& emplace(Args&&... args) {
        if (T* existing = find<T>()) return *existing;
        auto value = std::make_unique<Slot<T>>(std::forward<Args>(args)...);
        T& ref = value->value;
        slots_.push_back(std::move(value));
        return ref;
    }

    // The value of type T made by `make()` when there is none yet (for values not worth constructing twice).
    template <class T, class Make>
    T& getOrMake(Make&& make) {
        if (T* existing = find<T>()) return *existing;
        return emplace<T>(make());
    }

    // Replaces the value of type T (or makes it).
    template <class T, class... Args>
    T& replace(Args&&... args) {
        erase<T>();
        return emplace<T>(std::forward<Args>(args)...);
    }

    template <class T>
    T* find() {
        for (auto& slot : slots_)
            if (slot->key == keyOf<T>()) return &static_cast<Slot<T>*>(slot.get())->value;
        return nullptr;
    }

    template <class T>
    bool contains() {
        return find<T>() != nullptr;
    }

    template <class T>
    void erase() {
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if ((*it)->key == keyOf<T>()) {
                slots_.erase(it);
                return;
            }
    }

    void clear() {
        while (!slots_.empty()) slots_.pop_back();
    }

  private:
    using Key = const void*;
    template <class T>
    static Key keyOf() {
        static const char tag = 0;
        return &tag;
    }

    struct SlotBase {
        explicit SlotBase(Key k) : key(k) {}
        virtual ~SlotBase() = default;
        Key key;
    };
    template <class T>
    struct Slot final : SlotBase {
        template <class... Args>
        explicit Slot(Args&&... args) : SlotBase(keyOf<T>()), value(std::forward<Args>(args)...) {}
        T value;
    };

    // A handful of slots per engine: a linear search beats a map here.
    std::vector<std::unique_ptr<SlotBase>> slots_;
};

}  // namespace qm
