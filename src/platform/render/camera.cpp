#include "platform/render/camera.h"

#include <algorithm>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/sprite_renderer.h"

namespace qm {
namespace {
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    auto& cams = enabledCameras();
    return cams.empty() ? nullptr : cams.front();
}

void Camera::onEnable() {
    enabledCameras().push_back(this);
    engine().addHitTester(this);
}

void Camera::onDisable() {
    std::erase(enabledCameras(), this);
    engine().removeHitTester(this);
}

GameObject* Camera::hitTest(Vec2 canvasPoint) {
    // Only the camera on screen answers, once.
    if (main() != this) return nullptr;
    const Vec2 worldPoint = canvasToWorld(canvasPoint);
    // The topmost collider of this engine's physics world first (its object; the engine walks up from it to
    // the nearest pointer handler), then the topmost sprite that takes pointer events.
    if (PhysicsWorld* physics = PhysicsWorld::current(); physics && &physics->engine() == &engine())
        if (Collider* hit = physics->colliderAt(worldPoint, spriteDrawOrder())) return &hit->gameObject();
    return spriteHitTest(worldPoint);
}

Vec2 Camera::canvasToWorld(Vec2 canvas) const {
    const Vec2 centre = gameObject().transform().position();
    const float k = 1.0f / canvasPerWorld();
    return {centre.x + (canvas.x - kCanvasWidth * 0.5f) * k,
            centre.y + (canvas.y - kCanvasHeight * 0.5f) * k};
}

Vec2 Camera::worldToCanvas(Vec2 world) const {
    const Vec2 centre = gameObject().transform().position();
    const float k = canvasPerWorld();
    return {(world.x - centre.x) * k + kCanvasWidth * 0.5f, (world.y - centre.y) * k + kCanvasHeight * 0.5f};
}

}  // namespace qm
