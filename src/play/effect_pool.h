#pragma once
// Copies of particle effect templates, kept and played again instead of being made and removed at every tap.
// A copy shows where it is asked for, plays its burst, and hides itself once the burst is over; the next play
// of the same template takes a hidden copy when there is one. The pool's copies only ever grow to the number
// of bursts of a template that are on screen together, so a level's taps make no objects once it has warmed
// up. Templates that carry no particle burst are copied as they are, the copy taking care of itself.
#include <vector>

#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
class ParticleBurst;
}  // namespace qm

// Hides a pooled effect copy once its burst has played.
class EffectRecycler : public qm::Behaviour<EffectRecycler> {
  public:
    void update() override;
};

class EffectPool {
  public:
    // A copy of `effect` at `worldPosition`, turned `rotationDeg`, under `parent` (null: a root of the active
    // scene). Null when the template is gone.
    qm::GameObject* play(qm::Engine& engine, const qm::GameObject* effect, qm::Vec2 worldPosition,
                         float rotationDeg, qm::GameObject* parent = nullptr);

    // Makes hidden copies of `effect` until it has `count`, so that the bursts of a level's first seconds
    // make no objects either (level start is the time to pay for them). `parent`: where they will play.
    void prewarm(qm::Engine& engine, const qm::GameObject* effect, size_t count,
                 qm::GameObject* parent = nullptr);

    // Copies made so far (for tests and benchmarks).
    size_t copiesMade() const { return made_; }

  private:
    struct Entry {
        qm::Handle<qm::GameObject> effect;
        std::vector<qm::Handle<qm::GameObject>> copies;
    };
    Entry& entryFor(const qm::GameObject* effect);
    qm::GameObject* makeCopy(qm::Engine& engine, Entry& entry, const qm::GameObject* effect,
                             qm::Vec2 worldPosition, float rotationDeg, qm::GameObject* parent);

    std::vector<Entry> entries_;
    size_t made_ = 0;
};
