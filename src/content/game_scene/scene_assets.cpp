#include "content/game_scene/scene_assets.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/board/board_layout.h"
#include "content/kit/burst.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/sprites/sprite_library.h"
#include "platform/anim/animation.h"
#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "play/a_destruir.h"

namespace gamescene {

namespace {

// Effects draw above the tiles and the spiders.
constexpr int kEffectLayer = 20;

// One effect of the scene: a burst of one particle picture, fading out from `color`. The defaults are the
// look of the six colour tiles' bursts.
struct EffectLook {
    const char* name;
    qm::Handle<qm::GameObject> SceneTemplates::*slot = nullptr;  // null: the tile bursts, in table order
    const char* particle;
    qm::Color color;
    int count = 14;
    float speedMin = 2.0f, speedMax = 5.0f;
    float gravity = -6.0f;
    float lifeMinSec = 0.35f, lifeMaxSec = 0.7f;
    float sizeMin = 0.18f, sizeMax = 0.34f;
    float emitRadius = 0.0f;

    kit::BurstDef burst() const {
        return {.burstCount = count,
                .lifeMinSec = lifeMinSec,
                .lifeMaxSec = lifeMaxSec,
                .speedMin = speedMin,
                .speedMax = speedMax,
                .sizeMin = sizeMin,
                .sizeMax = sizeMax,
                .gravity = gravity,
                .emitRadius = emitRadius,
                .startColor = color,
                .endColor = {color.r, color.g, color.b, 0.0f},
                .sortingLayer = kEffectLayer};
    }
};

// One look per kind word, in the burst order: six colours, box splinters, cookie crumbs, ice shards.
constexpr EffectLook kTileBursts[9] = {
    {.name = "Burst Red", .particle = "ParticleSpark", .color = {0.96f, 0.30f, 0.34f, 1}},
    {.name = "Burst Yellow", .particle = "ParticleStar", .color = {1.00f, 0.86f, 0.25f, 1}},
    {.name = "Burst Green", .particle = "ParticleSpark", .color = {0.40f, 0.88f, 0.40f, 1}},
    {.name = "Burst Blue", .particle = "ParticleGlow", .color = {0.35f, 0.62f, 1.00f, 1}},
    {.name = "Burst Purple", .particle = "ParticleStar", .color = {0.74f, 0.44f, 0.96f, 1}},
    {.name = "Burst Orange", .particle = "ParticleSpark", .color = {1.00f, 0.62f, 0.22f, 1}},
    {.name = "Burst Box",
     .particle = "ParticleSplinter",
     .color = {0.72f, 0.50f, 0.28f, 1},
     .count = 12,
     .speedMin = 1.5f,
     .speedMax = 4.0f,
     .gravity = -12.0f},
    {.name = "Burst Cookie",
     .particle = "ParticleCrumb",
     .color = {0.84f, 0.62f, 0.36f, 1},
     .count = 16,
     .speedMin = 1.5f,
     .speedMax = 4.0f,
     .gravity = -12.0f},
    {.name = "Burst Ice",
     .particle = "ParticleShard",
     .color = {0.80f, 0.93f, 1.00f, 1},
     .count = 16,
     .speedMin = 2.5f,
     .speedMax = 6.0f,
     .gravity = -10.0f},
};

// The other effects, each copied into its field of the templates.
constexpr EffectLook kEffects[] = {
    {.name = "Tap Burst",
     .slot = &SceneTemplates::tapBurst,
     .particle = "ParticleGlow",
     .color = {1, 1, 1, 0.9f},
     .count = 6,
     .speedMin = 0.6f,
     .speedMax = 1.6f,
     .gravity = 0.0f,
     .lifeMinSec = 0.15f,
     .lifeMaxSec = 0.3f,
     .sizeMin = 0.3f,
     .sizeMax = 0.5f},
    {.name = "Level Won Effect",
     .slot = &SceneTemplates::levelWon,
     .particle = "ParticleStar",
     .color = {1.0f, 0.9f, 0.35f, 1},
     .count = 40,
     .speedMin = 3.0f,
     .speedMax = 8.0f,
     .gravity = -4.0f,
     .lifeMinSec = 0.8f,
     .lifeMaxSec = 1.6f,
     .sizeMin = 0.3f,
     .sizeMax = 0.6f,
     .emitRadius = 0.8f},
    // Lives under the time bar, in canvas units.
    {.name = "Extra Time Effect",
     .slot = &SceneTemplates::extraTime,
     .particle = "ParticleStar",
     .color = {0.55f, 0.95f, 1.0f, 1},
     .count = 30,
     .speedMin = 150.0f,
     .speedMax = 420.0f,
     .gravity = -300.0f,
     .lifeMinSec = 0.5f,
     .lifeMaxSec = 1.0f,
     .sizeMin = 24.0f,
     .sizeMax = 48.0f,
     .emitRadius = 160.0f},
    {.name = "Spider Tap Effect",
     .slot = &SceneTemplates::spiderTap,
     .particle = "ParticleSpark",
     .color = {1.0f, 1.0f, 0.8f, 1},
     .count = 8,
     .speedMin = 1.5f,
     .speedMax = 3.5f,
     .gravity = 0.0f,
     .lifeMinSec = 0.15f,
     .lifeMaxSec = 0.3f},
    // Attached to the spider, which climbs away and is put away within half a second: the burst is short
    // enough to be over by then.
    {.name = "Spider Death Effect",
     .slot = &SceneTemplates::spiderDeath,
     .particle = "ParticleStar",
     .color = {0.85f, 0.75f, 1.0f, 1},
     .count = 16,
     .gravity = 0.0f,
     .lifeMinSec = 0.2f,
     .lifeMaxSec = 0.4f},
    // Placed under the spiders' parent, whose units are a 296th of a world unit.
    {.name = "Cobweb Gone Effect",
     .slot = &SceneTemplates::cobwebGone,
     .particle = "ParticleGlow",
     .color = {0.95f, 0.95f, 1.0f, 0.8f},
     .count = 6,
     .speedMin = 300.0f,
     .speedMax = 700.0f,
     .gravity = 0.0f,
     .lifeMinSec = 0.2f,
     .lifeMaxSec = 0.35f,
     .sizeMin = 50.0f,
     .sizeMax = 90.0f},
};

qm::GameObject& effectTemplate(qm::Engine& e, const EffectLook& look) {
    return kit::burstTemplate(e, look.name, kit::worldSprite(look.particle), look.burst());
}

// A cleared tile pops before it bursts: a copy of its picture swells and fades in a blink, under the burst's
// particles. Game time, so a pause holds it.
class TilePop : public qm::Behaviour<TilePop> {
  public:
    static constexpr float kSec = 0.18f;
    void onEnable() override {
        left_ = kSec;
        show();
    }
    void update() override {
        left_ = std::max(0.0f, left_ - engine().time().deltaTime);
        show();
    }

  private:
    void show() {
        const float t = 1.0f - left_ / kSec;
        const float s = 1.0f + 0.35f * t;
        transform().localScale = {s, s};
        if (auto* sprite = getComponent<qm::SpriteRenderer>()) sprite->color.a = 0.85f * (1.0f - t);
    }
    float left_ = 0.0f;
};

// The tile bursts: each with its tile's pop.
qm::GameObject& tileBurstTemplate(qm::Engine& e, const EffectLook& look, std::string_view tileArt) {
    qm::GameObject& burst = effectTemplate(e, look);
    qm::GameObject& pop = e.createObject("Pop", &burst);
    auto& sprite = pop.addComponent<qm::SpriteRenderer>();
    // The board's tiles: their art's height in world units at the spawner's scale.
    const qm::SpriteRef art = qm::gameSprite(tileArt);
    const float tileUnits = art ? art->sizeUnits().y * board::kTileLocal * board::kSpawnerScale : 1.0f;
    sprite.sprite = kit::worldSprite(tileArt, tileUnits);
    sprite.sortingLayer = kEffectLayer;
    sprite.sortingOrder = -1;
    pop.addComponent<TilePop>();
    return burst;
}

// Where a coin pop-up rises: its anchor in its parent and the way up it goes.
struct CoinRise {
    qm::Vec2 anchor{0.5f, 0.5f};
    qm::Vec2 from{0.0f, 120.0f};
    qm::Vec2 to{0.0f, 320.0f};
};

// "+10" / "+20" with a coin, rising and fading, gone after 1.6 s.
qm::GameObject& coinPopup(qm::Engine& e, const CoinRise& rise = {}) {
    qm::GameObject& o = e.createTemplate("AdCoinObtained");
    kit::at(rise.anchor, {360.0f, 140.0f}, rise.from).applyTo(o.addComponent<qm::RectTransform>());
    kit::image(kit::widget(e, o, "Coin", kit::at({0.0f, 0.5f}, {120.0f, 120.0f}, {20.0f, 0.0f})), "Coin");
    kit::text(e, o,
              {.name = "Amount",
               .place = kit::at({1.0f, 0.5f}, {220.0f, 140.0f}, {-10.0f, 0.0f}),
               .label = {.text = "+10",
                         .size = 96,
                         .align = qm::TextAnchor::MiddleLeft,
                         .color = {1.0f, 0.92f, 0.4f, 1.0f}}});
    o.addComponent<qm::CanvasGroup>().blocksRaycasts = false;
    auto& anim = o.addComponent<qm::Animation>();
    qm::AnimationClip clip;
    clip.name = "CoinUp";
    clip.move(rise.from, rise.to, 1.4f, qm::Ease::OutQuad);
    clip.scale({0.6f, 0.6f}, {1.0f, 1.0f}, 0.35f, qm::Ease::OutBack);
    clip.track(qm::AnimationTrack::Property::Alpha,
               {{0.0f, {1.0f, 0.0f}}, {1.0f, {1.0f, 0.0f}}, {1.4f, {0.0f, 0.0f}, qm::Ease::Linear}});
    anim.addState(std::move(clip));
    anim.defaultState = "CoinUp";
    anim.unscaledTime = true;  // the pop-up of the second chance runs while the clock restarts
    o.addComponent<ADestruir>().tiempoVida = 1.6f;
    return o;
}

SceneTemplates makeTemplates(qm::Engine& e) {
    SceneTemplates t;
    static constexpr const char* kTileArt[9] = {"Red",    "Yellow", "Green",  "Blue", "Purple",
                                                "Orange", "Box",    "Cookie", "Ice"};
    for (size_t i = 0; i < t.tileBursts.size(); ++i)
        t.tileBursts[i] = qm::Handle<qm::GameObject>(&tileBurstTemplate(e, kTileBursts[i], kTileArt[i]));
    for (const EffectLook& look : kEffects)
        t.*look.slot = qm::Handle<qm::GameObject>(&effectTemplate(e, look));
    t.coinPopup = coinPopupTemplate(e);
    qm::GameObject& spider = e.createTemplate("Spider");
    spider.addComponent<qm::SpriteRenderer>().sprite = kit::worldSprite("Spider");
    t.spiderGoal = qm::Handle<qm::GameObject>(&spider);
    return t;
}

}  // namespace

qm::Handle<qm::GameObject> coinPopupTemplate(qm::Engine& engine) {
    struct CoinPopup {
        qm::Handle<qm::GameObject> popup;
    };
    return engine.context()
        .getOrMake<CoinPopup>([&engine] { return CoinPopup{qm::Handle<qm::GameObject>(&coinPopup(engine))}; })
        .popup;
}

qm::Handle<qm::GameObject> besidePanelsCoinPopupTemplate(qm::Engine& engine) {
    struct BesidePanels {
        qm::Handle<qm::GameObject> popup;
    };
    // At the lower left, clear of a centred panel's window and its title.
    const CoinRise rise{.anchor = {0.0f, 0.0f}, .from = {50.0f, 220.0f}, .to = {50.0f, 400.0f}};
    return engine.context()
        .getOrMake<BesidePanels>(
            [&engine, rise] { return BesidePanels{qm::Handle<qm::GameObject>(&coinPopup(engine, rise))}; })
        .popup;
}

const SceneTemplates& sceneTemplates(qm::Engine& engine) {
    return engine.context().getOrMake<SceneTemplates>([&engine] { return makeTemplates(engine); });
}

qm::AudioClipRef sceneClip(std::string_view name) {
    return kit::soundClip(name);
}

}  // namespace gamescene
