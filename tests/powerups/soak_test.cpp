// Five simulated minutes of a four-column level with a power-up fired every few seconds between plain taps,
// for each of six seeds: no tile is ever lost from its pool or left out of place, no tile in play is left
// dimmed without being in the tap chain, none stays falling, and nothing is made or removed after the pools
// apart from the effect copies the power-ups and the level controller make (bursts, bombs, cones, areas,
// pop-ups).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "platform/anim/particle_burst.h"
#include "platform/object/scene.h"
#include "power_ups_fixture.h"

namespace poweruptest {
namespace {

using namespace powerups;

// The roots that are copies of effect templates: they come and go by design.
const std::set<std::string>& effectCopies() {
    // Names are matched exactly, so an effect whose copy is not listed here counts as an ordinary
    // object and breaks the comparison with the baseline in the soak below.
    static const std::set<std::string> names = {
        "Burst Red",      "Burst Yellow",   "Burst Green",   "Burst Blue", "Burst Purple", "Burst Orange",
        "Burst Box",      "Burst Cookie",   "Burst Ice",     "Tap Burst",  "IceCrack",     "ColorBombBurst",
        "CrossBombBurst", "MagicTouchArea", "ColorBomb",     "CrossBomb",  "ConeUp",       "ConeRight",
        "ConeDown",       "ConeLeft",       "AdCoinObtained"};
    return names;
}

// Objects of a tree, effect copies left out wherever they hang (the coin pop-up lives under a canvas).
size_t countTree(const qm::GameObject& o) {
    // Returning before the loop drops the whole subtree, so whatever hangs under an effect copy is
    // left out with it.
    if (effectCopies().count(o.name)) return 0;
    size_t n = 1;
    for (const auto& c : o.children()) n += countTree(*c);
    return n;
}

class PowerUpSoak : public PowerUpsTest, public ::testing::WithParamInterface<uint32_t> {
  protected:
    // Objects of the scene other than effect copies, active or not.
    size_t sceneObjects() {
        size_t n = 0;
        for (const auto& root : engine->activeScene().roots()) n += countTree(*root);
        return n;
    }
};

// Each pass of the loop makes at most one kind of move (release, offer, power-up, bomb tap or
// plain tap), runs one frame, and on every third frame checks all pools, the board list and the
// object count against what was recorded at the start.
TEST_P(PowerUpSoak, FiveMinutesOfPowerUpsLoseNoTileAndLeaveNoneMarkedOrStuck) {
    const uint32_t seed = GetParam();
    engine->random().seed(seed);
    qm::ParticleBurst::seedEffects(seed);
    reachLevel(3, 6);
    Level& l = level(3, 6);
    const std::vector<std::string> kinds = {"Red", "Yellow", "Green", "Blue", "Box", "Ice"};
    endless(l, kinds, 4);
    // Has to follow endless(), which sets this factor to 0.5.
    l.speedFactor = 0.1f;
    // Replaces the level's own goals with one for each kind in use, at a count far beyond what 300
    // seconds of taps can reach, so the level does not end during the run.
    std::vector<std::pair<std::string, int>> goals;
    for (const std::string& k : kinds) goals.emplace_back(k, 100000);
    setGoals(l, goals);
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) stockOf(n) = 1000;
    open(l);

    SpawnController& spawner = *parts.spawner->getComponent<SpawnController>();
    ASSERT_EQ(spawner.numColumns, 4);
    // Plain pointers in pool order, taken before any play; the checks compare them slot by slot,
    // so a tile replaced or moved to another slot fails as well as a missing one.
    std::vector<std::vector<qm::GameObject*>> pools;
    for (const auto& pool : spawner.tilesPool) {
        pools.emplace_back();
        for (const auto& h : pool) pools.back().push_back(h.get());
    }
    const size_t spawnerChildren = spawner.gameObject().childCount();
    // The baseline is taken after a second of play, so objects made while the scene starts up are
    // already in it.
    driver->runFor(1.0f);
    const size_t baseline = sceneObjects();

    // The moves are drawn from a generator of the test's own, apart from the engine's; seed 1
    // gives 1 * 7919 + 17 = 7936.
    std::mt19937 rng(seed * 7919u + 17u);
    auto uniform = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto randomTile = [&](const std::string& preferKind) -> qm::GameObject* {
        std::vector<qm::GameObject*> candidates, preferred;
        for (const auto& h : GameBoard::tilesInBoard) {
            qm::GameObject* t = h.get();
            // Tiles that are not fully opaque are passed over, so a press never picks one that is
            // dimmed at that moment.
            if (!t || t->getComponent<qm::SpriteRenderer>()->color.a != 1.0f) continue;
            candidates.push_back(t);
            if (t->name == preferKind) preferred.push_back(t);
        }
        // When the preferred kind is on the board, about seven presses in ten go to it, which
        // makes repeated taps on one kind, and so chains, likely; otherwise any candidate may be
        // drawn.
        const std::vector<qm::GameObject*>& from =
            !preferred.empty() && rng() % 10 < 7 ? preferred : candidates;
        if (from.empty()) return nullptr;
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
    };

    // Indexed by power-up number, 1 to 4; entry 0 stays at zero.
    int fired[5] = {}, offersWatched = 0, offersClosed = 0, taps = 0, frames = 0;
    // A negative bombTapAt means that no bomb is waiting for its tap; offerEndsAt uses the same
    // convention.
    double nextPowerUp = engine->time().time + 2.0, nextTap = nextPowerUp + 0.5, bombTapAt = -1.0;
    double offerEndsAt = -1.0;
    bool releasePending = false;
    qm::Vec2 pressedAt{};
    std::string lastKind;
    std::map<qm::GameObject*, int> fallingChecks;
    auto requestVideo = [&](int n) { pc().RewardedRequest(n); };
    // Only presses: the release comes on the next pass, so one frame runs with the pointer down.
    // It is released at the stored point even if the tile has moved since.
    auto pressAt = [&](qm::GameObject& t) {
        pressedAt = qm::Camera::main()->worldToCanvas(t.transform().position());
        driver->pointerDown(pressedAt);
        releasePending = true;
        lastKind = t.name;
        ++taps;
    };

    constexpr double kSoakSec = 300.0;
    const double end = engine->time().time + kSoakSec;
    // Measured in scaled time, so time spent behind an offer does not count towards the 300
    // seconds.
    while (engine->time().time < end) {
        const double now = engine->time().time;
        if (releasePending) {
            driver->pointerUp(pressedAt);
            releasePending = false;
        } else if (pu.offerPanel->activeSelf()) {
            // The clock is stopped behind the offer: the player watches the video or closes the panel.
            if (offerEndsAt < 0.0) offerEndsAt = engine->time().unscaledTime + 1.0;
            // Unscaled time is needed here, because the scaled clock stands still and would never
            // reach the deadline.
            if (engine->time().unscaledTime >= offerEndsAt) {
                offerEndsAt = -1.0;
                if (rng() % 2 == 0) {
                    for (int n = kColorBomb; n <= kFreezeTouch; ++n)
                        if (offerShown(n)) requestVideo(n);
                    // Posts the last reward requested, so the request just above has to come
                    // first.
                    video->watch();
                    ++offersWatched;
                } else {
                    pc().CloseRewardedPanel();
                    ++offersClosed;
                }
                for (int n = kColorBomb; n <= kFreezeTouch; ++n)
                    if (stockOf(n) <= 1) stockOf(n) = 1000;
            }
        } else if (now >= nextPowerUp) {
            const int n = static_cast<int>(rng() % 4) + 1;
            // Now and then a stock runs dry and the button offers a video instead.
            if (rng() % 12 == 0) stockOf(n) = 0;
            pc().CheckPowerUp(n);
            ++fired[n];
            // A bomb gets its tap 0.3 to 1.5 s later: pressed at 10 s, it is due between 10.3 and
            // 11.5. The next power-up is at least 2 s away, so the tap normally comes before it.
            if (n == kColorBomb || n == kCrossBomb) bombTapAt = now + uniform(0.3f, 1.5f);
            nextPowerUp = now + uniform(2.0f, 5.0f);
            // With the panel open the refill is left to the offer branch; here it covers a stock
            // that ran out without an offer, which would otherwise stay empty.
            if (stockOf(n) == 0 && !pu.offerPanel->activeSelf()) stockOf(n) = 1000;
        } else if (bombTapAt >= 0.0 && now >= bombTapAt) {
            // Cleared before a tile is looked for, so if none can be tapped the tap is dropped
            // rather than tried again each frame.
            bombTapAt = -1.0;
            if (qm::GameObject* t = randomTile("")) pressAt(*t);
        } else if (now >= nextTap) {
            if (qm::GameObject* t = randomTile(lastKind)) pressAt(*t);
            nextTap = now + uniform(0.3f, 1.2f);
        }
        driver->frame();
        ++frames;
        if (frames % 3 != 0) continue;

        for (size_t c = 0; c < pools.size(); ++c) {
            const auto& pool = spawner.tilesPool[c];
            ASSERT_EQ(pool.size(), pools[c].size());
            for (size_t i = 0; i < pool.size(); ++i) {
                qm::GameObject* t = pool[i].get();
                ASSERT_EQ(t, pools[c][i]) << "a pooled tile was lost";
                ASSERT_EQ(t->parent(), &spawner.gameObject());
                ASSERT_EQ(t->childCount(), 2u) << "a tile carries something of a power-up";
                const float alpha = t->getComponent<qm::SpriteRenderer>()->color.a;
                if (t->tag == "Respawn") {
                    ASSERT_TRUE(t->activeSelf());
                    // Dimming is allowed only while the tile is in the controller's tap chain.
                    if (alpha != 1.0f) {
                        const bool inChain =
                            std::find(gc().tappedTiles.begin(), gc().tappedTiles.end(),
                                      qm::Handle<qm::GameObject>(t)) != gc().tappedTiles.end();
                        ASSERT_TRUE(inChain) << "a tile left dimmed out of the chain at " << now << " s";
                    }
                    int& fell = fallingChecks[t];
                    // Adds 3 because three frames pass between checks, and any check at rest
                    // resets it; the limit of 180 is reached at the 60th falling check in a row.
                    fell = t->getComponent<TileController>()->falling ? fell + 3 : 0;
                    ASSERT_LT(fell, 180) << "a tile has been falling for three seconds";
                } else {
                    // A tile out of play must be fully reset: untagged, inactive, at local height
                    // zero and opaque, ready to be spawned again.
                    ASSERT_EQ(t->tag, "Untagged");
                    ASSERT_FALSE(t->activeSelf());
                    ASSERT_EQ(t->transform().localPosition.y, 0.0f);
                    ASSERT_EQ(alpha, 1.0f) << "a tile went back to its pool dimmed";
                }
            }
        }
        for (const auto& h : GameBoard::tilesInBoard) {
            ASSERT_TRUE(h) << "the board lists a removed tile";
            ASSERT_TRUE(h->activeSelf() && h->tag == "Respawn") << "the board lists a tile out of play";
            // Each tile may be listed only once.
            ASSERT_EQ(std::count(GameBoard::tilesInBoard.begin(), GameBoard::tilesInBoard.end(), h), 1);
        }
        ASSERT_EQ(spawner.gameObject().childCount(), spawnerChildren);
        ASSERT_EQ(sceneObjects(), baseline) << "an object was made or removed at " << now << " s";
    }

    int singleClears = 0;
    for (const auto& [t, n] : clears->singleClears) singleClears += n;
    // Gaps of 2 to 5 s average 3.5 s, so about 85 presses are expected in 300 s. These are
    // presses, including those that only opened an offer; the analytics counts below are of
    // power-ups that took effect.
    EXPECT_GE(fired[kColorBomb] + fired[kCrossBomb] + fired[kMagicTouch] + fired[kFreezeTouch], 60);
    EXPECT_GT(analytics.count("PowerUp:BombaColor"), 5);
    EXPECT_GT(analytics.count("PowerUp:BombaEnCruz"), 5);
    EXPECT_GT(analytics.count("PowerUp:MagicTouch"), 5);
    EXPECT_GT(analytics.count("PowerUp:FreezeTouch"), 5);
    EXPECT_GT(singleClears, 100);
    std::printf(
        "powerup soak seed %u: %d frames, %.0f s; presses colour %d cross %d magic %d freeze %d; gone off: "
        "colour "
        "%d cross %d; touches started: magic %d freeze %d; offers watched %d closed %d; %d tile taps; %d "
        "single "
        "clears, %zu tiles returned to their pools\n",
        seed, frames, kSoakSec, fired[1], fired[2], fired[3], fired[4], analytics.count("PowerUp:BombaColor"),
        analytics.count("PowerUp:BombaEnCruz"), analytics.count("PowerUp:MagicTouch"),
        analytics.count("PowerUp:FreezeTouch"), offersWatched, offersClosed, taps, singleClears,
        clears->resets.size());
}

// Each seed runs as a separate test with its own fixture, so nothing in the fixture's members
// carries over between them.
INSTANTIATE_TEST_SUITE_P(Seeds, PowerUpSoak, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace poweruptest
