/*
 * Judges buttons by running a row of tests that stops at the first one failed, so the resulting
 * sight names the first obstacle met. Two of the tests complement each other: the engine's hit
 * test tells where a tap would go, and a walk over the canvases in drawing order tells what the
 * eye would see there. Searches by name run the same judgement on each candidate and keep the
 * best.
 */
#include "bot/screen_buttons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace bot {
namespace {

// A picture at least this opaque hides what is drawn under it.
constexpr float kOpaqueAlpha = 0.9f;
// Something of a button at least this opaque can be made out.
constexpr float kSeenAlpha = 0.5f;

// Looks at the object's own flag only; hidden ancestors are the caller's concern.
bool shownNode(const qm::GameObject& o) {
    return o.activeSelf() && !o.isPendingDestroy();
}

// An object counts as inside itself.
bool inside(const qm::GameObject& o, const qm::GameObject& root) {
    for (const qm::GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Visits `o` and its shown descendants in drawing order (a parent before its children, siblings in order).
void visitDrawn(qm::GameObject& o, const std::function<void(qm::GameObject&)>& fn) {
    // Returning here leaves out the whole subtree, as children of a hidden object are not drawn
    // either.
    if (!shownNode(o)) return;
    fn(o);
    for (size_t i = 0; i < o.childCount(); ++i) visitDrawn(*o.child(i), fn);
}

// The highest displayed alpha among the button's own graphics and its descendants'.
float seenAlpha(const qm::GameObject& o) {
    // A button without any active graphic stays at 0 and so counts as faded. A clear background
    // with a label at 0.8 gives 0.8.
    float best = 0.0f;
    std::vector<qm::UiGraphic*> graphics;
    o.getComponentsInChildren(graphics);
    for (const qm::UiGraphic* g : graphics)
        if (g->isActiveAndEnabled()) best = std::max(best, g->displayedColor().a);
    return best;
}

// True when an opaque picture outside the button is drawn after it over `p`.
bool drawnOver(const qm::GameObject& button, qm::Vec2 p) {
    const qm::CanvasLayer* own = qm::CanvasLayer::of(button);
    bool after = false;  // the walk has gone past the button's own subtree
    bool covered = false;
    for (qm::CanvasLayer* layer : qm::CanvasLayer::enabledLayers()) {
        qm::GameObject& root = layer->gameObject();
        if (root.parent()) continue;  // drawn as part of the tree it sits in
        // Layers listed before the button's own are taken to lie beneath it. Once the button has
        // been passed, every later layer is searched in full.
        if (!after && layer != own) continue;
        visitDrawn(root, [&](qm::GameObject& o) {
            if (covered) return;
            // Whatever is visited before the button, its ancestors and earlier siblings included,
            // is drawn beneath it and cannot hide it.
            if (!after) {
                if (&o == &button) after = true;  // its own subtree is skipped below
                return;
            }
            // The button's own label and icons are drawn after it, and would otherwise count as
            // covering it.
            if (inside(o, button)) return;
            const auto* image = o.getComponent<qm::UiImage>();
            const auto* rt = o.getComponent<qm::RectTransform>();
            if (!image || !rt || !image->isActiveAndEnabled()) return;
            if (image->displayedColor().a >= kOpaqueAlpha && rt->containsCanvasPoint(p)) covered = true;
        });
        if (covered) return true;
    }
    return false;
}

}  // namespace

const char* sightName(Sight sight) {
    switch (sight) {
        case Sight::Missing:
            return "missing";
        case Sight::OffScreen:
            return "off the screen";
        case Sight::Faded:
            return "faded";
        case Sight::Covered:
            return "covered";
        case Sight::Disabled:
            return "not interactable";
        case Sight::Ready:
            return "ready";
    }
    return "?";
}

bool ButtonSight::sameAs(const ButtonSight& other) const {
    if (!button || button.get() != other.button.get()) return false;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(corners[i].x - other.corners[i].x) > 0.5f ||
            std::fabs(corners[i].y - other.corners[i].y) > 0.5f)
            return false;
    return true;
}

// Fields are filled as the tests proceed: a button that is not shown comes back as Missing with
// its handle set, but with point and corners still zero.
ButtonSight ScreenButtons::lookAt(qm::Button& button) const {
    ButtonSight s;
    s.button = qm::Handle<qm::Button>(&button);
    qm::GameObject& o = button.gameObject();
    const auto* rt = o.getComponent<qm::RectTransform>();
    if (!o.activeInHierarchy() || !button.enabled() || !rt) return s;
    rt->worldCorners(s.corners);
    // Corners 0 and 2 are opposite, so their mean is the middle: (100, 200) and (300, 260) give
    // (200, 230).
    s.point = (s.corners[0] + s.corners[2]) * 0.5f;
    if (s.point.x < 0.0f || s.point.x > qm::kCanvasWidth || s.point.y < 0.0f ||
        s.point.y > qm::kCanvasHeight) {
        s.sight = Sight::OffScreen;
        return s;
    }
    if (seenAlpha(o) < kSeenAlpha) {
        s.sight = Sight::Faded;
        return s;
    }
    qm::GameObject* hit = engine_.hitTest(s.point);
    bool reaches = false;
    // The hit may be a label deep within the button, hence the climb through its parents. The
    // match is tested before the search for another button, since the button itself would end the
    // climb. With nothing hit, the loop does not run and the button counts as covered.
    for (qm::GameObject* h = hit; h; h = h->parent()) {
        if (h == &o) {
            reaches = true;
            break;
        }
        if (h->getComponent<qm::Button>()) break;  // another button takes the tap first
    }
    if (!reaches || drawnOver(o, s.point)) {
        s.sight = Sight::Covered;
        return s;
    }
    s.sight = button.isInteractable() ? Sight::Ready : Sight::Disabled;
    return s;
}

ButtonSight ScreenButtons::look(std::string_view name, const qm::GameObject* within) const {
    ButtonSight best;
    auto consider = [&](qm::GameObject& o) {
        // The walk cannot be stopped early, so once a ready button is found the remaining objects
        // are passed over.
        if (best.ready() || o.name != name) return;
        auto* button = o.getComponent<qm::Button>();
        if (!button) return;
        ButtonSight s = lookAt(*button);
        // Relies on the order of the Sight values: Covered replaces Faded, while an equal sight
        // keeps the earlier button. The first candidate is taken even when Missing, so that its
        // handle is returned.
        if (!best.button || static_cast<int>(s.sight) > static_cast<int>(best.sight)) best = s;
    };
    if (within) {
        // The walk checks flags only from `within` downwards, so a hidden ancestor has to be ruled
        // out first.
        if (within->activeInHierarchy()) visitDrawn(const_cast<qm::GameObject&>(*within), consider);
    } else {
        engine_.forEachLiveObject(consider);
    }
    return best;
}

// Matches by name alone, with no need for a button and no test of fading or covering.
qm::GameObject* ScreenButtons::shown(std::string_view name, const qm::GameObject* within) const {
    qm::GameObject* found = nullptr;
    auto consider = [&](qm::GameObject& o) {
        if (!found && o.name == name) found = &o;
    };
    if (within) {
        if (within->activeInHierarchy()) visitDrawn(const_cast<qm::GameObject&>(*within), consider);
    } else {
        engine_.forEachLiveObject(consider);
    }
    return found;
}

}  // namespace bot
