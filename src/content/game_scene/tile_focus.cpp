/*
 * Turns world objects into canvas squares that the focus ring can land on, and lists the power-up
 * buttons. Both methods append to the caller's list without clearing it, and add nothing when the
 * camera or the bar is missing. Tiles come first, then the spiders, which are found through the
 * scene parts of this engine.
 */
#include "content/game_scene/tile_focus.h"

#include <cmath>

#include "content/game_scene/game_scene.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "play/game_board.h"
#include "play/spider.h"
#include "play/spiders_controller.h"
#include "play/tile_controller.h"
#include "powerups/power_ups_controller.h"

namespace gamescene {
namespace {

// A square of one world unit (a tile's size) at the object's scale, where the camera shows it.
bool targetOf(qm::GameObject& object, const qm::Camera& camera, qm::FocusTarget& out) {
    // The absolute value keeps a mirrored object's side positive: a scale of -0.5 at 100 canvas
    // units per world unit gives 50.
    const float side = std::fabs(object.transform().lossyScale().x) * camera.canvasPerWorld();
    const qm::Vec2 centre = camera.worldToCanvas(object.transform().position());
    // The rectangle starts at its corner: centre (300, 200) with side 50 gives (275, 175).
    out = {qm::Handle<qm::GameObject>(&object), {centre.x - side / 2, centre.y - side / 2, side, side}};
    // An object scaled to zero has no area to focus, so callers drop it.
    return side > 0.0f;
}

}  // namespace

void TileFocus::collectTargets(std::vector<qm::FocusTarget>& out) {
    const qm::Camera* camera = qm::Camera::main();
    if (!camera) return;
    qm::FocusTarget t;
    for (const auto& h : GameBoard::tilesInBoard) {
        qm::GameObject* tile = h.get();
        if (!tile || !tile->activeInHierarchy()) continue;
        const auto* tc = tile->getComponent<TileController>();
        if (!tc || tc->falling) continue;
        if (targetOf(*tile, *camera, t)) out.push_back(t);
    }
    const GameSceneParts parts = findParts(engine());
    if (SpidersController* spiders = parts.spiders.get())
        for (Spider* s : {spiders->spider1.get(), spiders->spider2.get()})
            if (s && s->gameObject().activeInHierarchy() && !s->dead && targetOf(s->gameObject(), *camera, t))
                out.push_back(t);
}

void TileFocus::powerUpButtons(std::vector<qm::Button*>& out) {
    const PowerUpsController* pu = engine().findObjectOfType<PowerUpsController>();
    const qm::GameObject* bar = pu ? pu->powerUpContainer.get() : nullptr;
    if (!bar) return;
    // Child 0 is passed over. Hidden slots are skipped, so a button's place in the list can differ
    // from its child index.
    for (size_t i = 1; i < bar->childCount(); ++i) {
        qm::GameObject* slot = bar->child(i);
        if (!slot || !slot->activeInHierarchy()) continue;
        if (qm::Button* b = slot->getComponent<qm::Button>()) out.push_back(b);
    }
}

}  // namespace gamescene
