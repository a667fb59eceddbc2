// The spiders of the game scene: two spiders, each with a holder of cobweb pieces beside it, and their
// controller.
#include <string>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/scene_assets.h"
#include "content/kit/media.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/sprite_renderer.h"
#include "play/spider.h"
#include "play/spiders_controller.h"

namespace gamescene {

namespace {

// Cobwebs and spiders take taps but touch nothing in the physics world.
constexpr uint16_t kCatSpider = 0x0100;
// Drawn over the tiles (layer 0), under the effects.
constexpr int kCobwebLayer = 2;
constexpr int kSpiderLayer = 3;
// Scales in the spiders' frame (296 units per world unit) for three-column levels; four-column levels get the
// controller's smaller ones. A spider about fills a column; a cobweb piece covers two thirds of one.
constexpr float kSpiderScale3C = 280.0f;
constexpr float kCobwebScale3C = 190.0f;
// A descent from the start height to the lowest stop lays six pieces; one more keeps the web whole after a
// long frame.
constexpr int kCobwebPieces = 7;

}  // namespace

SpidersController& buildSpiders(qm::Engine& e, qm::GameObject& parent, const qm::GameObject* prefabTile3C,
                                const qm::GameObject* prefabTile4C) {
    const SceneTemplates& templates = sceneTemplates(e);
    qm::GameObject& controllerObject = e.createObject("SpidersController", &parent);
    auto& controller = controllerObject.addComponent<SpidersController>();
    controller.prefabTile3C = qm::Handle<qm::GameObject>(prefabTile3C);
    controller.prefabTile4C = qm::Handle<qm::GameObject>(prefabTile4C);

    for (int i = 1; i <= 2; ++i) {
        qm::GameObject& web = e.createObject("Telaranas" + std::to_string(i), &parent);
        for (int k = 0; k < kCobwebPieces; ++k) {
            qm::GameObject& piece = e.createObject("Cobweb", &web);
            piece.transform().localScale = {kCobwebScale3C, kCobwebScale3C};
            auto& sprite = piece.addComponent<qm::SpriteRenderer>();
            sprite.sprite = kit::worldSprite(k % 3 == 2 ? "Cobweb2" : "Cobweb1");
            sprite.sortingLayer = kCobwebLayer;
            sprite.sortingOrder = k;
            // Taller than the picture so that the pieces, laid a column width apart, leave no gap to tap
            // through.
            auto& shape = piece.addComponent<qm::BoxCollider>();
            shape.size = {1.0f, 1.6f};
            shape.categoryBits = kCatSpider;
            shape.maskBits = 0;
            piece.setActive(false);
        }

        qm::GameObject& body = e.createObject("Spider" + std::to_string(i), &parent);
        body.transform().localScale = {kSpiderScale3C, kSpiderScale3C};
        auto& sprite = body.addComponent<qm::SpriteRenderer>();
        sprite.sprite = kit::worldSprite("Spider");
        sprite.sortingLayer = kSpiderLayer;
        auto& shape = body.addComponent<qm::CircleCollider>();
        shape.radius = 0.5f;
        shape.categoryBits = kCatSpider;
        shape.maskBits = 0;
        auto& spider = body.addComponent<Spider>();
        spider.controller = qm::Handle<SpidersController>(&controller);
        spider.efectoMataArana = templates.spiderDeath;
        spider.efectoTelarana = templates.cobwebGone;
        spider.efectoToque = templates.spiderTap;
        spider.deadAranaSfx = sceneClip("spiderDeath");
        spider.telaranas = qm::Handle<qm::GameObject>(&web);
        body.setActive(false);
        (i == 1 ? controller.spider1 : controller.spider2) = qm::Handle<Spider>(&spider);
    }
    return controller;
}

}  // namespace gamescene
