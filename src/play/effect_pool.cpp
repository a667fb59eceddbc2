/*
 * Replays particle effects from hidden copies grouped by template. play() finds the template's
 * entry and wakes its first inactive copy, or falls back on makeCopy(), which prewarm() also uses
 * ahead of time. EffectRecycler closes the loop by switching a copy off when its burst ends; being
 * inactive is what marks a copy as free.
 */
#include "play/effect_pool.h"

#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"

void EffectRecycler::update() {
    const auto* burst = getComponent<qm::ParticleBurst>();
    if (burst && burst->isDone()) gameObject().setActive(false);
}

qm::GameObject* EffectPool::play(qm::Engine& engine, const qm::GameObject* effect, qm::Vec2 worldPosition,
                                 float rotationDeg, qm::GameObject* parent) {
    if (!effect) return nullptr;
    if (!effect->getComponent<qm::ParticleBurst>()) {
        qm::GameObject* copy = engine.instantiate(effect, worldPosition, parent);
        if (copy) copy->transform().localRotationDeg = rotationDeg;
        return copy;
    }
    Entry* entry = &entryFor(effect);
    for (const auto& h : entry->copies) {
        qm::GameObject* copy = h.get();
        // A handle whose copy is gone reads as null and is passed over.
        if (!copy || copy->activeSelf()) continue;
        if (copy->parent() != parent) copy->setParent(parent);
        // The parent is settled before the world position, and activation comes last, so the copy
        // wakes already in place.
        copy->transform().setPosition(worldPosition);
        copy->transform().localRotationDeg = rotationDeg;
        copy->setActive(true);
        return copy;
    }
    return makeCopy(engine, *entry, effect, worldPosition, rotationDeg, parent);
}

// The reference holds only until another template is added, since push_back may move the entries.
EffectPool::Entry& EffectPool::entryFor(const qm::GameObject* effect) {
    for (Entry& e : entries_)
        if (e.effect.get() == effect) return e;
    entries_.push_back({qm::Handle<qm::GameObject>(effect), {}});
    entries_.back().copies.reserve(8);
    return entries_.back();
}

qm::GameObject* EffectPool::makeCopy(qm::Engine& engine, Entry& entry, const qm::GameObject* effect,
                                     qm::Vec2 worldPosition, float rotationDeg, qm::GameObject* parent) {
    qm::GameObject* copy = engine.instantiate(effect, worldPosition, parent);
    if (!copy) return nullptr;
    copy->transform().localRotationDeg = rotationDeg;
    if (auto* burst = copy->getComponent<qm::ParticleBurst>()) {
        // A burst that destroyed its object would leave nothing to replay.
        burst->destroyWhenDone = false;
        burst->reserveParticles();
    }
    copy->addComponent<EffectRecycler>();
    entry.copies.emplace_back(copy);
    ++made_;
    return copy;
}

void EffectPool::prewarm(qm::Engine& engine, const qm::GameObject* effect, size_t count,
                         qm::GameObject* parent) {
    if (!effect || !effect->getComponent<qm::ParticleBurst>()) return;
    Entry& entry = entryFor(effect);
    while (entry.copies.size() < count) {
        qm::GameObject* copy = makeCopy(engine, entry, effect, {}, 0.0f, parent);
        if (!copy) return;
        copy->setActive(false);
    }
}
