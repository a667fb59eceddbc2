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
    Entry* entry = nullptr;
    for (Entry& e : entries_)
        if (e.effect.get() == effect) entry = &e;
    if (!entry) {
        entries_.push_back({qm::Handle<qm::GameObject>(effect), {}});
        entry = &entries_.back();
        entry->copies.reserve(8);
    }
    for (const auto& h : entry->copies) {
        qm::GameObject* copy = h.get();
        if (!copy || copy->activeSelf()) continue;
        if (copy->parent() != parent) copy->setParent(parent);
        copy->transform().setPosition(worldPosition);
        copy->transform().localRotationDeg = rotationDeg;
        copy->setActive(true);
        return copy;
    }
    qm::GameObject* copy = engine.instantiate(effect, worldPosition, parent);
    if (!copy) return nullptr;
    copy->transform().localRotationDeg = rotationDeg;
    if (auto* burst = copy->getComponent<qm::ParticleBurst>()) burst->destroyWhenDone = false;
    copy->addComponent<EffectRecycler>();
    entry->copies.emplace_back(copy);
    ++made_;
    return copy;
}
