#pragma once
// UiEvent: the listeners of a widget event (a button's click, a slider's change).
//
// Two kinds of listener:
//  - persistent ones, bound to a component and one of its methods (with an optional bound argument), as a
//  scene
//    author wires them. They are copied with the widget, and a target inside a copied template points to the
//    copy's counterpart. Bound arguments that are handles are remapped the same way.
//  - runtime ones, any callable. They belong to the widget they were added to and are not copied.
// Listeners run in the order they were added, persistent ones first. A persistent listener whose target is
// gone is skipped.
#include <functional>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {

template <class... Args>
class UiEvent {
  public:
    UiEvent() = default;
    UiEvent(const UiEvent& other) : persistent_(other.persistent_) {}
    UiEvent& operator=(const UiEvent& other) {
        persistent_ = other.persistent_;
        runtime_.clear();
        return *this;
    }

    // target.method(args...) when the event fires.
    template <class T>
    void addPersistentListener(T& target, void (T::*method)(Args...)) {
        persistent_.push_back({Handle<Component>(&target),
                               [method](Component& c, Args... a) { (static_cast<T&>(c).*method)(a...); }});
    }
    // target.method(bound) when the event fires (a button bound to LoadSceneButton("MainScene")). The bound
    // value is copied with the widget (a Handle is remapped into copies).
    template <class T, class P, class V>
    void addPersistentListener(T& target, void (T::*method)(P), V bound) {
        persistent_.push_back({Handle<Component>(&target), [method, bound](Component& c, Args...) {
                                   (static_cast<T&>(c).*method)(bound);
                               }});
    }
    void addListener(std::function<void(Args...)> fn) { runtime_.push_back(std::move(fn)); }
    void removeAllListeners() { runtime_.clear(); }
    void removeAllPersistentListeners() { persistent_.clear(); }
    size_t persistentCount() const { return persistent_.size(); }
    size_t listenerCount() const { return persistent_.size() + runtime_.size(); }

    void invoke(Args... args) const {
        // Copies: a listener may add listeners or remove the widget.
        auto persistent = persistent_;
        for (auto& p : persistent)
            if (Component* c = p.target.get()) p.call(*c, args...);
        auto runtime = runtime_;
        for (auto& fn : runtime) fn(args...);
    }

  private:
    struct Persistent {
        Handle<Component> target;
        std::function<void(Component&, Args...)> call;
    };
    std::vector<Persistent> persistent_;
    std::vector<std::function<void(Args...)>> runtime_;
};

}  // namespace qm
