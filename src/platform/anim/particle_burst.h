#pragma once
// ParticleBurst: a small particle effect. When its object is shown it emits `burstCount` particles at once
// (and `ratePerSec` more every second while `loop` is on), each flying from the object's position with a
// random speed and direction, slowed by drag, pulled by gravity, shrinking or growing and fading from
// startColor to endColor over its life. Drawn as sprites (tinted), in the world above the sprites of lower
// sorting (and of the same: effects come after sprites at equal layer and order), or by its canvas.
//
// Units are those of the space the effect lives in: world units in the world, canvas units under a UiCanvas.
// The emission direction (`angleDeg`, counter-clockwise from +x, spread ± `spreadDeg`) turns with the object.
//
// A copy made from a template removes itself when it has played (destroyWhenDone, on by default): after the
// burst, once the last particle has died. Particles live on game time unless unscaledTime.
#include <cstdint>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace qm {

struct Particle {
    Vec2 position;  // in the effect's space (world or canvas), not relative to the emitter
    Vec2 velocity;
    float ageSec = 0;
    float lifeSec = 1;
    float size = 1;  // start size
    float spinDegPerSec = 0;
    float rotationDeg = 0;
};

class ParticleBurst : public Behaviour<ParticleBurst, Drawable> {
  public:
    SpriteRef sprite;  // null: a soft dot
    int burstCount = 12;
    bool loop = false;
    float ratePerSec = 0;
    float durationSec = 0.2f;  // how long a non-looping effect emits its rate (the burst is at time 0)
    float lifeMinSec = 0.4f, lifeMaxSec = 0.8f;
    float speedMin = 2.0f, speedMax = 5.0f;
    float angleDeg = 90.0f;
    float spreadDeg = 180.0f;  // 180: every direction
    float sizeMin = 0.2f, sizeMax = 0.4f;
    float endSizeFactor = 0.3f;
    float gravity = -6.0f;  // units / s², along y
    float drag = 1.5f;      // fraction of speed lost per second
    float spinMaxDegPerSec = 180.0f;
    float emitRadius = 0.0f;  // particles start anywhere within this distance
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    int sortingLayer = 0;
    int sortingOrder = 100;
    bool destroyWhenDone = true;
    bool unscaledTime = false;

    // The most particles alive at once: the burst and a life's worth of the rate.
    size_t mostAlive() const;
    // Makes room for mostAlive() particles (done each time the effect is shown, and by pools when they make
    // a copy at level start), so that playing it again allocates nothing.
    void reserveParticles();

    const std::vector<Particle>& particles() const { return particles_; }
    // True once a non-looping effect has emitted everything and its last particle has died.
    bool isDone() const;
    // Emits `count` particles now.
    void emit(int count);
    // Moves the particles on (the frame update does this).
    void simulate(float dtSec);
    // Colour and size of a particle now.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    bool visibleInWorld(const Camera& camera) const override;
    WorldSortKey worldSortKey() const override { return {sortingLayer, sortingOrder, 1}; }
    void drawInWorld(Renderer& renderer, const Camera& camera) const override;
    void drawInCanvas(Renderer& renderer, float groupAlpha) const override;

    // Effects take their randomness from a generator of their own (seeded here for repeatable pictures), so
    // effects never change the game's random sequence.
    static void seedEffects(uint64_t seed);

  private:
    // `camera` null: in canvas units.
    void draw(Renderer& renderer, const Camera* camera, float groupAlpha) const;

    std::vector<Particle> particles_;
    float elapsedSec_ = 0;
    float rateCarry_ = 0;
    bool started_ = false;
};

}  // namespace qm
