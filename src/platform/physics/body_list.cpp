#include "platform/physics/body_list.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>

namespace qm::physics_detail {
namespace {

// Box2D keeps its body list private. An explicit instantiation may name private members, so these give
// pointers to the three links and nothing else.
template <class Tag, typename Tag::type Member>
struct Expose {
    friend typename Tag::type memberOf(Tag) { return Member; }
};
struct BodyPrev {
    using type = b2Body* b2Body::*;
    friend type memberOf(BodyPrev);
};
struct BodyNext {
    using type = b2Body* b2Body::*;
    friend type memberOf(BodyNext);
};
struct WorldBodies {
    using type = b2Body* b2World::*;
    friend type memberOf(WorldBodies);
};
template struct Expose<BodyPrev, &b2Body::m_prev>;
template struct Expose<BodyNext, &b2Body::m_next>;
template struct Expose<WorldBodies, &b2World::m_bodyList>;

b2Body*& prevOf(b2Body* b) {
    return b->*memberOf(BodyPrev{});
}
b2Body*& nextOf(b2Body* b) {
    return b->*memberOf(BodyNext{});
}
b2Body*& headOf(b2World& w) {
    return w.*memberOf(WorldBodies{});
}
uint64_t serialOf(b2Body* b) {
    return static_cast<uint64_t>(b->GetUserData().pointer);
}
// Position of the first linked body made before `serial` (the list runs from newest to oldest).
size_t placeFor(const std::vector<b2Body*>& linked, uint64_t serial) {
    return static_cast<size_t>(std::partition_point(linked.begin(), linked.end(),
                                                    [serial](b2Body* b) { return serialOf(b) > serial; }) -
                               linked.begin());
}

}  // namespace

b2Body* BodyList::create(b2World& world, const b2BodyDef& def) {
    b2Body* body = world.CreateBody(&def);
    body->GetUserData().pointer = static_cast<uintptr_t>(nextSerial_++);
    // Box2D put it first in its list; every body made before is older, so this is its place in ours too.
    linked_.insert(linked_.begin(), body);
    if (!body->IsEnabled()) unlink(world, body);
    return body;
}

void BodyList::setEnabled(b2World& world, b2Body* body, bool on) {
    if (body->IsEnabled() == on) return;
    // Into the list before Box2D makes its proxies; out of it only after Box2D has dropped them.
    if (on) link(world, body);
    body->SetEnabled(on);
    if (!on) unlink(world, body);
}

void BodyList::destroy(b2World& world, b2Body* body) {
    if (!body->IsEnabled()) link(world, body);
    const size_t i = placeFor(linked_, serialOf(body));
    assert(i < linked_.size() && linked_[i] == body);
    linked_.erase(linked_.begin() + static_cast<std::ptrdiff_t>(i));
    world.DestroyBody(body);
}

void BodyList::restoreAll(b2World& world, const std::vector<b2Body*>& bodies) {
    for (b2Body* b : bodies)
        if (!b->IsEnabled()) link(world, b);
}

void BodyList::reset() {
    linked_.clear();
}

void BodyList::link(b2World& world, b2Body* body) {
    const size_t i = placeFor(linked_, serialOf(body));
    b2Body* prev = i > 0 ? linked_[i - 1] : nullptr;
    b2Body* next = i < linked_.size() ? linked_[i] : nullptr;
    linked_.insert(linked_.begin() + static_cast<std::ptrdiff_t>(i), body);
    prevOf(body) = prev;
    nextOf(body) = next;
    if (prev)
        nextOf(prev) = body;
    else
        headOf(world) = body;
    if (next) prevOf(next) = body;
}

void BodyList::unlink(b2World& world, b2Body* body) {
    const size_t i = placeFor(linked_, serialOf(body));
    assert(i < linked_.size() && linked_[i] == body);
    linked_.erase(linked_.begin() + static_cast<std::ptrdiff_t>(i));
    b2Body* prev = prevOf(body);
    b2Body* next = nextOf(body);
    if (prev)
        nextOf(prev) = next;
    else
        headOf(world) = next;
    if (next) prevOf(next) = prev;
    prevOf(body) = nullptr;
    nextOf(body) = nullptr;
}

}  // namespace qm::physics_detail
