/*
 * Builds one template object per tile kind under a shared holder and gives the rest of the program
 * a lookup over them. The crack effect is made first, because the ice template keeps a handle to
 * it; each kind then gets its body, controller and two sensors in a fixed order. Sizes, filter
 * bits and speeds come from the board layout constants, so the tiles match the zones that use the
 * same numbers. The finished set can be wrapped as two callbacks, one that finds a template and
 * one that reads its base speed.
 */
#include "content/board/tile_templates.h"

#include "content/board/board_layout.h"
#include "content/kit/burst.h"
#include "content/sprites/sprite_library.h"
#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "play/tap_chain.h"
#include "play/tile_base_controller.h"
#include "play/tile_controller.h"

namespace board {
namespace {

// A tile's sensor: a thin trigger across the tile between two heights, tagged with its name.
struct SensorDef {
    // Used both as the child's object name and as its tag.
    const char* name;
    // Heights in tile units measured from the tile's centre, so the solid body spans -0.5 to 0.5.
    float bottom, top;
    uint16_t category, mask;
};
constexpr SensorDef kBaseSensor{.name = "BaseCheck",
                                .bottom = kBaseSensorBottom,
                                .top = kBaseSensorTop,
                                .category = kCatBaseSensor,
                                .mask = kMaskBaseSensor};
constexpr SensorDef kTopSensor{.name = "TopCheck",
                               .bottom = kTopSensorBottom,
                               .top = kTopSensorTop,
                               .category = kCatTopSensor,
                               .mask = kMaskTopSensor};

qm::BoxCollider& sensor(qm::Engine& engine, qm::GameObject& tile, const SensorDef& def) {
    qm::GameObject& o = engine.createObject(def.name, &tile);
    o.tag = def.name;
    // The box is centred on its object, so the child sits midway between the two heights: the base
    // sensor is at (-0.52 - 0.40) / 2 = -0.46 with a height of 0.12.
    o.transform().localPosition = {0.0f, (def.bottom + def.top) * 0.5f};
    auto& box = o.addComponent<qm::BoxCollider>();
    box.size = {kSensorWidth, def.top - def.bottom};
    box.isTrigger = true;
    box.categoryBits = def.category;
    box.maskBits = def.mask;
    return box;
}

// Shards flying off a tile of ice when it cracks.
constexpr kit::BurstDef kIceCrack{.burstCount = 10,
                                  .lifeMinSec = 0.35f,
                                  .lifeMaxSec = 0.6f,
                                  .speedMin = 1.2f,
                                  .speedMax = 3.0f,
                                  .sizeMin = 0.12f,
                                  .sizeMax = 0.26f,
                                  .endSizeFactor = 0.5f,
                                  .gravity = -7.0f,
                                  .drag = 2.0f,
                                  .spinMaxDegPerSec = 360.0f,
                                  .emitRadius = 0.25f,
                                  .startColor = {0.86f, 0.95f, 1.0f, 1.0f},
                                  .endColor = {0.7f, 0.88f, 1.0f, 0.0f},
                                  .sortingLayer = kEffectLayer};

qm::GameObject& makeIceCrackEffect(qm::Engine& engine) {
    return kit::burstTemplate(engine, "IceCrack", qm::gameSprite("ParticleShard"), kIceCrack);
}

// Only the crack effect of `made` is read here, so it must be set before the ice tile is built;
// the list of kinds may still be incomplete.
qm::GameObject& makeTile(qm::Engine& engine, qm::GameObject& holder, const std::string& kind,
                         const TileTemplates& made) {
    const bool ice = kind == "Ice";
    qm::GameObject& tile = engine.createObject(kind, &holder);
    tile.tag = "Untagged";
    // The holder's scale of 1/296 cancels this one, which makes the tile one world unit wide.
    // Everything below the tile, colliders and sensor offsets included, is therefore measured in
    // tile widths.
    tile.transform().localScale = {kTileLocal, kTileLocal};

    // The body and its shapes come before the tile's own components, so that when a tile is switched off the
    // triggers it leaves hear of it while the tile still counts as listed on the board.
    auto& sprite = tile.addComponent<qm::SpriteRenderer>();
    sprite.sprite = qm::gameSprite(kind);
    sprite.sortingLayer = kTileLayer;
    auto& body = tile.addComponent<qm::RigidBody>();
    body.setBodyType(qm::BodyType::Kinematic);
    body.fixedRotation = true;
    // Gravity does not move a kinematic body; the scale matters once the tile is switched to
    // dynamic for a fall.
    body.setGravityScale(kTileGravityScale);
    body.friction = 0.0f;
    body.restitution = 0.0f;
    // A falling tile may reach a tile that has just landed and is still dynamic for a step: swept against
    // dynamic bodies too, it stops on top of it instead of sinking into it.
    body.continuous = true;
    auto& box = tile.addComponent<qm::BoxCollider>();
    box.size = {kTileBodyWidth, kTileBodyHeight};
    box.categoryBits = kCatTileBody;
    box.maskBits = kMaskTileBody;
    auto& controller = tile.addComponent<TileController>();
    controller.speedFactor = kTileBaseSpeed;
    controller.kind = tapchain::kindNamed(kind);

    sensor(engine, tile, kBaseSensor);
    // child(0) is the base sensor only because it is the first child created. Creating the top
    // sensor earlier would put this controller on the wrong trigger.
    auto& base = tile.child(0)->addComponent<TileBaseController>();
    if (ice) {
        base.iceTile = true;
        base.normalIceSprite = qm::gameSprite("Ice");
        base.brokenIceSprite = qm::gameSprite("IceCracked");
        base.efectoBrokenIce = made.iceCrackEffect;
    }
    sensor(engine, tile, kTopSensor);
    return tile;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order is also the order of `byKind`.
const std::vector<std::string>& tileKinds() {
    static const std::vector<std::string> kinds(tapchain::kKindWords.begin(), tapchain::kKindWords.end());
    return kinds;
}

// Compares whole names, case included, and takes the first match.
qm::GameObject* TileTemplates::find(std::string_view kind) const {
    for (const auto& [name, h] : byKind)
        if (name == kind) return h.get();
    return nullptr;
}

levels::TemplateSource TileTemplates::source() const {
    levels::TemplateSource s;
    // The callback owns a copy of the handles, so the source stays usable after this object is
    // gone. The template objects themselves are not duplicated.
    const TileTemplates copy = *this;
    s.find = [copy](std::string_view name) -> const qm::GameObject* { return copy.find(name); };
    s.baseSpeed = [](const qm::GameObject& t) {
        const auto* controller = t.getComponent<TileController>();
        // An object without a tile controller counts as having no speed of its own.
        return controller ? controller->speedFactor : 0.0f;
    };
    return s;
}

TileTemplates makeTileTemplates(qm::Engine& engine) {
    TileTemplates made;
    made.iceCrackEffect = qm::Handle<qm::GameObject>(&makeIceCrackEffect(engine));
    qm::GameObject& holder = engine.createTemplate("TileTemplates");
    holder.transform().localScale = {kSpawnerScale, kSpawnerScale};
    made.holder = qm::Handle<qm::GameObject>(&holder);
    for (const std::string& kind : tileKinds())
        made.byKind.emplace_back(kind, qm::Handle<qm::GameObject>(&makeTile(engine, holder, kind, made)));
    return made;
}

}  // namespace board
