#pragma once
// Particle effects as data: a burst's look written as one definition with designated initialisers, and the
// builder that puts it on an object. The defaults are those of a new qm::ParticleBurst, so a definition names
// only what its effect changes.
#include <string>

#include "platform/math/vec2.h"
#include "platform/render/sprite.h"

namespace qm {
class Engine;
class GameObject;
class ParticleBurst;
}  // namespace qm

namespace kit {

struct BurstDef {
    int burstCount = 12;
    bool loop = false;
    float ratePerSec = 0.0f;
    float durationSec = 0.2f;
    float lifeMinSec = 0.4f, lifeMaxSec = 0.8f;
    float speedMin = 2.0f, speedMax = 5.0f;
    float angleDeg = 90.0f;
    float spreadDeg = 180.0f;
    float sizeMin = 0.2f, sizeMax = 0.4f;
    float endSizeFactor = 0.3f;
    float gravity = -6.0f;
    float drag = 1.5f;
    float spinMaxDegPerSec = 180.0f;
    float emitRadius = 0.0f;
    qm::Color startColor = qm::Color::white();
    qm::Color endColor{1, 1, 1, 0};
    int sortingLayer = 0;
    int sortingOrder = 100;
    bool destroyWhenDone = true;
    bool unscaledTime = false;
};

// Adds a burst of `sprite` particles with that look to `o`.
qm::ParticleBurst& burst(qm::GameObject& o, qm::SpriteRef sprite, const BurstDef& def);

// A template named `name` that carries only such a burst: an effect copied where it plays.
qm::GameObject& burstTemplate(qm::Engine& e, std::string name, qm::SpriteRef sprite, const BurstDef& def);

}  // namespace kit
