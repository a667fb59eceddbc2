/*
 * Turns a burst definition into a live particle component, either on an object the caller already
 * has or on a new template. The template builder goes through the same copying step, so both give
 * the same look.
 */
#include "content/kit/burst.h"

#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/object/game_object.h"

namespace kit {

// The definition is copied field by field and not kept. A field added to BurstDef has no effect
// until it is copied here too.
qm::ParticleBurst& burst(qm::GameObject& o, qm::SpriteRef sprite, const BurstDef& def) {
    auto& b = o.addComponent<qm::ParticleBurst>();
    b.sprite = std::move(sprite);
    b.burstCount = def.burstCount;
    b.loop = def.loop;
    b.ratePerSec = def.ratePerSec;
    b.durationSec = def.durationSec;
    b.lifeMinSec = def.lifeMinSec;
    b.lifeMaxSec = def.lifeMaxSec;
    b.speedMin = def.speedMin;
    b.speedMax = def.speedMax;
    b.angleDeg = def.angleDeg;
    b.spreadDeg = def.spreadDeg;
    b.sizeMin = def.sizeMin;
    b.sizeMax = def.sizeMax;
    b.endSizeFactor = def.endSizeFactor;
    b.gravity = def.gravity;
    b.drag = def.drag;
    b.spinMaxDegPerSec = def.spinMaxDegPerSec;
    b.emitRadius = def.emitRadius;
    b.startColor = def.startColor;
    b.endColor = def.endColor;
    b.sortingLayer = def.sortingLayer;
    b.sortingOrder = def.sortingOrder;
    b.destroyWhenDone = def.destroyWhenDone;
    b.unscaledTime = def.unscaledTime;
    return b;
}

// The name and sprite are taken by value and moved on; the returned template belongs to the
// engine's object system, not to the caller.
qm::GameObject& burstTemplate(qm::Engine& e, std::string name, qm::SpriteRef sprite, const BurstDef& def) {
    qm::GameObject& o = e.createTemplate(std::move(name));
    burst(o, std::move(sprite), def);
    return o;
}

}  // namespace kit
