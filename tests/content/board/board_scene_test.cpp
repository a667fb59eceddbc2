// The board as scene data: the tile templates, the catalogue built against them, and the board's layout for
// three and four columns with the camera that frames it.
#include <gtest/gtest.h>

#include <memory>

#include "content/board/board_builder.h"
#include "content/board/board_layout.h"
#include "content/board/tile_templates.h"
#include "content/levels/level_catalogue.h"
#include "content/sprites/sprite_library.h"
#include "core/level/level_controller.h"
#include "platform/anim/particle_burst.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "play/game_board.h"
#include "play/spawn_controller.h"
#include "play/tile_base_controller.h"
#include "play/tile_controller.h"
#include "support/engine_fixture.h"

namespace {

using board::kTileLocal;

class BoardSceneTest : public qmtest::EngineTest {
  protected:
    BoardSceneTest() : physics(std::make_unique<qm::PhysicsWorld>(*engine)) {}
    ~BoardSceneTest() override { physics.reset(); }
    std::unique_ptr<qm::PhysicsWorld> physics;
};

// The vertical extent of a child's box in its tile's units.
std::pair<float, float> extentOf(const qm::GameObject& child) {
    const auto* box = child.getComponent<qm::BoxCollider>();
    const float y = child.transform().localPosition.y;
    return {y - box->size.y * 0.5f, y + box->size.y * 0.5f};
}

TEST_F(BoardSceneTest, EveryKindHasATileTemplateShapedForTheBoard) {
    const board::TileTemplates templates = board::makeTileTemplates(*engine);
    ASSERT_EQ(templates.byKind.size(), 9u);
    for (const std::string& kind : board::tileKinds()) {
        SCOPED_TRACE(kind);
        qm::GameObject* t = templates.find(kind);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->name, kind);
        EXPECT_EQ(t->tag, "Untagged");
        const auto* sprite = t->getComponent<qm::SpriteRenderer>();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->sprite, qm::gameSprite(kind)) << "goals match tiles by sprite identity";
        // Measured on its own as on the board: one world unit, one column of the spawner's frame.
        EXPECT_NEAR(sprite->bounds().w * SpawnController::SCALE_FACTOR, kTileLocal, 0.01f);
        const auto* body = t->getComponent<qm::RigidBody>();
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->isKinematic());
        EXPECT_TRUE(body->continuous);
        const auto* box = t->getComponent<qm::BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->isTrigger) << "taps hit the tile before the board's trigger";
        ASSERT_TRUE(t->getComponent<TileController>());
        EXPECT_GT(t->getComponent<TileController>()->speedFactor, 0.0f);

        qm::GameObject* baseObject = t->find("BaseCheck");
        qm::GameObject* topObject = t->find("TopCheck");
        ASSERT_TRUE(baseObject && topObject);
        EXPECT_EQ(baseObject->tag, "BaseCheck");
        EXPECT_EQ(topObject->tag, "TopCheck");
        EXPECT_TRUE(baseObject->getComponent<qm::BoxCollider>()->isTrigger);
        EXPECT_TRUE(topObject->getComponent<qm::BoxCollider>()->isTrigger);
        // A tile resting on another, or rising a row above it: its base overlaps the top sensor of the one
        // beneath.
        const float bodyHalf = box->size.y * 0.5f;
        EXPECT_LT(extentOf(*baseObject).first, -bodyHalf);
        EXPECT_GT(extentOf(*topObject).second, bodyHalf);
        for (const float pitch : {1.0f, 1.03f}) {
            EXPECT_LT(pitch + extentOf(*baseObject).first, extentOf(*topObject).second) << pitch;
            EXPECT_GT(pitch + extentOf(*baseObject).second, extentOf(*topObject).first) << pitch;
        }

        const auto* base = baseObject->getComponent<TileBaseController>();
        ASSERT_TRUE(base);
        EXPECT_EQ(base->iceTile, kind == "Ice");
        if (base->iceTile) {
            EXPECT_EQ(base->normalIceSprite, qm::gameSprite("Ice"));
            EXPECT_EQ(base->brokenIceSprite, qm::gameSprite("IceCracked"));
            ASSERT_TRUE(base->efectoBrokenIce);
            EXPECT_TRUE(base->efectoBrokenIce->getComponent<qm::ParticleBurst>());
        }
    }
    EXPECT_FALSE(templates.find("Spider"));
}

TEST_F(BoardSceneTest, TheShippedCatalogueBuildsAgainstTheTemplates) {
    const board::TileTemplates templates = board::makeTileTemplates(*engine);
    const levels::CatalogueLoad load = levels::loadCatalogueFile(levels::defaultCataloguePath());
    ASSERT_TRUE(load) << load.error;
    std::vector<Level> built;
    std::string error;
    levels::TemplateSource source = templates.source();
    // Spider goals name no tile; any template with a sprite stands in for them here.
    const levels::TemplateSource tiles = source;
    source.find = [tiles, &templates](std::string_view name) -> const qm::GameObject* {
        if (name == levels::kSpiderGoal) return templates.find("Red");
        return tiles.find(name);
    };
    ASSERT_TRUE(levels::buildLevels(*load.catalogue, source, built, error)) << error;
    for (const Level& l : built)
        for (const auto& t : l.tilesPrefabs) EXPECT_EQ(t.get(), templates.find(t->name));
}

class BoardLayoutTest : public BoardSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoardLayoutTest, IsCentredFiveRowsHighAndFramedWithRoomOnBothSides) {
    const int n = GetParam();
    board::BoardRefs refs;
    qm::Camera* camera = nullptr;
    loadScene("Board", [&](qm::Engine& e, qm::Scene&) {
        refs = board::buildBoard(e, nullptr, n);
        camera = &board::makeBoardCamera(e, refs);
    });
    driver->frame();
    const float w = static_cast<float>(n);
    EXPECT_NEAR(refs.worldRect.x, -w * 0.5f, 1e-4f);
    EXPECT_NEAR(refs.worldRect.y, -2.5f, 1e-4f);
    EXPECT_NEAR(refs.worldRect.w, w, 1e-4f);
    EXPECT_NEAR(refs.worldRect.h, static_cast<float>(board::kRowsShown), 1e-4f);

    // The spawner's frame: 296 local units per world unit, columns one unit apart from x = -455.
    const qm::Transform& frame = refs.spawner->transform();
    EXPECT_NEAR(frame.lossyScale().x, 1.0f / SpawnController::SCALE_FACTOR, 1e-9f);
    EXPECT_NEAR(frame.lossyScale().y, 1.0f / SpawnController::SCALE_FACTOR, 1e-9f);
    for (int c = 0; c < n; ++c)
        EXPECT_NEAR(frame.transformPoint({board::columnCentreXLocal(c), 0.0f}).x, -w * 0.5f + c + 0.5f,
                    1e-4f);

    // The board trigger covers exactly what the camera shows; it carries no tag, the frame around it does.
    const auto* zone = refs.board->getComponent<qm::BoxCollider>();
    ASSERT_TRUE(zone && zone->isTrigger);
    const qm::Rect r = zone->bounds();
    EXPECT_NEAR(r.x, refs.worldRect.x, 0.02f);
    EXPECT_NEAR(r.y, refs.worldRect.y, 0.02f);
    EXPECT_NEAR(r.w, refs.worldRect.w, 0.04f);
    EXPECT_NEAR(r.h, refs.worldRect.h, 0.04f);
    EXPECT_NE(refs.board->gameObject().tag, "GameBoard");
    auto overlaps = [](qm::Rect a, qm::Rect b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const auto& edge : refs.edges) {
        ASSERT_TRUE(edge);
        EXPECT_EQ(edge->tag, "GameBoard");
        EXPECT_TRUE(edge->getComponent<qm::BoxCollider>()->isTrigger);
        EXPECT_FALSE(overlaps(edge->getComponent<qm::BoxCollider>()->bounds(), refs.worldRect)) << edge->name;
    }
    // The base: solid, below the board, above the spawn line of any column count.
    ASSERT_TRUE(refs.boardBase);
    EXPECT_EQ(refs.boardBase->tag, "BaseTablero");
    EXPECT_FALSE(refs.boardBase->getComponent<qm::BoxCollider>()->isTrigger);
    EXPECT_GT(board::kFloorBottomLocal, kTileLocal / 2.14f);
    EXPECT_LT(board::kFloorTopLocal, board::kBoardBottomLocal - kTileLocal);

    ASSERT_TRUE(camera);
    EXPECT_EQ(qm::Camera::main(), camera);
    EXPECT_NEAR(camera->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->viewHeight(), refs.worldRect.h, 1e-4f);
    // The interface beside the board gets about a quarter of the screen's width on each side, or more.
    EXPECT_GE((camera->viewWidth() - w) * 0.5f / camera->viewWidth(), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Columns, BoardLayoutTest, ::testing::Values(3, 4));

TEST_F(BoardSceneTest, TheCurrentLevelChoosesTheColumnCount) {
    auto& holder = engine->createObject("LevelController").addComponent<LevelController>();
    holder.levels.resize(1);
    holder.levels[0].numColumns = 4;
    holder.actualLevel = &holder.levels[0];
    board::BoardRefs refs;
    loadScene("Board",
              [&](qm::Engine& e, qm::Scene&) { refs = board::buildBoardForCurrentLevel(e, nullptr); });
    EXPECT_EQ(refs.numColumns, 4);
    EXPECT_NEAR(refs.worldRect.w, 4.0f, 1e-4f);
}

}  // namespace
