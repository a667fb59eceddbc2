// What the power-ups do to a real board: the colour bomb's kind, the cross bomb's cones flying through their
// row and column, the magic-touch area's one tile, ice and boxes; every cleared tile back in its pool.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "play/a_destruir.h"
#include "play/tile_base_controller.h"
#include "power_ups_fixture.h"
#include "powerups/cono_dest_controller.h"
#include "powerups/power_up_magic_touch.h"

namespace poweruptest {
namespace {

using namespace powerups;

class PowerUpEffects : public PowerUpsTest {
  protected:
    // World 3 level 6: every power-up unlocked; four columns of the given kinds with goals for each.
    void openBoard(const std::vector<std::string>& kinds, int columns = 4) {
        reachLevel(3, 6);
        Level& l = level(3, 6);
        endless(l, kinds, columns);
        std::vector<std::pair<std::string, int>> goals;
        for (const std::string& k : kinds) goals.emplace_back(k, 100);
        setGoals(l, goals);
        for (int n = kColorBomb; n <= kFreezeTouch; ++n) stockOf(n) = 5;
        open(l);
    }
    // The counter under the goal picture of a kind.
    int goalLeft(const std::string& kind) {
        const qm::Sprite* sprite = tiles().find(kind)->getComponent<qm::SpriteRenderer>()->sprite.get();
        for (const auto& img : gc().goalImages)
            if (img->sprite.get() == sprite)
                return std::stoi(img->gameObject().getComponentInChildren<qm::UiText>(true)->text);
        return -1;
    }
    // A tile of the kind resting in the board, with at least `above` tiles resting over it in its column.
    qm::GameObject* restingOfKind(const std::string& kind, int above = 0) {
        for (qm::GameObject* t : restingInBoard()) {
            if (t->name != kind) continue;
            int over = 0;
            for (qm::GameObject* o : restingInBoard())
                over += std::fabs(worldX(*o) - worldX(*t)) < 0.3f && worldY(*o) > worldY(*t);
            if (over >= above) return t;
        }
        return nullptr;
    }
    // Runs until the board offers such a tile.
    qm::GameObject* waitForResting(const std::string& kind, int above = 0) {
        for (int i = 0; i < 60 * 30; ++i) {
            if (qm::GameObject* t = restingOfKind(kind, above)) return t;
            driver->frame();
        }
        return nullptr;
    }
    // Arms a bomb, a frame after anything pressed before.
    void arm(int n) {
        driver->frame();
        pc().CheckPowerUp(n);
        ASSERT_TRUE(n == kColorBomb ? pc().slot(kColorBomb).inUse : pc().slot(kCrossBomb).inUse);
    }
    int objectsNamed(const std::string& name) {
        int found = 0;
        engine->forEachLiveObject([&](qm::GameObject& o) { found += o.name == name; });
        return found;
    }
    // Every column's tiles at rest sit one on another, one tile apart, from the lowest one up: no gap is left
    // where tiles were cleared.
    void expectColumnsClosed() {
        std::map<int, std::vector<float>> columns;
        for (qm::GameObject* t : restingInBoard())
            columns[static_cast<int>(std::lround(worldX(*t) * 2.0f))].push_back(worldY(*t));
        for (auto& [c, ys] : columns) {
            std::sort(ys.begin(), ys.end());
            for (size_t i = 1; i < ys.size(); ++i)
                EXPECT_NEAR(ys[i] - ys[i - 1], 1.0f, 0.08f) << "column " << c;
        }
    }
};

TEST_F(PowerUpEffects, TheColourBombClearsEveryTileOfTheTappedKindInTheBoardAndCountsEachOne) {
    for (const char* kind : {"Red", "Box", "Ice", "Cookie"}) {
        SCOPED_TRACE(kind);
        openBoard({"Red", "Yellow", "Box", "Ice", "Cookie"});
        untilBoardHolds(12);
        qm::GameObject* target = waitForResting(kind);
        ASSERT_NE(target, nullptr);
        arm(kColorBomb);
        const std::vector<qm::GameObject*> kindInBoard = inBoardOfKind(kind);
        std::vector<qm::GameObject*> kindElsewhere, othersInBoard;
        for (qm::GameObject* t : inPlay()) {
            if (GameBoard::isListed(*t)) {
                if (t->name != kind) othersInBoard.push_back(t);
            } else if (t->name == kind) {
                kindElsewhere.push_back(t);
            }
        }
        const int left = goalLeft(kind);
        clears->clear();
        tapScreen(*target);

        EXPECT_EQ(clears->singleClears.size(), kindInBoard.size());
        for (qm::GameObject* t : kindInBoard) {
            EXPECT_EQ(clears->singleClears[t], 1);
            EXPECT_TRUE(freeInPool(*t));
        }
        EXPECT_EQ(clears->resets.size(), kindInBoard.size());
        EXPECT_EQ(goalLeft(kind), left - static_cast<int>(kindInBoard.size())) << "one point each";
        for (qm::GameObject* t : kindElsewhere)
            EXPECT_EQ(t->tag, "Respawn") << "not in the board: left alone";
        for (qm::GameObject* t : othersInBoard) EXPECT_EQ(t->tag, "Respawn") << "another kind: left alone";
        EXPECT_EQ(stockOf(kColorBomb), 4);
        driver->runFor(2.0f);
        expectColumnsClosed();
    }
}

TEST_F(PowerUpEffects, AColourBombSetOffOnATileOutsideTheBoardClearsItsKindInTheBoardButNotThatTile) {
    openBoard({"Red", "Yellow"});
    untilBoardHolds(8);
    qm::GameObject* below = nullptr;
    for (int i = 0; i < 600 && !below; ++i) {
        for (qm::GameObject* t : inPlay())
            if (!GameBoard::isListed(*t) && !inBoardOfKind(t->name).empty()) below = t;
        if (!below) driver->frame();
    }
    ASSERT_NE(below, nullptr);
    arm(kColorBomb);
    const size_t inBoard = inBoardOfKind(below->name).size();
    clears->clear();
    Bus().PostNotification(nullptr, msg::TappedTile, qm::Handle<qm::GameObject>(below));
    EXPECT_EQ(clears->singleClears.size(), inBoard);
    EXPECT_EQ(clears->singleClears.count(below), 0u);
    EXPECT_EQ(below->tag, "Respawn");
    EXPECT_FALSE(below->getComponent<TileController>()->tappedTile);
    EXPECT_EQ(stockOf(kColorBomb), 4);
}

TEST_F(PowerUpEffects, TheCrossBombsConesFlyThroughTheRowAndColumnClearingWhatTheyTouchAndTheRestFallsIn) {
    openBoard({"Red", "Yellow", "Green", "Blue"});
    untilBoardHolds(16);
    // A tile with tiles above and below it, in an inner column.
    qm::GameObject* target = nullptr;
    for (int i = 0; i < 60 * 30 && !target; ++i) {
        for (qm::GameObject* t : restingInBoard()) {
            int over = 0, under = 0;
            for (qm::GameObject* o : restingInBoard()) {
                if (std::fabs(worldX(*o) - worldX(*t)) > 0.3f) continue;
                over += worldY(*o) > worldY(*t);
                under += worldY(*o) < worldY(*t);
            }
            if (over >= 1 && under >= 2 && std::fabs(worldX(*t)) < 1.0f) target = t;
        }
        if (!target) driver->frame();
    }
    ASSERT_NE(target, nullptr);
    arm(kCrossBomb);
    qm::GameObject* bomb = pc().slot(kCrossBomb).armedBomb.get();
    ASSERT_NE(bomb, nullptr);
    const qm::Vec2 at = target->transform().position();
    struct Seen {
        qm::Vec2 where;
        bool inBoard;
    };
    std::map<qm::GameObject*, Seen> before;
    for (qm::GameObject* t : inPlay()) before[t] = {t->transform().position(), GameBoard::isListed(*t)};
    clears->clear();
    // The tap as the tile reports it, so that the cones are seen before their first step.
    Bus().PostNotification(nullptr, msg::TappedTile, qm::Handle<qm::GameObject>(target));

    // The bomb cleared its own tile, once; its cones left it, each pushed its own way.
    EXPECT_EQ(clears->singleClears[target], 1);
    EXPECT_TRUE(freeInPool(*target));
    EXPECT_EQ(bomb->parent(), nullptr)
        << "the spent bomb waits out its lifetime where it went off, not on a pooled tile";
    EXPECT_FALSE(bomb->getComponent<qm::SpriteRenderer>()->enabled());
    EXPECT_TRUE(bomb->getComponent<ADestruir>()->enabled());
    std::vector<ConoDestController*> cones;
    engine->findObjectsOfType(cones);
    ASSERT_EQ(cones.size(), 4u);
    for (ConoDestController* cone : cones) {
        SCOPED_TRACE(cone->gameObject().name);
        EXPECT_TRUE(cone->disparado);
        EXPECT_EQ(cone->gameObject().parent(), nullptr);
        EXPECT_TRUE(cone->gameObject().child(0)->activeSelf()) << "its flame";
        const qm::Vec2 v = cone->conoRigid->velocity();
        const qm::Vec2 expected = ConoDestController::impulseFor(cone->typeOfCono);
        EXPECT_NEAR(v.x, expected.x, 0.01f);
        EXPECT_NEAR(v.y, expected.y, 0.01f);
        EXPECT_NE(cone->typeOfCono, 0);
    }

    driver->runFor(1.0f);
    cones.clear();
    engine->findObjectsOfType(cones);
    EXPECT_TRUE(cones.empty()) << "every cone stopped at the frame around the board";
    // What was cleared lay in the bomb's column or across its row; all of the column in the board went, and
    // each other column lost its tile in the row.
    std::set<int> rowColumns;
    for (const auto& [t, n] : clears->singleClears) {
        EXPECT_EQ(n, 1) << "a tile cleared twice";
        ASSERT_TRUE(before.count(t)) << "only tiles in play are cleared";
        const qm::Vec2 p = before[t].where;
        const bool column = std::fabs(p.x - at.x) < 0.5f;
        const bool row = std::fabs(p.y - at.y) < 0.75f;
        EXPECT_TRUE(column || row) << "a tile away from both lines was cleared";
        if (row && !column) rowColumns.insert(static_cast<int>(std::lround(p.x * 2.0f)));
        EXPECT_TRUE(freeInPool(*t));
    }
    EXPECT_EQ(rowColumns.size(), 3u) << "the side cones crossed the three other columns";
    int columnInBoard = 0, untouched = 0;
    for (const auto& [t, seen] : before) {
        const bool column = std::fabs(seen.where.x - at.x) < 0.5f;
        const bool row = std::fabs(seen.where.y - at.y) < 0.75f;
        if (column && seen.inBoard) {
            ++columnInBoard;
            EXPECT_EQ(clears->singleClears.count(t), 1u)
                << "a tile of the bomb's column in the board was missed";
        }
        if (!column && !row) untouched += t->tag == "Respawn";
    }
    EXPECT_GE(columnInBoard, 4);
    EXPECT_GT(untouched, 6);
    EXPECT_EQ(stockOf(kCrossBomb), 4);
    EXPECT_EQ(analytics.count("PowerUp:BombaEnCruz"), 1);

    // The rest falls into the gaps and the columns close up; the bomb's object is gone after its lifetime.
    driver->runFor(2.5f);
    EXPECT_EQ(objectsNamed("CrossBomb"), 0);
    for (qm::GameObject* t : restingInBoard())
        EXPECT_EQ(t->childCount(), 2u) << "a tile carries nothing of a bomb";
    expectColumnsClosed();
    for (const auto& h : GameBoard::tilesInBoard) EXPECT_FALSE(h->getComponent<TileController>()->falling);
}

TEST_F(PowerUpEffects, ACone_sDirectionComesFromItsNameAndOneWithoutAWordStaysStillAndStillClears) {
    openBoard({"Red", "Yellow"}, 3);
    struct Case {
        const char* name;
        int type;
    } cases[] = {{"ConeUp", 1},   {"ConeRight", 2}, {"ConeDown", 3},
                 {"ConeLeft", 4}, {"Cone", 0},      {"ConeUpLeft", 4}};
    for (const Case& c : cases) {
        qm::GameObject& o = engine->createObject(c.name);
        EXPECT_EQ(o.addComponent<ConoDestController>().typeOfCono, c.type) << c.name;
        engine->destroyImmediate(&o);
    }

    // A cone with no direction, fired above a column: the column rises into it and it clears what enters.
    untilBoardHolds(6);
    qm::GameObject* top = restingInBoard().back();
    qm::GameObject& cone = engine->createObject("Cone");
    cone.transform().setPosition(top->transform().position() + qm::Vec2{0.0f, 1.2f});
    auto& body = cone.addComponent<qm::RigidBody>();
    body.useAutoMass = false;
    body.setGravityScale(0.0f);
    auto& trigger = cone.addComponent<qm::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {0.4f, 0.6f};
    cone.addComponent<ConoDestController>();
    auto& lifetime = cone.addComponent<ADestruir>();
    lifetime.tiempoVida = 2.5f;
    lifetime.setEnabled(false);
    engine->createObject("Flame", &cone).setActive(false);
    const qm::Handle<qm::GameObject> kept(&cone);
    driver->frame();
    const qm::Vec2 start = cone.transform().position();
    clears->clear();
    Bus().PostNotification(nullptr, msg::activaCrossBomb);
    driver->runFor(1.5f);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->transform().position().x, start.x, 1e-3f);
    EXPECT_NEAR(kept->transform().position().y, start.y, 1e-3f);
    EXPECT_EQ(clears->singleClears.count(top), 1u);
    driver->runFor(1.2f);
    EXPECT_FALSE(kept) << "gone when its lifetime ends";
}

TEST_F(PowerUpEffects, AMagicTouchAreaClearsTheTappedTileAndNothingElseEvenABox) {
    openBoard({"Red", "Box"});
    untilBoardHolds(9);
    pc().CheckPowerUp(kMagicTouch);
    ASSERT_TRUE(gc().magicTouchEnabled());
    for (int round = 0; round < 2; ++round) {
        // The second round taps a box, which taps alone never clear.
        qm::GameObject* t = round == 0 ? waitForResting("Red", 1) : waitForResting("Box", 1);
        ASSERT_NE(t, nullptr);
        clears->clear();
        tapScreen(*t);
        driver->frames(3);
        EXPECT_EQ(clears->singleClears.size(), 1u);
        EXPECT_EQ(clears->singleClears[t], 1);
        EXPECT_TRUE(freeInPool(*t));
        std::vector<PowerUpMagicTouch*> areas;
        engine->findObjectsOfType(areas);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_FALSE(areas[0]->touchCollider->enabled()) << "spent on its first tile";
        driver->runFor(0.6f);
        areas.clear();
        engine->findObjectsOfType(areas);
        EXPECT_TRUE(areas.empty()) << "the area removes itself";
    }

    // An area laid across two stacked tiles clears one of them only.
    std::vector<qm::GameObject*> stack = restingInBoard();
    qm::GameObject* lower = nullptr;
    qm::GameObject* upper = nullptr;
    for (qm::GameObject* a : stack)
        for (qm::GameObject* b : stack)
            if (std::fabs(worldX(*a) - worldX(*b)) < 0.3f &&
                std::fabs(worldY(*b) - worldY(*a) - 1.0f) < 0.05f) {
                lower = a;
                upper = b;
            }
    ASSERT_NE(lower, nullptr);
    clears->clear();
    engine->instantiate(gc().prefabMagicTouch.get(),
                        (lower->transform().position() + upper->transform().position()) * 0.5f);
    driver->frames(3);
    EXPECT_EQ(clears->singleClears.size(), 1u);
    EXPECT_EQ(clears->singleClears.count(lower) + clears->singleClears.count(upper), 1u);
}

TEST_F(PowerUpEffects, IceOverATileTheMagicTouchClearsFallsAndCracksOnLandingAndBombsClearItWholeOrCracked) {
    openBoard({"Red", "Ice"}, 3);
    untilBoardHolds(9);
    // An ice tile resting on a red one.
    qm::GameObject* ice = nullptr;
    qm::GameObject* under = nullptr;
    for (int i = 0; i < 60 * 30 && !ice; ++i) {
        for (qm::GameObject* a : restingInBoard())
            for (qm::GameObject* b : restingInBoard())
                if (a->name == "Red" && b->name == "Ice" && std::fabs(worldX(*a) - worldX(*b)) < 0.3f &&
                    std::fabs(worldY(*b) - worldY(*a) - 1.0f) < 0.05f) {
                    under = a;
                    ice = b;
                }
        if (!ice) driver->frame();
    }
    ASSERT_NE(ice, nullptr);
    auto* base = ice->getComponent<TileController>()->baseController();
    auto* sprite = ice->getComponent<qm::SpriteRenderer>();
    const bool crackedBefore = sprite->sprite == base->brokenIceSprite;
    pc().CheckPowerUp(kMagicTouch);
    tapScreen(*under);
    driver->runFor(1.0f);
    ASSERT_TRUE(freeInPool(*under));
    ASSERT_EQ(ice->tag, "Respawn");
    if (crackedBefore) {
        EXPECT_TRUE(freeInPool(*ice)) << "cracked ice that lands again clears";
    } else {
        EXPECT_EQ(sprite->sprite, base->brokenIceSprite) << "whole ice cracks on landing";
    }
    driver->runFor(PowerUpsController::kTouchSec);

    // The colour bomb takes every ice tile of the board, whole or cracked, one point each for the ice goal.
    const std::vector<qm::GameObject*> allIce = inBoardOfKind("Ice");
    ASSERT_FALSE(allIce.empty());
    const int left = goalLeft("Ice");
    arm(kColorBomb);
    tapScreen(*allIce.front());
    for (qm::GameObject* t : allIce) EXPECT_TRUE(freeInPool(*t));
    EXPECT_EQ(goalLeft("Ice"), left - static_cast<int>(allIce.size()));
}

}  // namespace
}  // namespace poweruptest
