#include "content/game_scene/scene_assets.h"

#include <memory>
#include <string>

#include "content/game_scene/ui_kit.h"
#include "content/scenes/scene_kit.h"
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

struct BurstLook {
    const char* name;
    const char* particle;
    qm::Color color;
    int count;
    float speedMin, speedMax;
    float gravity;
};

qm::ParticleBurst& burst(qm::GameObject& o, const BurstLook& look) {
    auto& b = o.addComponent<qm::ParticleBurst>();
    b.sprite = scenes::worldSprite(look.particle);
    b.burstCount = look.count;
    b.speedMin = look.speedMin;
    b.speedMax = look.speedMax;
    b.gravity = look.gravity;
    b.lifeMinSec = 0.35f;
    b.lifeMaxSec = 0.7f;
    b.sizeMin = 0.18f;
    b.sizeMax = 0.34f;
    b.startColor = look.color;
    b.endColor = {look.color.r, look.color.g, look.color.b, 0.0f};
    b.sortingLayer = kEffectLayer;
    return b;
}

SceneTemplates makeTemplates(qm::Engine& e) {
    SceneTemplates t;
    // One look per kind word, in the burst order: six colours, box splinters, cookie crumbs, ice shards.
    const BurstLook tiles[9] = {
        {"Burst Red", "ParticleSpark", {0.96f, 0.30f, 0.34f, 1}, 14, 2.0f, 5.0f, -6.0f},
        {"Burst Yellow", "ParticleStar", {1.00f, 0.86f, 0.25f, 1}, 14, 2.0f, 5.0f, -6.0f},
        {"Burst Green", "ParticleSpark", {0.40f, 0.88f, 0.40f, 1}, 14, 2.0f, 5.0f, -6.0f},
        {"Burst Blue", "ParticleGlow", {0.35f, 0.62f, 1.00f, 1}, 14, 2.0f, 5.0f, -6.0f},
        {"Burst Purple", "ParticleStar", {0.74f, 0.44f, 0.96f, 1}, 14, 2.0f, 5.0f, -6.0f},
        {"Burst Orange", "ParticleSpark", {1.00f, 0.62f, 0.22f, 1}, 14, 2.0f, 5.0f, -6.0f},
        {"Burst Box", "ParticleSplinter", {0.72f, 0.50f, 0.28f, 1}, 12, 1.5f, 4.0f, -12.0f},
        {"Burst Cookie", "ParticleCrumb", {0.84f, 0.62f, 0.36f, 1}, 16, 1.5f, 4.0f, -12.0f},
        {"Burst Ice", "ParticleShard", {0.80f, 0.93f, 1.00f, 1}, 16, 2.5f, 6.0f, -10.0f},
    };
    for (size_t i = 0; i < 9; ++i) {
        qm::GameObject& o = e.createTemplate(tiles[i].name);
        burst(o, tiles[i]);
        t.tileBursts[i] = qm::Handle<qm::GameObject>(&o);
    }

    {
        qm::GameObject& o = e.createTemplate("Tap Burst");
        auto& b = burst(o, {"", "ParticleGlow", {1, 1, 1, 0.9f}, 6, 0.6f, 1.6f, 0.0f});
        b.lifeMinSec = 0.15f;
        b.lifeMaxSec = 0.3f;
        b.sizeMin = 0.3f;
        b.sizeMax = 0.5f;
        t.tapBurst = qm::Handle<qm::GameObject>(&o);
    }
    {
        qm::GameObject& o = e.createTemplate("Level Won Effect");
        auto& b = burst(o, {"", "ParticleStar", {1.0f, 0.9f, 0.35f, 1}, 40, 3.0f, 8.0f, -4.0f});
        b.lifeMinSec = 0.8f;
        b.lifeMaxSec = 1.6f;
        b.sizeMin = 0.3f;
        b.sizeMax = 0.6f;
        b.emitRadius = 0.8f;
        t.levelWon = qm::Handle<qm::GameObject>(&o);
    }
    {
        // Lives under the time bar, in canvas units.
        qm::GameObject& o = e.createTemplate("Extra Time Effect");
        auto& b = burst(o, {"", "ParticleStar", {0.55f, 0.95f, 1.0f, 1}, 30, 150.0f, 420.0f, -300.0f});
        b.sizeMin = 24.0f;
        b.sizeMax = 48.0f;
        b.emitRadius = 160.0f;
        b.lifeMinSec = 0.5f;
        b.lifeMaxSec = 1.0f;
        t.extraTime = qm::Handle<qm::GameObject>(&o);
    }
    {
        // "+10" / "+20" with a coin, rising and fading, gone after 1.6 s.
        qm::GameObject& o = e.createTemplate("AdCoinObtained");
        o.addComponent<qm::RectTransform>().place({0.5f, 0.5f}, {360.0f, 140.0f}, {0.0f, 120.0f});
        qm::GameObject& coin = ui::widget(e, "Coin", &o, {0.0f, 0.5f}, {120.0f, 120.0f}, {20.0f, 0.0f});
        ui::image(coin, "Coin");
        qm::GameObject& text = ui::widget(e, "Amount", &o, {1.0f, 0.5f}, {220.0f, 140.0f}, {-10.0f, 0.0f});
        ui::label(text, "+10", 96, qm::TextAnchor::MiddleLeft, {1.0f, 0.92f, 0.4f, 1.0f});
        o.addComponent<qm::CanvasGroup>().blocksRaycasts = false;
        auto& anim = o.addComponent<qm::Animation>();
        qm::AnimationClip clip;
        clip.name = "CoinUp";
        clip.move({0.0f, 120.0f}, {0.0f, 320.0f}, 1.4f, qm::Ease::OutQuad);
        clip.scale({0.6f, 0.6f}, {1.0f, 1.0f}, 0.35f, qm::Ease::OutBack);
        clip.track(qm::AnimationTrack::Property::Alpha,
                   {{0.0f, {1.0f, 0.0f}}, {1.0f, {1.0f, 0.0f}}, {1.4f, {0.0f, 0.0f}, qm::Ease::Linear}});
        anim.addState(std::move(clip));
        anim.defaultState = "CoinUp";
        anim.unscaledTime = true;  // the pop-up of the second chance runs while the clock restarts
        o.addComponent<ADestruir>().tiempoVida = 1.6f;
        t.coinPopup = qm::Handle<qm::GameObject>(&o);
    }
    {
        qm::GameObject& o = e.createTemplate("Spider Tap Effect");
        auto& b = burst(o, {"", "ParticleSpark", {1.0f, 1.0f, 0.8f, 1}, 8, 1.5f, 3.5f, 0.0f});
        b.lifeMinSec = 0.15f;
        b.lifeMaxSec = 0.3f;
        t.spiderTap = qm::Handle<qm::GameObject>(&o);
    }
    {
        // Attached to the spider, which climbs away and is put away within half a second: the burst is short
        // enough to be over by then.
        qm::GameObject& o = e.createTemplate("Spider Death Effect");
        auto& b = burst(o, {"", "ParticleStar", {0.85f, 0.75f, 1.0f, 1}, 16, 2.0f, 5.0f, 0.0f});
        b.lifeMinSec = 0.2f;
        b.lifeMaxSec = 0.4f;
        t.spiderDeath = qm::Handle<qm::GameObject>(&o);
    }
    {
        // Placed under the spiders' parent, whose units are a 296th of a world unit.
        qm::GameObject& o = e.createTemplate("Cobweb Gone Effect");
        auto& b = burst(o, {"", "ParticleGlow", {0.95f, 0.95f, 1.0f, 0.8f}, 6, 300.0f, 700.0f, 0.0f});
        b.sizeMin = 50.0f;
        b.sizeMax = 90.0f;
        b.lifeMinSec = 0.2f;
        b.lifeMaxSec = 0.35f;
        t.cobwebGone = qm::Handle<qm::GameObject>(&o);
    }
    {
        qm::GameObject& o = e.createTemplate("Spider");
        o.addComponent<qm::SpriteRenderer>().sprite = scenes::worldSprite("Spider");
        t.spiderGoal = qm::Handle<qm::GameObject>(&o);
    }
    return t;
}

}  // namespace

const SceneTemplates& sceneTemplates(qm::Engine& engine) {
    return engine.context().getOrMake<SceneTemplates>([&engine] { return makeTemplates(engine); });
}

qm::AudioClipRef sceneClip(std::string_view name) {
    return scenes::soundClip(name);
}

}  // namespace gamescene
