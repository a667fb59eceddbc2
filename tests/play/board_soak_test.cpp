// Ten simulated minutes of a four-column board with random clears and no player: no tile is ever lost from
// its pool, landed tiles of a column never overlap, rows keep coming, and nothing is made or removed after
// the pools are built (the ice crack effects are the only objects that come and go, by design).
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "board_fixture.h"
#include "core/bus/notification_names.h"
#include "platform/object/object_registry.h"

namespace boardtest {
namespace {

// Tap matching's part in this run: a cracked ice tile that lands again is cleared.
class IceClearer : public qm::Behaviour<IceClearer> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<IceClearer>& t) {
        t.on(msg::OneTapOnePoint, &IceClearer::OneTapOnePoint);
    }
    void start() override { Bus().AddObservers(this); }
    void OneTapOnePoint(const Notification& n) {
        ++cleared;
        Bus().PostNotification(this, msg::ResetTileInPool, n.data);
    }
    int cleared = 0;
};

TEST_F(BoardTest, TenMinutesOfRandomClearsLoseNothingAndNeverOverlap) {
    constexpr int kColumns = 4;
    constexpr float kTolerance = 3.0f;  // local units, about 1 % of a tile
    startLevel(kColumns, {"Red", "Yellow", "Green", "Blue", "Ice"}, 0.1f);
    driver->frame();
    auto& ice = engine->createObject("IceClearer").addComponent<IceClearer>();

    std::vector<std::vector<qm::GameObject*>> tiles(kColumns);
    for (int c = 0; c < kColumns; ++c)
        for (const auto& h : pool(c)) tiles[static_cast<size_t>(c)].push_back(h.get());
    qm::GameObject& spawnerObject = spawner().gameObject();
    const size_t spawnerChildren = spawnerObject.childCount();
    auto liveObjects = [&] {
        std::vector<qm::GameObject*> effects;
        for (const auto& root : engine->activeScene().roots())
            if (root->name == "IceCrack") effects.push_back(root.get());
        // An effect copy is one object with one component.
        return qm::ObjectRegistry::instance().liveCount() - 2 * effects.size();
    };
    runSeconds(1.0f);
    const size_t baseline = liveObjects();

    std::mt19937 rng(20240611u);
    // About one tile a second, as a player clearing a match every few seconds would; the rows bring about
    // two.
    std::uniform_real_distribution<float> wait(1.0f, 2.5f);
    float nextClear = 1.0f;
    int clears = 0, frames = 0, landedPairsChecked = 0;
    std::map<qm::GameObject*, int> fallingFrames;

    const int totalFrames = static_cast<int>(600.0f / qm::HeadlessDriver::kFrameSec);
    for (int f = 0; f < totalFrames; ++f) {
        driver->frame();
        ++frames;
        const float now = static_cast<float>(engine->time().time);
        if (now >= nextClear && !GameBoard::tilesInBoard.empty()) {
            // One tile, or now and then three of a column at once, as a match may leave.
            std::uniform_int_distribution<size_t> pick(0, GameBoard::tilesInBoard.size() - 1);
            const int count = (rng() % 5 < 2) ? 3 : 1;
            for (int k = 0; k < count && !GameBoard::tilesInBoard.empty(); ++k) {
                pick = std::uniform_int_distribution<size_t>(0, GameBoard::tilesInBoard.size() - 1);
                if (qm::GameObject* t = GameBoard::tilesInBoard[pick(rng)].get()) {
                    clear(*t);
                    ++clears;
                }
            }
            nextClear = now + wait(rng);
        }
        if (f % 3 != 0) continue;

        for (int c = 0; c < kColumns; ++c) {
            const auto& p = pool(c);
            ASSERT_EQ(p.size(), tiles[static_cast<size_t>(c)].size());
            std::vector<qm::GameObject*> inPlay;
            for (size_t i = 0; i < p.size(); ++i) {
                qm::GameObject* t = p[i].get();
                ASSERT_EQ(t, tiles[static_cast<size_t>(c)][i]) << "a pooled tile was lost";
                ASSERT_EQ(t->parent(), &spawnerObject);
                ASSERT_NEAR(localX(*t), board::columnCentreXLocal(c), 0.01f);
                if (t->tag == "Respawn") {
                    ASSERT_TRUE(t->activeSelf());
                    ASSERT_GT(localY(*t), -1.0f);
                    ASSERT_LT(localY(*t), board::kRecycleBandTopLocal + board::kTileLocal);
                    inPlay.push_back(t);
                    int& fell = fallingFrames[t];
                    fell = ctl(*t).falling ? fell + 3 : 0;
                    ASSERT_LT(fell, 180) << "a tile has been falling for three seconds";
                } else {
                    ASSERT_EQ(t->tag, "Untagged");
                    ASSERT_FALSE(t->activeSelf());
                    ASSERT_EQ(localY(*t), 0.0f);
                }
            }
            std::sort(inPlay.begin(), inPlay.end(), [](auto* a, auto* b) { return localY(*a) < localY(*b); });
            ASSERT_FALSE(inPlay.empty());
            ASSERT_LT(localY(*inPlay.front()), board::kTileLocal * 1.05f) << "rows stopped coming";
            for (size_t i = 1; i < inPlay.size(); ++i) {
                if (ctl(*inPlay[i]).falling || ctl(*inPlay[i - 1]).falling) continue;
                ++landedPairsChecked;
                ASSERT_GE(localY(*inPlay[i]) - localY(*inPlay[i - 1]), board::kTileLocal - kTolerance)
                    << "column " << c << " at " << now << " s";
            }
        }
        for (const auto& h : GameBoard::tilesInBoard) {
            ASSERT_TRUE(h) << "the board lists a removed tile";
            ASSERT_TRUE(h->activeSelf() && h->tag == "Respawn") << "the board lists a tile out of play";
            ASSERT_EQ(std::count(GameBoard::tilesInBoard.begin(), GameBoard::tilesInBoard.end(), h), 1);
        }
        ASSERT_EQ(spawnerObject.childCount(), spawnerChildren);
        ASSERT_EQ(liveObjects(), baseline) << "an object was made or removed at " << now << " s";
    }
    EXPECT_GT(clears, 500);
    EXPECT_GT(ice.cleared, 5) << "ice cleared by landing twice";
    EXPECT_GT(landedPairsChecked, 100000);
    std::printf("soak: %d frames, %d clears, %d ice clears, %d landed pairs checked\n", frames, clears,
                ice.cleared, landedPairsChecked);
}

}  // namespace
}  // namespace boardtest
