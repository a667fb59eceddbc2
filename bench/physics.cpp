// Cost of the physics layer against plain Box2D, on the game's tile pool.
//
// Our side: 4 columns × 6 tile kinds × 50 copies = 1200 pooled tiles under a tiny-scaled spawner, each a
// kinematic body with a solid box, a base sensor and a top sensor; 15 rows (60 tiles) in play, rising. Rows
// come when the newest row's base leaves the spawn line, tiles leaving the board's top go back to the pool,
// and every few steps a tile in the board is cleared so the ones above it fall (dynamic) and land on the next
// top sensor (kinematic again). All of that is driven by our trigger events, through the engine's frames.
//
// Plain side: the same 1200 bodies and 3600 fixtures in a bare b2World, given (outside the timing) the very
// same switches, teleports, body types and velocities per step as ours had, then stepped: no transform sync,
// no trigger pass. The two sides step alternately, so both see the same machine.
//
// Timed: our PhysicsWorld::fixedStep (sync, step, write-back, trigger pass, delivery) against b2World::Step,
// 1000 steps each after a warm-up. Allocations are counted over our timed steps with global operator new (and
// malloc, which Box2D uses) overrides.
#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
std::atomic<long> g_news{0};
std::atomic<long> g_mallocs{0};
bool g_counting = false;
}  // namespace

// Allocation counters: every operator new, and every malloc (Box2D allocates through b2Alloc = malloc).
extern "C" void* malloc(size_t n) {
    if (g_counting) ++g_mallocs;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t a, size_t b) {
    if (g_counting) ++g_mallocs;
    return __libc_calloc(a, b);
}
extern "C" void* realloc(void* p, size_t n) {
    if (g_counting) ++g_mallocs;
    return __libc_realloc(p, n);
}
extern "C" void free(void* p) {
    __libc_free(p);
}

void* operator new(size_t n) {
    if (g_counting) {
        ++g_news;
    }
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    return operator new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_news;
    return __libc_malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, size_t) noexcept {
    __libc_free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kColumns = 4;
constexpr int kKinds = 6;
constexpr int kCopies = 50;
constexpr int kRows = 15;  // rows in play: 60 tiles
constexpr float kStep = 0.02f;
constexpr float kSpeed = 1.5f;
constexpr float kScale = 1.0f / 296.0f;
constexpr float kTopLimit = kRows - 0.5f;  // world y above which a tile leaving the board is recycled
constexpr int kWarmup = 300;
constexpr int kTimed = 1000;
constexpr int kClearEvery = 8;

constexpr uint16_t kTileBody = 1 << 0;
constexpr uint16_t kBaseSensor = 1 << 1;
constexpr uint16_t kTopSensor = 1 << 2;
constexpr uint16_t kBoard = 1 << 3;

struct Scene;
Scene* g_scene = nullptr;

// The tile's own rule each step: rise with the column while resting, fall while not.
class BenchTile : public qm::Behaviour<BenchTile> {
  public:
    qm::RigidBody* body = nullptr;
    bool resting = true;
    bool inBoard = false;
    int column = 0;
    int index = 0;
    void fixedUpdate() override {
        if (resting) {
            body->setKinematic(true);
            body->setVelocity({0.0f, kSpeed});
        } else {
            body->setKinematic(false);
        }
    }
};

// The base sensor: land on a top sensor, lose support when it goes.
class BenchBase : public qm::Behaviour<BenchBase> {
  public:
    BenchTile* tile = nullptr;
    void onTriggerEnter(qm::Collider& other) override {
        if (other.gameObject().tag == "TopCheck") tile->resting = true;
    }
    void onTriggerExit(qm::Collider& other) override;
};

// The spawner: owns the pools; its spawn line asks for a row when the newest base leaves it.
class BenchSpawner : public qm::Behaviour<BenchSpawner> {
  public:
    void onTriggerExit(qm::Collider& other) override;
};

// The board: tiles leaving at the top go back to their pool.
class BenchBoard : public qm::Behaviour<BenchBoard> {
  public:
    void onTriggerExit(qm::Collider& other) override;
};

struct Scene {
    qm::GameObject* spawner = nullptr;
    std::vector<qm::GameObject*> tiles;
    std::vector<BenchTile*> ctrl;
    std::vector<std::vector<int>> free;  // per column, indices of free copies
    unsigned rng = 12345;
    unsigned next() {
        rng = rng * 1103515245u + 12345u;
        return (rng >> 8) & 0xFFFFFF;
    }

    void spawnRow() {
        for (int c = 0; c < kColumns; ++c) {
            auto& pool = free[static_cast<size_t>(c)];
            if (pool.empty()) continue;
            const size_t pick = next() % pool.size();
            const int i = pool[pick];
            pool[pick] = pool.back();
            pool.pop_back();
            activate(i, 0.0f);
        }
    }
    void activate(int i, float y) {
        qm::GameObject* t = tiles[static_cast<size_t>(i)];
        t->transform().localPosition = {t->transform().localPosition.x, y / kScale};
        ctrl[static_cast<size_t>(i)]->resting = true;
        t->tag = "Respawn";
        t->setActive(true);
    }
    void recycle(int i) {
        qm::GameObject* t = tiles[static_cast<size_t>(i)];
        if (!t->activeSelf()) return;
        t->setActive(false);
        t->transform().localPosition = {t->transform().localPosition.x, 0.0f};
        t->tag = "Untagged";
        free[static_cast<size_t>(ctrl[static_cast<size_t>(i)]->column)].push_back(i);
    }
    // Clears a tile somewhere in the middle of the board, as a match would.
    void clearOne() {
        for (int tries = 0; tries < 20; ++tries) {
            const int i = static_cast<int>(next() % tiles.size());
            qm::GameObject* t = tiles[static_cast<size_t>(i)];
            const float y = t->transform().position().y;
            if (t->activeSelf() && y > 2.0f && y < kRows - 3.0f) {
                recycle(i);
                return;
            }
        }
    }
};

void BenchBase::onTriggerExit(qm::Collider& other) {
    if (other.gameObject().tag == "TopCheck") {
        tile->resting = false;
        tile->body->setVelocity({0.0f, 0.0f});
    }
}

void BenchSpawner::onTriggerExit(qm::Collider& other) {
    if (other.gameObject().tag != "BaseCheck") return;
    // Every column's base leaves the line at the same step: one of them calls for the row.
    qm::GameObject* tile = other.gameObject().parent();
    if (tile->getComponent<BenchTile>()->column != 0) return;
    const float y = tile->transform().localPosition.y;
    if (y > 0.0f && y < 1.5f / kScale) g_scene->spawnRow();
}

void BenchBoard::onTriggerExit(qm::Collider& other) {
    if (other.gameObject().tag != "Respawn") return;
    if (other.transform().position().y < kTopLimit) return;
    if (auto* t = other.gameObject().getComponent<BenchTile>()) g_scene->recycle(t->index);
}

// Our world, timing its step.
class TimedWorld : public qm::PhysicsWorld {
  public:
    using PhysicsWorld::PhysicsWorld;
    bool timing = false;
    std::vector<double> samplesUs;
    qm::PhysicsWorld::StepProfile sum;
    long news = 0, mallocs = 0;
    void fixedStep(qm::Engine& e, float dt) override {
        if (!timing) {
            PhysicsWorld::fixedStep(e, dt);
            return;
        }
        const long n0 = g_news, m0 = g_mallocs;
        g_counting = true;
        const auto t0 = Clock::now();
        PhysicsWorld::fixedStep(e, dt);
        const auto t1 = Clock::now();
        g_counting = false;
        news += g_news - n0;
        mallocs += g_mallocs - m0;
        samplesUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        const auto& p = lastProfile();
        sum.syncUs += p.syncUs;
        sum.box2dUs += p.box2dUs;
        sum.writeBackUs += p.writeBackUs;
        sum.overlapUs += p.overlapUs;
        sum.deliveryUs += p.deliveryUs;
        sum.boxPairs += p.boxPairs;
        sum.shapeTests += p.shapeTests;
        sum.sweepTests += p.sweepTests;
        sum.events += p.events;
    }
};

qm::GameObject& sensor(qm::Engine& e, qm::GameObject& tile, const char* name, const char* tag, float y,
                       uint16_t cat, uint16_t mask) {
    qm::GameObject& s = e.createObject(name, &tile);
    s.tag = tag;
    s.transform().localPosition = {0.0f, y};
    auto& box = s.addComponent<qm::BoxCollider>();
    box.size = {0.8f, 0.1f};
    box.isTrigger = true;
    box.categoryBits = cat;
    box.maskBits = mask;
    return s;
}

void buildScene(qm::Engine& e, Scene& sc) {
    qm::GameObject& spawner = e.createObject("SpawnController");
    spawner.transform().localScale = {kScale, kScale};
    sc.spawner = &spawner;
    // The spawn line, just above the spawn height.
    qm::GameObject& line = e.createObject("SpawnLine", &spawner);
    auto& edge = line.addComponent<qm::EdgeCollider>();
    edge.isTrigger = true;
    edge.pointA = {-0.75f / kScale, 0.0f};
    edge.pointB = {(kColumns - 0.25f) / kScale, 0.0f};
    edge.setOffset({0.0f, 0.46f / kScale});
    edge.categoryBits = kBoard;
    edge.maskBits = kBaseSensor;
    line.addComponent<BenchSpawner>();
    // The board over the play field.
    qm::GameObject& board = e.createObject("GameBoard");
    board.tag = "GameBoard";
    board.transform().localPosition = {1.5f, (kRows - 1) * 0.5f + 0.5f};
    auto& area = board.addComponent<qm::BoxCollider>();
    area.size = {kColumns + 0.5f, static_cast<float>(kRows)};
    area.isTrigger = true;
    area.categoryBits = kBoard;
    area.maskBits = kTileBody | kTopSensor;
    board.addComponent<BenchBoard>();

    sc.free.assign(kColumns, {});
    for (int c = 0; c < kColumns; ++c) {
        for (int k = 0; k < kKinds; ++k) {
            for (int n = 0; n < kCopies; ++n) {
                qm::GameObject& t = e.createObject("Tile", &spawner);
                t.tag = "Untagged";
                t.transform().localScale = {1.0f / kScale, 1.0f / kScale};
                t.transform().localPosition = {static_cast<float>(c) / kScale, 0.0f};
                auto& rb = t.addComponent<qm::RigidBody>();
                rb.setKinematic(true);
                auto& solid = t.addComponent<qm::BoxCollider>();
                solid.size = {0.96f, 0.96f};
                solid.categoryBits = kTileBody;
                solid.maskBits = kTileBody | kBoard;  // a falling tile also lands on the one below
                auto& ctrl = t.addComponent<BenchTile>();
                ctrl.body = &rb;
                ctrl.column = c;
                ctrl.index = static_cast<int>(sc.tiles.size());
                qm::GameObject& base =
                    sensor(e, t, "Base", "BaseCheck", -0.5f, kBaseSensor, kTopSensor | kBoard);
                base.addComponent<BenchBase>().tile = &ctrl;
                sensor(e, t, "Top", "TopCheck", 0.5f, kTopSensor, kBaseSensor | kBoard);
                t.setActive(false);
                sc.free[static_cast<size_t>(c)].push_back(ctrl.index);
                sc.tiles.push_back(&t);
                sc.ctrl.push_back(&ctrl);
            }
        }
    }
    // The board starts full: 15 rows stacked and rising, the lowest just above the spawn height (so that only
    // its base is below the spawn line).
    for (int row = kRows - 1; row >= 0; --row) {
        for (int c = 0; c < kColumns; ++c) {
            auto& pool = sc.free[static_cast<size_t>(c)];
            const int i = pool.back();
            pool.pop_back();
            sc.activate(i, static_cast<float>(row) + 0.1f);
        }
    }
}

// What one tile's Box2D body looked like before a step.
struct BodyState {
    int index;
    b2BodyType type;
    b2Vec2 position;
    b2Vec2 velocity;
    bool teleported;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}
double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

}  // namespace

int main() {
    qm::Engine engine;
    TimedWorld world(engine);
    world.gravity = {0.0f, -9.81f};
    Scene sc;
    g_scene = &sc;
    engine.registerScene("Bench", [&](qm::Engine& e, qm::Scene&) { buildScene(e, sc); });
    engine.loadSceneNow("Bench");
    // As the game's spawner does with its fresh copies: each pooled tile is live once (its body and shapes
    // are made) before it rests in the pool.
    for (int c = 0; c < kColumns; ++c)
        for (int i : sc.free[static_cast<size_t>(c)]) {
            sc.tiles[static_cast<size_t>(i)]->setActive(true);
            sc.tiles[static_cast<size_t>(i)]->setActive(false);
        }

    // --- the plain side: the same bodies in a bare world
    b2World raw(b2Vec2(0.0f, -9.81f));
    std::vector<b2Body*> bodies(sc.tiles.size());
    for (size_t i = 0; i < sc.tiles.size(); ++i) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.fixedRotation = true;
        def.enabled = false;
        bodies[i] = raw.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.48f, 0.48f);
        b2FixtureDef solid;
        solid.shape = &box;
        solid.density = 1.0f;
        solid.filter.categoryBits = kTileBody;
        solid.filter.maskBits = kTileBody | kBoard;
        bodies[i]->CreateFixture(&solid);
        for (float y : {-0.5f, 0.5f}) {
            b2PolygonShape s;
            s.SetAsBox(0.4f, 0.05f, b2Vec2(0.0f, y), 0.0f);
            b2FixtureDef fd;
            fd.shape = &s;
            fd.isSensor = true;
            fd.filter.maskBits = 0;
            bodies[i]->CreateFixture(&fd);
        }
        b2MassData md{1.0f, b2Vec2(0, 0), 0.1f};
        bodies[i]->SetMassData(&md);
    }
    {
        b2BodyDef def;
        def.position.Set(1.5f, (kRows - 1) * 0.5f + 0.5f);
        b2Body* board = raw.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox((kColumns + 0.5f) * 0.5f, kRows * 0.5f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.isSensor = true;
        fd.filter.maskBits = 0;
        board->CreateFixture(&fd);
        b2BodyDef ldef;
        ldef.position.Set(0.0f, 0.46f);
        b2Body* lineBody = raw.CreateBody(&ldef);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(-0.75f, 0.0f), b2Vec2(kColumns - 0.25f, 0.0f));
        fd.shape = &edge;
        lineBody->CreateFixture(&fd);
    }
    std::vector<char> on(sc.tiles.size(), 0);
    std::vector<char> seen(sc.tiles.size(), 0);
    std::vector<double> rawUs;
    rawUs.reserve(kTimed);
    long rawMallocs = 0;
    std::vector<BodyState> states;
    states.reserve(sc.tiles.size());
    // Gives the plain world what our frame is about to give Box2D, then steps it.
    auto stepRaw = [&](bool timed) {
        std::fill(seen.begin(), seen.end(), 0);
        for (const BodyState& st : states) {
            b2Body* b = bodies[static_cast<size_t>(st.index)];
            seen[static_cast<size_t>(st.index)] = 1;
            if (b->GetType() != st.type) {
                b->SetType(st.type);
                if (st.type == b2_dynamicBody) {
                    b2MassData md{1.0f, b2Vec2(0, 0), 0.1f};
                    b->SetMassData(&md);
                }
            }
            if (st.teleported || !on[static_cast<size_t>(st.index)]) b->SetTransform(st.position, 0.0f);
            if (st.type == b2_kinematicBody) b->SetLinearVelocity(st.velocity);
            if (!on[static_cast<size_t>(st.index)]) {
                b->SetEnabled(true);
                on[static_cast<size_t>(st.index)] = 1;
            }
        }
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (on[i] && !seen[i]) {
                bodies[i]->SetEnabled(false);
                on[i] = 0;
            }
        }
        const long m0 = g_mallocs;
        g_counting = timed;
        const auto t0 = Clock::now();
        raw.Step(kStep, 8, 3);
        const auto t1 = Clock::now();
        g_counting = false;
        if (!timed) return;
        rawMallocs += g_mallocs - m0;
        rawUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    };

    // --- our side, recording what Box2D was asked to do before each timed step
    std::vector<char> wasOn(sc.tiles.size(), 0);
    std::vector<b2Vec2> lastPos(sc.tiles.size(), b2Vec2(0, 0));
    long fallingSteps = 0, rowsSpawned = 0;
    double activeSum = 0;
    long frameNews = 0;
    for (int step = 0; step < kWarmup + kTimed; ++step) {
        const bool timed = step >= kWarmup;
        if (step % kClearEvery == 0) sc.clearOne();
        if (timed && !world.timing) world.timing = true;
        const long n0 = g_news;
        // The frame runs the tiles' fixedUpdate, then our fixed step. Record what that fixedUpdate will hand
        // Box2D (the tiles' own rule, applied the same way), for the plain side to replay right after.
        {
            states.clear();
            for (size_t i = 0; i < sc.tiles.size(); ++i) {
                qm::GameObject* t = sc.tiles[i];
                if (!t->activeSelf()) continue;
                const BenchTile* c = sc.ctrl[i];
                const qm::Vec2 p = t->transform().position();
                const b2Vec2 pos(p.x, p.y);
                const bool teleported = !wasOn[i] || pos.x != lastPos[i].x || pos.y != lastPos[i].y;
                const b2BodyType type = c->resting ? b2_kinematicBody : b2_dynamicBody;
                const qm::Vec2 v = c->resting ? qm::Vec2{0.0f, kSpeed} : c->body->velocity();
                states.push_back({static_cast<int>(i), type, pos, b2Vec2(v.x, v.y), teleported});
            }
        }
        g_counting = timed;
        engine.runFrame(kStep);
        g_counting = false;
        if (timed) {
            frameNews += g_news - n0;
            activeSum += static_cast<double>(world.simulatedBodyCount());
        }
        for (size_t i = 0; i < sc.tiles.size(); ++i) {
            const bool on = sc.tiles[i]->activeSelf();
            if (on && !wasOn[i] && step > 0) ++rowsSpawned;
            if (timed && on && !sc.ctrl[i]->resting) ++fallingSteps;
            wasOn[i] = on;
            if (on) {
                const qm::Vec2 p = sc.tiles[i]->transform().position();
                lastPos[i] = b2Vec2(p.x, p.y);
            }
        }
        stepRaw(timed);
    }

    const double oursMedian = percentile(world.samplesUs, 0.5);
    const double rawMedian = percentile(rawUs, 0.5);
    std::printf("tiles: %zu\n", sc.tiles.size());
    std::printf("fixtures: %zu\n", sc.tiles.size() * 3 + 2);
    std::printf("steps: %d\n", kTimed);
    std::printf("active_tiles_mean: %.1f\n", activeSum / kTimed);
    std::printf("falling_tile_steps: %ld\n", fallingSteps);
    std::printf("rows_spawned: %ld\n", rowsSpawned);
    std::printf("trigger_pairs_last_step: %zu\n", world.overlapCount());
    std::printf("ours_proxies: %d\n", world.box2dWorld().GetProxyCount());
    std::printf("ours_tree_height: %d\n", world.box2dWorld().GetTreeHeight());
    std::printf("ours_tree_quality: %.2f\n", world.box2dWorld().GetTreeQuality());
    std::printf("ours_bodies: %d\n", world.box2dWorld().GetBodyCount());
    std::printf("ours_contacts: %d\n", world.box2dWorld().GetContactCount());
    std::printf("box2d_bodies: %d\n", raw.GetBodyCount());
    std::printf("box2d_contacts: %d\n", raw.GetContactCount());
    std::printf("box2d_proxies: %d\n", raw.GetProxyCount());
    std::printf("box2d_tree_height: %d\n", raw.GetTreeHeight());
    std::printf("box2d_tree_quality: %.2f\n", raw.GetTreeQuality());
    std::printf("ours_us_per_step: %.2f\n", mean(world.samplesUs));
    std::printf("ours_us_median: %.2f\n", oursMedian);
    std::printf("ours_us_p99: %.2f\n", percentile(world.samplesUs, 0.99));
    std::printf("ours_sync_us: %.2f\n", world.sum.syncUs / kTimed);
    std::printf("ours_box2d_step_us: %.2f\n", world.sum.box2dUs / kTimed);
    std::printf("ours_write_back_us: %.2f\n", world.sum.writeBackUs / kTimed);
    std::printf("ours_overlap_us: %.2f\n", world.sum.overlapUs / kTimed);
    std::printf("ours_delivery_us: %.2f\n", world.sum.deliveryUs / kTimed);
    std::printf("box_pairs_per_step: %.1f\n", static_cast<double>(world.sum.boxPairs) / kTimed);
    std::printf("shape_tests_per_step: %.1f\n", static_cast<double>(world.sum.shapeTests) / kTimed);
    std::printf("sweep_tests_per_step: %.1f\n", static_cast<double>(world.sum.sweepTests) / kTimed);
    std::printf("events_per_step: %.1f\n", static_cast<double>(world.sum.events) / kTimed);
    std::printf("box2d_us_per_step: %.2f\n", mean(rawUs));
    std::printf("box2d_us_median: %.2f\n", rawMedian);
    std::printf("box2d_us_p99: %.2f\n", percentile(rawUs, 0.99));
    // Medians: the machine may be shared, and spikes from elsewhere land on one side or the other.
    std::printf("ratio: %.2f\n", oursMedian / rawMedian);
    std::printf("ratio_mean: %.2f\n", mean(world.samplesUs) / mean(rawUs));
    std::printf("allocs_per_step: %.3f\n", static_cast<double>(world.news) / kTimed);
    std::printf("mallocs_per_step: %.3f\n", static_cast<double>(world.mallocs) / kTimed);
    std::printf("box2d_mallocs_per_step: %.3f\n", static_cast<double>(rawMallocs) / kTimed);
    std::printf("frame_allocs_per_step: %.3f\n", static_cast<double>(frameNews) / kTimed);
    return 0;
}
