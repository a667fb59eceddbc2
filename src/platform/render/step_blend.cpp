#include "platform/render/step_blend.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/object/game_object.h"
#include "platform/render/drawable.h"

namespace qm {
namespace {

StepBlend::Place placeOf(const Transform& t) {
    return {t.localPosition, t.localRotationDeg, t.localScale};
}

// Changes too small to see (the float noise of a layout laid out again under a parent that moved): such an
// object shows where the last step left it, and frames between steps stay the same, so they cost nothing.
bool movedVisibly(const StepBlend::Place& a, const StepBlend::Place& b) {
    constexpr float kPosition = 1e-3f;  // world units or canvas units: well under a pixel either way
    constexpr float kScale = 1e-4f;
    constexpr float kRotationDeg = 1e-3f;
    return std::fabs(a.position.x - b.position.x) > kPosition || std::fabs(a.position.y - b.position.y) > kPosition ||
           std::fabs(a.scale.x - b.scale.x) > kScale || std::fabs(a.scale.y - b.scale.y) > kScale ||
           std::fabs(a.rotationDeg - b.rotationDeg) > kRotationDeg;
}

void put(Transform& t, const StepBlend::Place& p) {
    t.localPosition = p.position;
    t.localRotationDeg = p.rotationDeg;
    t.localScale = p.scale;
}

void visit(GameObject& o, StepBlend& blend, void (StepBlend::*fn)(GameObject&)) {
    if (!o.activeSelf() || o.isPendingDestroy()) return;
    (blend.*fn)(o);
    for (const auto& child : o.children()) visit(*child, blend, fn);
}

GameObject* objectOf(ObjectId id) {
    return static_cast<GameObject*>(ObjectRegistry::instance().resolve(id));
}

}  // namespace

StepBlend::Place StepBlend::between(const Place& from, const Place& to, float alpha) {
    const auto mix = [alpha](Vec2 a, Vec2 b) { return a + (b - a) * alpha; };
    const float turn = std::remainder(to.rotationDeg - from.rotationDeg, 360.0f);
    return {mix(from.position, to.position), to.rotationDeg - turn * (1.0f - alpha), mix(from.scale, to.scale)};
}

void StepBlend::clear() {
    records_.clear();
    moving_.clear();
    applied_ = false;
}

void StepBlend::captureStep(Engine& engine) {
    restore();
    ++step_;
    moving_.clear();
    // Widgets' Transforms are where their canvas lays them out: laid out now, as the frame will be.
    for (CanvasLayer* layer : CanvasLayer::enabledLayers()) layer->prepareLayer();
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (size_t i = 0; i < scene->roots().size(); ++i) visit(*scene->roots()[i], *this, &StepBlend::record);
}

void StepBlend::record(GameObject& o) {
    const ObjectId id = o.id();
    if (id.index >= records_.size()) records_.resize(id.index + 1 + id.index / 2);
    Record& r = records_[id.index];
    const Transform& t = o.transform();
    const Place now = placeOf(t);
    const bool seenJustBefore = r.generation == id.generation && r.step + 1 == step_ && r.jumps == t.jumps();
    if (seenJustBefore && movedVisibly(r.place, now)) moving_.push_back({id, r.place, now});
    r.generation = id.generation;
    r.jumps = t.jumps();
    r.step = step_;
    r.place = now;
}

void StepBlend::apply(float alpha) {
    restore();
    if (alpha >= 1.0f) return;
    if (alpha < 0.0f) alpha = 0.0f;
    for (Moving& m : moving_) {
        GameObject* o = objectOf(m.id);
        // Moved again since the step (by something outside play): it shows where it is.
        m.blended = o && placeOf(o->transform()) == m.to;
        if (m.blended) put(o->transform(), between(m.from, m.to, alpha));
    }
    applied_ = true;
}

void StepBlend::restore() {
    if (!applied_) return;
    applied_ = false;
    for (Moving& m : moving_) {
        if (!m.blended) continue;
        m.blended = false;
        if (GameObject* o = objectOf(m.id)) put(o->transform(), m.to);
    }
}

}  // namespace qm
