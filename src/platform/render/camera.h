#pragma once
// The orthographic world camera. It shows `orthographicSize` world units above and below its centre; the
// interface canvas (1920 × 1080 units, origin bottom-left) covers the same view, so canvas points and world
// points convert one to the other here and nowhere else.
#include "platform/engine/input_event.h"
#include "platform/math/vec2.h"
#include "platform/object/component.h"

namespace qm {

constexpr float kCanvasWidth = 1920.0f;
constexpr float kCanvasHeight = 1080.0f;

// The camera is also the pointer hit tester of the world: a press that no interface widget takes goes to the
// topmost physics collider under it (PhysicsWorld::colliderAt), else to the topmost sprite under it whose
// object takes pointer events.
class Camera : public Behaviour<Camera>, public PointerHitTester {
  public:
    float orthographicSize = 5.0f;
    Color background{0.1f, 0.12f, 0.18f, 1.0f};

    // The camera shown on screen: the first enabled one made, or null.
    static Camera* main();

    float viewHeight() const { return orthographicSize * 2.0f; }
    float viewWidth() const { return viewHeight() * kCanvasWidth / kCanvasHeight; }
    Vec2 canvasToWorld(Vec2 canvas) const;
    Vec2 worldToCanvas(Vec2 world) const;
    // Canvas units per world unit.
    float canvasPerWorld() const { return kCanvasHeight / viewHeight(); }

    void onEnable() override;
    void onDisable() override;

    // Below every interface canvas.
    static constexpr int kSpriteHitPriority = -100;
    int hitPriority() const override { return kSpriteHitPriority; }
    GameObject* hitTest(Vec2 canvasPoint) override;
};

}  // namespace qm
