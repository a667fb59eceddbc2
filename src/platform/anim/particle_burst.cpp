/*
 * Simulates and draws short-lived particles held in one vector. Enabling resets the clocks and
 * empties the vector, the first update emits the burst without moving it, and later updates add
 * the timed emission, move the particles and drop those past their life. The object's transform is
 * read when particles are emitted, so those already flying do not follow it when it moves. World
 * and canvas share one drawing loop and differ only in how positions and sizes become output
 * pixels.
 */
#include "platform/anim/particle_burst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace qm {
namespace {
// Effects draw from their own generator, so how many particles fly never shifts the game's random sequence.
Random& effectRandom() {
    // The fixed seed makes effects repeat from run to run even if seedEffects() is never called.
    static Random r(0xEFFEC7);
    return r;
}
// Does not clamp t; colorOf() does that before calling.
Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleBurst::seedEffects(uint64_t seed) {
    effectRandom().seed(seed);
}

// Without the started_ test, an effect with durationSec 0 would count as done before its burst, as
// its particle list is still empty then.
bool ParticleBurst::isDone() const {
    return !loop && started_ && elapsedSec_ >= durationSec && particles_.empty();
}

void ParticleBurst::emit(int count) {
    if (count <= 0) return;
    Random& rng = effectRandom();
    const Transform& t = gameObject().transform();
    const Vec2 origin = t.position();
    // The absolute value keeps speeds, sizes and gravity the right way round on an object mirrored
    // with a negative x scale.
    const float k = std::fabs(t.lossyScale().x);
    const float baseDeg = angleDeg + t.rotationDeg();
    constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
    // Grows at least twofold, so repeated small emissions do not reallocate each time: a full
    // vector of 14 asked for one more reserves 28, not 15.
    if (particles_.capacity() < particles_.size() + static_cast<size_t>(count))
        particles_.reserve(
            std::max(particles_.size() + static_cast<size_t>(count), 2 * particles_.capacity()));
    for (int i = 0; i < count; ++i) {
        Particle p;
        const float a = (baseDeg + rng.range(-spreadDeg, spreadDeg)) * kDeg;
        const float speed = rng.range(speedMin, speedMax) * k;
        p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
        p.position = origin;
        if (emitRadius > 0) {
            const float ra = rng.range(0.0f, 2.0f * std::numbers::pi_v<float>);
            // The square root spreads the starts evenly over the disc's area: a random value of
            // 0.25 lands at half the radius, and the inner half holds a quarter of the area.
            const float rr = emitRadius * k * std::sqrt(rng.value());
            p.position += Vec2{std::cos(ra) * rr, std::sin(ra) * rr};
        }
        // The floor keeps the divisions by lifeSec in colorOf() and sizeOf() away from zero.
        p.lifeSec = std::max(0.01f, rng.range(lifeMinSec, lifeMaxSec));
        p.size = rng.range(sizeMin, sizeMax) * k;
        p.spinDegPerSec = rng.range(-spinMaxDegPerSec, spinMaxDegPerSec);
        p.rotationDeg = rng.range(0.0f, 360.0f);
        particles_.push_back(p);
    }
}

void ParticleBurst::simulate(float dtSec) {
    if (dtSec <= 0) return;
    elapsedSec_ += dtSec;
    if (loop || elapsedSec_ <= durationSec) {
        // The fraction is carried between frames: at 10 per second and 0.016 s steps the carry
        // reaches 1.12 on the seventh step, emits one particle and keeps 0.12.
        rateCarry_ += ratePerSec * dtSec;
        const int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        emit(n);
    }
    const float k = std::fabs(gameObject().transform().lossyScale().x);
    // Clamped at 0 because a long step would otherwise reverse the motion: drag 1.5 over 1 s would
    // give -0.5.
    const float keep = std::max(0.0f, 1.0f - drag * dtSec);
    for (Particle& p : particles_) {
        p.velocity *= keep;
        p.velocity.y += gravity * k * dtSec;
        p.position += p.velocity * dtSec;
        p.ageSec += dtSec;
        p.rotationDeg += p.spinDegPerSec * dtSec;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.ageSec >= p.lifeSec; });
}

Color ParticleBurst::colorOf(const Particle& p) const {
    return lerp(startColor, endColor, std::clamp(p.ageSec / p.lifeSec, 0.0f, 1.0f));
}

// A particle of size 0.4 with endSizeFactor 0.3 is 0.4 * 0.65 = 0.26 at half its life.
float ParticleBurst::sizeOf(const Particle& p) const {
    const float t = std::clamp(p.ageSec / p.lifeSec, 0.0f, 1.0f);
    return p.size * (1.0f + (endSizeFactor - 1.0f) * t);
}

void ParticleBurst::onDisable() {
    leaveWorld();
}

// A burst of 12 with 5 per second living up to 0.5 s gives 12 + 3 + 2 = 17. This only sizes the
// reservation; emit() still grows the vector if more are needed.
size_t ParticleBurst::mostAlive() const {
    const float rateSec = std::max(lifeMinSec, lifeMaxSec);
    const float fromRate = std::max(0.0f, ratePerSec) * rateSec;
    return static_cast<size_t>(std::max(0, burstCount)) + static_cast<size_t>(std::ceil(fromRate)) + 2;
}

void ParticleBurst::reserveParticles() {
    if (particles_.capacity() < mostAlive()) particles_.reserve(mostAlive());
}

void ParticleBurst::onEnable() {
    enlistInWorld();
    // clear() keeps the capacity, so showing the effect again reuses the same memory.
    particles_.clear();
    reserveParticles();
    elapsedSec_ = 0;
    rateCarry_ = 0;
    started_ = false;
}

void ParticleBurst::update() {
    if (!started_) {
        // Emitting at the first update (not when made) lets the maker place the copy first.
        started_ = true;
        emit(burstCount);
        return;
    }
    const Time& t = engine().time();
    simulate(unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
    if (destroyWhenDone && isDone()) engine().destroy(&gameObject());
}

bool ParticleBurst::visibleInWorld(const Camera&) const {
    return !particles_.empty();
}

void ParticleBurst::drawInWorld(Renderer& renderer, const Camera& camera) const {
    draw(renderer, &camera, 1.0f);
}

void ParticleBurst::drawInCanvas(Renderer& renderer, float groupAlpha) const {
    draw(renderer, nullptr, groupAlpha);
}

void ParticleBurst::draw(Renderer& renderer, const Camera* camera, float groupAlpha) const {
    SDL_Texture* tex = nullptr;
    if (sprite && sprite->image) tex = renderer.textures().base(sprite->image);
    if (!tex) tex = renderer.dotTexture();
    if (!tex) return;
    const Letterbox& viewport = renderer.viewport();
    const bool inCanvas = camera == nullptr;
    const float unitPx = inCanvas ? viewport.scale : viewport.scale * camera->canvasPerWorld();
    for (const Particle& p : particles_) {
        Color c = colorOf(p);
        c.a *= groupAlpha;
        // Particles too faint or too small to matter are skipped, and so are not counted in the
        // stats.
        if (c.a <= 0.004f) continue;
        const float sizePx = sizeOf(p) * unitPx;
        if (sizePx < 0.5f) continue;
        const Vec2 at = viewport.canvasToOutput(inCanvas ? p.position : camera->worldToCanvas(p.position));
        const SDL_FRect dst{at.x - sizePx * 0.5f, at.y - sizePx * 0.5f, sizePx, sizePx};
        // The tint is set on the texture rather than passed to the copy, so it must be set before
        // each copy.
        Renderer::modulate(tex, c);
        renderer.copy(tex, nullptr, dst);
        ++renderer.stats().particles;
    }
}

}  // namespace qm
