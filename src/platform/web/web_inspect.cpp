// The browser build's window onto the running scene, for the page's own checks (scripts/web-check.py):
// where the live buttons and bodies (tiles, spiders) are, so that a test in a real browser can tap them by
// touch like a player looking at the screen. Read-only, and only in the browser build.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace {

void appendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
}

}  // namespace

// Whether a tap at the object's point would reach it (nothing drawn over it takes the tap first).
bool reaches(qm::Engine& engine, const qm::GameObject& o, qm::Vec2 point) {
    for (const qm::GameObject* hit = engine.hitTest(point); hit; hit = hit->parent())
        if (hit == &o) return true;
    return false;
}

// A JSON list of the live buttons and bodies of the scene: [{"kind": "button"|"body", "name": "...",
// "x": X, "y": Y, "id": N, "ready": true|false}], X and Y in interface canvas units (1920 x 1080 from the
// lower left); "ready": a tap there reaches it. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_web_objects() {
    static std::string out;
    out = "[";
    qm::Engine* engine = qm::Engine::current();
    qm::Camera* camera = qm::Camera::main();
    if (engine) {
        bool first = true;
        engine->forEachLiveObject([&](qm::GameObject& o) {
            const bool body = o.getComponent<qm::RigidBody>() != nullptr;
            const qm::Button* button = o.getComponent<qm::Button>();
            const qm::RectTransform* rect = o.getComponent<qm::RectTransform>();
            if (!(body && camera) && !(button && rect)) return;
            qm::Vec2 at;
            if (body && camera) {
                at = camera->worldToCanvas(o.transform().position());
            } else {
                qm::Vec2 corners[4];
                rect->worldCorners(corners);
                at = (corners[0] + corners[2]) * 0.5f;
            }
            char numbers[128];
            std::snprintf(numbers, sizeof numbers, "\"x\":%.1f,\"y\":%.1f,\"id\":%llu,\"ready\":%s", at.x,
                          at.y, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&o)),
                          (button && !button->interactable()) || !reaches(*engine, o, at) ? "false" : "true");
            out += first ? "{\"kind\":\"" : ",{\"kind\":\"";
            out += body ? "body" : "button";
            out += "\",\"name\":\"";
            appendEscaped(out, o.name);
            out += "\",";
            out += numbers;
            out += '}';
            first = false;
        });
    }
    out += ']';
    return out.c_str();
}
#endif
