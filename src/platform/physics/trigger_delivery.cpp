#include "platform/physics/trigger_delivery.h"

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_state.h"

namespace qm::physics_detail {

TriggerDelivery::TriggerDelivery(WorldState& w) : w_(w) {
    exitStack_.reserve(64);
}

// ---------------------------------------------------------------------------------------------------------------
// The step's queue

void TriggerDelivery::deliverQueued() {
    TriggerPairs& t = w_.triggers;
    passRuns_ = handlerRuns_;
    for (size_t i = 0; i < t.events.size() && !w_.unloading; ++i) {
        const TriggerEvent e = t.events[i];
        switch (e.kind) {
            case TriggerEventKind::Enter:
                // Gone from the queue when one side left in the meantime (it then ended unseen).
                if (!eraseSorted(t.pendingEnters, e.key)) continue;
                break;
            case TriggerEventKind::Stay:
                break;
            case TriggerEventKind::CrossLeave:
                // Its leave was delivered already when one side left in the meantime.
                if (!eraseSorted(t.overlapping, e.key)) continue;
                break;
            case TriggerEventKind::Leave:
                break;
        }
        deliver(e);
    }
    t.events.clear();
    t.pendingEnters.clear();
    for (uint64_t k : t.crossings) eraseSorted(t.overlapping, k);
}

// ---------------------------------------------------------------------------------------------------------------
// Leaving at once

void TriggerDelivery::endPairsOf(uint32_t s) {
    TriggerPairs& t = w_.triggers;
    size_t w = 0;
    for (size_t r = 0; r < t.overlapping.size(); ++r) {
        const uint64_t key = t.overlapping[r];
        if (keyLo(key) != s && keyHi(key) != s) {
            t.overlapping[w++] = key;
            continue;
        }
        // A pair whose enter is still waiting in this step's queue was never seen: it ends silently.
        if (eraseSorted(t.pendingEnters, key)) continue;
        exitStack_.push_back(TriggerEvent{key, w_.slots[keyLo(key)].serial, w_.slots[keyHi(key)].serial,
                                          TriggerEventKind::Leave});
    }
    t.overlapping.resize(w);
}

void TriggerDelivery::deliverLeavesFrom(size_t from) {
    if (w_.unloading) {
        exitStack_.resize(from);
        return;
    }
    // Handlers may deactivate more colliders: their leaves go on top of the stack and are delivered by the
    // nested call before it returns, so the index stays valid.
    for (size_t i = from; i < exitStack_.size(); ++i) {
        const TriggerEvent e = exitStack_[i];
        deliver(e);
    }
    exitStack_.resize(from);
}

// ---------------------------------------------------------------------------------------------------------------
// One event to its receivers

bool TriggerDelivery::sidesAlive(const TriggerEvent& e) const {
    const ColliderSlot& A = w_.slots[keyLo(e.key)];
    const ColliderSlot& B = w_.slots[keyHi(e.key)];
    return A.collider && B.collider && A.serial == e.serialA && B.serial == e.serialB;
}

bool TriggerDelivery::stillValid(const TriggerEvent& e) const {
    if (!sidesAlive(e)) return false;
    // An enter or stay stops as soon as the pair has ended (its leave was delivered in a handler). Nothing
    // can have ended it before a handler ran.
    if ((e.kind == TriggerEventKind::Enter || e.kind == TriggerEventKind::Stay) && handlerRuns_ != passRuns_)
        return containsKey(w_.triggers.overlapping, e.key);
    return true;
}

GameObject* TriggerDelivery::receiverOf(const TriggerEvent& e, int k, Collider** other) const {
    // Each side's object, then its body's object when that is another one; the argument is the other
    // collider.
    const ColliderSlot& self = w_.slots[k < 2 ? keyLo(e.key) : keyHi(e.key)];
    *other = w_.slots[k < 2 ? keyHi(e.key) : keyLo(e.key)].collider;
    GameObject* target = &self.collider->gameObject();
    if (k % 2 == 0) return target;
    GameObject* bodyObject = self.rb ? &self.rb->gameObject() : nullptr;
    return bodyObject == target ? nullptr : bodyObject;
}

void TriggerDelivery::deliver(const TriggerEvent& e) {
    if (!sidesAlive(e)) return;
    const Hook hook = e.kind == TriggerEventKind::Enter  ? kHookTriggerEnter
                      : e.kind == TriggerEventKind::Stay ? kHookTriggerStay
                                                         : kHookTriggerExit;
    // Most events have nobody listening (a stay on a sensor without a script): settle those cheaply.
    bool anyone = false;
    for (int k = 0; k < 4 && !anyone; ++k) {
        Collider* other;
        if (const GameObject* r = receiverOf(e, k, &other)) anyone = (r->componentHooks() & hook) != 0;
    }
    if (!anyone) return;
    for (int k = 0; k < 4; ++k) {
        if (!stillValid(e)) return;
        Collider* other;
        GameObject* r = receiverOf(e, k, &other);
        if (r && !deliverTo(r, hook, *other, e)) return;
    }
}

bool TriggerDelivery::deliverTo(GameObject* receiver, Hook hook, Collider& other, const TriggerEvent& e) {
    if (receiver->isPendingDestroy() || !receiver->activeInHierarchy()) return true;
    Handle<GameObject> guard(receiver);
    for (size_t i = 0; i < receiver->components().size(); ++i) {
        Component* c = receiver->components()[i].get();
        if (!c->hasHook(hook) || !c->isActiveAndEnabled()) continue;
        ++handlerRuns_;
        if (hook == kHookTriggerEnter)
            c->onTriggerEnter(other);
        else if (hook == kHookTriggerStay)
            c->onTriggerStay(other);
        else
            c->onTriggerExit(other);
        if (!stillValid(e)) return false;
        if (!guard || receiver->isPendingDestroy() || !receiver->activeInHierarchy()) return true;
    }
    return true;
}

}  // namespace qm::physics_detail
