#include "platform/physics/world_state.h"

#include <string>

#include "platform/log/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace qm::physics_detail {

WorldState::WorldState(Engine& e, PhysicsWorld& f)
    : engine(e), facade(f), world(std::make_unique<b2World>(b2Vec2(f.gravity.x, f.gravity.y))) {
    bodies.reserve(256);
    owners.reserve(256);
    slots.reserve(512);
    statics.reserve(32);
    triggers.overlapping.reserve(512);
    triggers.pendingEnters.reserve(64);
    triggers.crossings.reserve(64);
    triggers.events.reserve(512);
}

WorldState::~WorldState() {
    destroyWorld();
}

b2Body* WorldState::createBox2dBody(int type, Vec2 pos, float rotDeg) {
    if (renewWorld && world->GetBodyCount() == 0) {
        // A new level starts from an empty world, so the same scene always lays its bodies out the same way.
        world = std::make_unique<b2World>(b2Vec2(facade.gravity.x, facade.gravity.y));
        bodyList.reset();
        renewWorld = false;
    }
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position.Set(pos.x, pos.y);
    def.angle = rotDeg * kDegToRad;
    def.enabled = false;
    return bodyList.create(*world, def);
}

void WorldState::destroyWorld() {
    if (!world) return;
    std::vector<b2Body*> all;
    for (const RigidBody* rb : owners)
        if (rb->box2dBody()) all.push_back(rb->box2dBody());
    for (const ColliderSlot& s : slots)
        if (s.collider && !s.rb && s.body) all.push_back(s.body);
    bodyList.restoreAll(*world, all);
    bodyList.reset();
    world.reset();
}

WorldState* worldFor(WorldState* known, const char* what, const GameObject& o) {
    if (known) return known;
    WorldState* w = currentState();
    if (!w) {
        static bool told = false;
        if (!told) {
            told = true;
            debuglog::write(std::string("physics: no world for the ") + what + " of '" + o.name +
                            "'; it stays out of the simulation");
        }
    }
    return w;
}

}  // namespace qm::physics_detail

#ifdef NDEBUG
// Box2D times each part of every step for b2World::GetProfile() with gettimeofday: a dozen clock reads per
// step, about a tenth of a step in a level. Nothing here reads that profile (PhysicsWorld::lastProfile()
// times the step itself), so in optimised builds these take the place of the packaged library's timer, whose
// calls go through the dynamic linker: GetProfile() then reads zeros. Debug builds keep Box2D's own.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
#endif
