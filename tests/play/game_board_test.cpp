// The board: who is in play inside it at the top limit, the level timer's start, and marked tiles leaving at
// the top.
#include <gtest/gtest.h>

#include <algorithm>

#include "board_fixture.h"
#include "platform/physics/collider.h"
#include "platform/render/sprite_renderer.h"

namespace boardtest {
namespace {

// Enters and leaves handed to the board as the physics world would, with the tile placed exactly.
TEST_F(BoardTest, MembershipIsDecidedStrictlyAtTheTopLimitBothWays) {
    startLevel(3, {"Red"});
    driver->frame();
    GameBoard& board = *refs.board;
    qm::GameObject* tile = columnInPlay(0).front();
    auto& body = *tile->getComponent<qm::BoxCollider>();
    // Puts the tile in a known state whatever the last case left: taken off the list first, so no
    // entry is doubled, then listed with both flags set if the case wants it. No frame runs
    // between cases, so the tile stays exactly where it is put.
    auto place = [&](float y, bool falling, bool listed) {
        tile->transform().localPosition.y = y;
        ctl(*tile).falling = falling;
        GameBoard::unlist(*tile);
        ctl(*tile).tileInBoard = base(*tile).tileInBoard = false;
        if (listed) {
            GameBoard::tilesInBoard.emplace_back(tile);
            ctl(*tile).tileInBoard = base(*tile).tileInBoard = true;
        }
    };
    struct Case {
        const char* what;
        float y;
        bool falling;
        bool listedBefore;
        bool entering;
        bool listedAfter;
    };
    // The limit is 1000, and a tile exactly on it changes nothing in either direction: entering
    // there does not join, leaving there does not remove. A falling tile turns the exit round:
    // going out at 1000.1 puts it on the list, where a tile that isn't falling is taken off.
    const Case cases[] = {
        {"enters below the limit", 999.9f, false, false, true, true},
        {"enters at the limit", 1000.0f, false, false, true, false},
        {"enters above the limit", 1000.1f, false, false, true, false},
        {"enters twice", 500.0f, false, true, true, true},
        {"leaves at the limit", 1000.0f, false, true, false, true},
        {"leaves above the limit", 1000.1f, false, true, false, false},
        {"leaves low (falls out of the bottom)", 300.0f, false, true, false, true},
        {"falls back out above the limit", 1000.1f, true, false, false, true},
        {"falls back out at the limit", 1000.0f, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.y, c.falling, c.listedBefore);
        if (c.entering) {
            board.onTriggerEnter(body);
        } else {
            board.onTriggerExit(body);
        }
        // Counts entries instead of looking for one, so "enters twice" fails if the tile is listed
        // a second time.
        EXPECT_EQ(std::count(GameBoard::tilesInBoard.begin(), GameBoard::tilesInBoard.end(),
                             qm::Handle<qm::GameObject>(tile)),
                  c.listedAfter ? 1 : 0);
        // Joining sets both flags; leaving at the top keeps them as they were.
        const bool flags = c.listedAfter || (c.listedBefore && !c.entering);
        // A set flag therefore does not mean the tile is listed: after "leaves above the limit"
        // both flags are true and the count is 0.
        EXPECT_EQ(ctl(*tile).tileInBoard, flags);
        EXPECT_EQ(base(*tile).tileInBoard, flags);
    }
}

TEST_F(BoardTest, TheFirstRowReachingTheBoardStartsTheGameOnce) {
    startLevel(4, {"Red", "Yellow"}, 0.0f, true);
    ASSERT_TRUE(runUntil([&] { return !recorder->startGame.empty(); }, 10.0f));
    // When the first row's top sensor reaches the board's bottom edge, on its quick first rise.
    const float speed = std::max(board::kTileBaseSpeed, board::kQuickRiseSpeed) * board::kLocalPerWorld;
    // The distance from local height 0 to where the top sensor touches the board's bottom edge,
    // divided by the rise speed in local units a second.
    const float expected = (board::kBoardBottomLocal - board::kTopSensorTop * board::kTileLocal) / speed;
    EXPECT_NEAR(recorder->startGame[0].time, expected, 0.1);
    EXPECT_TRUE(refs.board->isGameStarted);
    runSeconds(20.0f);
    // More rows arrive during these 20 seconds, and none of them may post the start again.
    EXPECT_EQ(recorder->startGame.size(), 1u);
}

TEST_F(BoardTest, OnlyAMarkedTileLeavingAtTheTopIsReportedUntapped) {
    startLevel(3, {"Red", "Yellow"});
    runSeconds(12.0f);
    // Columns are sorted lowest first, so `back()` is the highest tile and the next of its column
    // to leave at the top.
    qm::GameObject* marked = columnInPlay(0).back();
    qm::GameObject* plain = columnInPlay(1).back();
    ASSERT_TRUE(GameBoard::isListed(*marked));
    ASSERT_TRUE(GameBoard::isListed(*plain));
    // The lowered alpha is the whole mark; no tap is posted.
    marked->getComponent<qm::SpriteRenderer>()->color.a = 0.6f;
    // Waits for both tiles to leave, so the plain one has had its chance to be reported before the
    // count is taken.
    ASSERT_TRUE(
        runUntil([&] { return !GameBoard::isListed(*marked) && !GameBoard::isListed(*plain); }, 10.0f));
    EXPECT_GT(localY(*marked), board::kBoardTopLocal) << "it left at the top";
    ASSERT_EQ(recorder->untapped.size(), 1u);
    EXPECT_EQ(recorder->untapped[0].object, marked);
    runSeconds(10.0f);
    EXPECT_EQ(recorder->untapped.size(), 1u) << "unmarked tiles leave without a word";
}

}  // namespace
}  // namespace boardtest
