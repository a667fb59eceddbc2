/*
 * Builds the guide's cards out of widgets. A card's index selects its key and icon in kLooks, its
 * wording in kTexts and its drawing function in kPictures, so the three tables must keep one
 * order. buildCard lays out the frame, calls the drawing function for the picture well, adds the
 * ribbon and the lines, and leaves the card hidden. The drawing functions compose small helpers
 * such as art, arrow, hand and miniBoard, with positions measured from the middle of the well. The
 * final-level card holds a variant for each world, and showWorldParts later picks one by child
 * position.
 */
#include "content/guide/guide_cards.h"

#include <cassert>
#include <string>

#include "content/kit/widgets.h"
#include "platform/engine/engine.h"
#include "platform/object/game_object.h"

namespace guide {

namespace {

using qm::Color;
using qm::GameObject;
using qm::Vec2;

// Writing on the light window, as on the game scene's other windows.
constexpr Color kInk{0.36f, 0.2f, 0.45f, 1.0f};
// The picture well: the blue-grey the art is drawn to sit on.
constexpr Color kWell{0.68f, 0.78f, 1.0f, 1.0f};
// Arrows and counts on the well.
constexpr Color kArrow{1.0f, 0.72f, 0.25f, 1.0f};
constexpr Color kGlow{1.0f, 0.93f, 0.55f, 0.85f};

// The well's middle lies 120 above the card's, so the well spans -70 to 310 in the card's height.
// The first line, 70 high at -115, starts at -80, just under it.
constexpr Vec2 kPictureSize{960.0f, 380.0f};
constexpr float kPictureY = 120.0f;

// The key goes into the card's object name ("Page" and the key) and so into the path by which the
// language table finds its texts; the second value is the picture on its topic button. Changing a
// key means changing the paths in the texts file too.
const CardLook kLooks[kCards] = {
    {"HowToPlay", "Red"},         {"ColorBomb", "ColorBomb"}, {"CrossBomb", "CrossBomb"},
    {"MagicTouch", "MagicTouch"}, {"Stars", "StarFull"},      {"FinalLevel", "Knight1Caged"},
    {"World2", "Character2"},     {"World3", "Spider"},       {"FreezeTouch", "FreezeTouch"},
    {"World4", "Character4"},     {"Boxes", "Box"},           {"Cookies", "Cookie"},
    {"Ice", "Ice"},
};

// The wording a card is built with, before the language table is applied.
struct CardText {
    const char* title;
    const char* line1;
    const char* line2;  // none on the final-level card: its world parts hold the second line
};
// Same order as kLooks. Numbers in these lines, such as the seven seconds, four columns or three
// taps, are drawn again by hand in the pictures below, so a change of rule touches both.
const CardText kTexts[kCards] = {
    {"How to play", "Tap three of a kind, one after another, anywhere", "Meet the goals before time runs out"},
    {"Colour bomb", "Tap the bomb, then tap a tile:", "every tile of that kind is cleared"},
    {"Cross bomb", "Tap the bomb, then tap a tile:", "its row and its column are cleared"},
    {"Magic touch", "For seven seconds,", "every tile you tap is cleared"},
    {"Stars", "Finish with time left to keep your stars", "Stars open the final level of each world"},
    {"Final level", "Win with three stars to free the knight", nullptr},
    {"World 2", "Four columns, and the tiles rise faster", "Keep an eye on every column"},
    {"World 3", "Spiders spin webs down the columns", "Tap a spider three times to chase it off"},
    {"Freeze touch", "For seven seconds,", "the clock stands still"},
    {"World 4", "Six kinds of tile, and less time", "Use your power-ups wisely!"},
    {"Boxes", "Boxes can't be tapped: they rise out at the top", "A bomb clears them on the way"},
    {"Cookies", "Cookies go four in a row, not three", "Tap four cookies to clear them"},
    {"Ice", "Ice can't be tapped: clear the tiles under it", "It cracks when it falls, and breaks the next time"},
};

// ---------------------------------------------------------------------------------------------------------------
// Picture pieces, placed by their centre from the middle of their parent.

GameObject& art(qm::Engine& e, GameObject& parent, std::string name, std::string_view artName, Vec2 size,
                Vec2 pos, Color color = Color::white(), float rotationDeg = 0.0f) {
    // The anchor is the parent's middle, with x to the right and y up, so pieces keep their layout
    // whatever the parent's size. Names need not be unique: a picture has many children called
    // "Tile".
    GameObject& o = kit::widget(e, parent, std::move(name), kit::centred({0.5f, 0.5f}, size, pos));
    kit::image(o, artName, {.color = color});
    o.transform().localRotationDeg = rotationDeg;
    return o;
}

// An arrow pointing the way (0: right, 90: up, -90: down).
GameObject& arrow(qm::Engine& e, GameObject& parent, Vec2 pos, float rotationDeg = 0.0f,
                  float size = 110.0f) {
    // The art points right when unturned, and positive degrees turn it counterclockwise, hence 90
    // for up.
    return art(e, parent, "Arrow", "IconNext", {size, size}, pos, kArrow, rotationDeg);
}

// The pointing hand, its fingertip at `tip`.
GameObject& hand(qm::Engine& e, GameObject& parent, Vec2 tip, float size = 110.0f) {
    // The art is placed by its centre, so the centre is moved off the tip in proportion to the
    // size: at the default 110 it lies 13.2 to the right and 49.5 below. Callers can thus give the
    // spot being tapped at any size.
    return art(e, parent, "Hand", "IconHand", {size, size}, tip + Vec2{size * 0.12f, -size * 0.45f});
}

// A soft glow behind something that is being cleared or used.
GameObject& glow(qm::Engine& e, GameObject& parent, Vec2 pos, float size, Color color = kGlow) {
    return art(e, parent, "Glow", "ParticleGlow", {size, size}, pos, color);
}

// A few stars bursting around `pos`.
void sparkle(qm::Engine& e, GameObject& parent, Vec2 pos, float radius,
             Color color = {1.0f, 0.95f, 0.6f, 1.0f}) {
    // Six points of a unit circle, 60 degrees apart, clockwise from the top. With radius 120 the
    // second one lands 104.4 to the right and 60 up.
    const Vec2 offsets[] = {{0.0f, 1.0f},  {0.87f, 0.5f},   {0.87f, -0.5f},
                            {0.0f, -1.0f}, {-0.87f, -0.5f}, {-0.87f, 0.5f}};
    // Even points get the larger star and odd ones the smaller spark, so the two alternate around
    // the ring.
    for (int i = 0; i < 6; ++i) {
        const float size = i % 2 ? 34.0f : 46.0f;
        art(e, parent, "Spark", i % 2 ? "ParticleSpark" : "ParticleStar", {size, size},
            pos + offsets[i] * radius, color);
    }
}

// A number in a dark disc (the order of taps, a count).
void badge(qm::Engine& e, GameObject& parent, std::string text, Vec2 pos, float size = 58.0f) {
    // The number is a child of the disc and so stays with it. Its size follows the disc's and is
    // cut to a whole number: a disc of 58 gives 34.
    GameObject& o = art(e, parent, "Badge", "PageDot", {size, size}, pos, {0.2f, 0.14f, 0.36f, 0.95f});
    kit::text(e, o,
              {.name = "Count", .label = {.text = std::move(text), .size = static_cast<int>(size * 0.6f)}});
}

// A short caption in white on the well (a duration, "x3").
void caption(qm::Engine& e, GameObject& parent, std::string name, std::string text, Vec2 pos, int size = 48) {
    // The box stays 240 by 70 whatever the text size, so a longer or larger caption needs a look
    // at the fit.
    kit::text(e, parent,
              {.name = std::move(name),
               .place = kit::centred({0.5f, 0.5f}, {240.0f, 70.0f}, pos),
               .label = {.text = std::move(text), .size = size, .color = {1.0f, 0.97f, 0.86f, 1.0f}}});
}

// A little board: a see-through well with `columns` x `rows` tiles (null: an empty cell), laid from the top
// row, centred at `pos`. Returns the board; cell (c, r) is centred at cellPoint.
struct MiniBoard {
    // Only the measures of a board, without any handle to its objects. The middle is given in the
    // parent's coordinates.
    Vec2 pos;
    float cell;
    int columns, rows;
    // Counts cells from the board's middle, with row 0 on top. For a 3 by 3 board of 112 cells at
    // (-250, 0), cell (0, 0) is at (-362, 112) and cell (2, 1) at (-138, 0). An even number of
    // columns puts the middle between two cells.
    Vec2 cellPoint(int c, int r) const {
        return pos + Vec2{(static_cast<float>(c) - (columns - 1) * 0.5f) * cell,
                          ((rows - 1) * 0.5f - static_cast<float>(r)) * cell};
    }
};
// The array must hold columns times rows entries, row by row: in a board three wide, cell (1, 2)
// is entry 7. The tiles are children of the parent and not of the well, so cellPoint also serves
// for hands, badges and glows that the caller adds to that parent.
MiniBoard miniBoard(qm::Engine& e, GameObject& parent, Vec2 pos, float cell, int columns, int rows,
                    const char* const* tiles, Color tint = Color::white()) {
    const MiniBoard b{pos, cell, columns, rows};
    // The 24 extra leave a rim of 12 on each side. Three rows of 112 make 360, which still fits
    // the 380 of the picture; larger cells would soon stick out.
    GameObject& well = kit::widget(
        e, parent, "Board", kit::centred({0.5f, 0.5f}, {cell * columns + 24.0f, cell * rows + 24.0f}, pos));
    kit::sliced(well, "BoardPanel", {.color = {0.3f, 0.3f, 0.5f, 0.9f}});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (const char* tile = tiles[r * columns + c])
                art(e, parent, "Tile", tile, {cell * 0.9f, cell * 0.9f}, b.cellPoint(c, r), tint);
    return b;
}

// ---------------------------------------------------------------------------------------------------------------
// The pictures, one per card, in the picture well (960 x 380, origin in its middle).

void howToPlay(qm::Engine& e, GameObject& p) {
    // Three hearts scattered over a little board, tapped one after the other wherever they are (the order
    // on their badges), then gone in a burst: a match is any three of a kind, not three side by side.
    const char* tiles[] = {"Red", "Blue", "Yellow", "Yellow", "Green", "Red", "Blue", "Red", "Green"};
    const MiniBoard b = miniBoard(e, p, {-250.0f, 0.0f}, 112.0f, 3, 3, tiles);
    // Column and row of each "Red" in the array above (entries 0, 5 and 7), in the order of
    // tapping. Move a red tile and its pair here must move with it.
    const int hearts[3][2] = {{0, 0}, {2, 1}, {1, 2}};
    for (int i = 0; i < 3; ++i)
        badge(e, p, std::to_string(i + 1), b.cellPoint(hearts[i][0], hearts[i][1]) + Vec2{38.0f, 40.0f}, 50.0f);
    // The hand is on the third heart, the tap that completes the match.
    hand(e, p, b.cellPoint(1, 2) + Vec2{22.0f, -18.0f}, 80.0f);
    arrow(e, p, {90.0f, 10.0f});
    glow(e, p, {300.0f, 10.0f}, 260.0f);
    // The three faded hearts stand at x 230, 300 and 370, so that they are centred on the glow and
    // the burst at 300.
    for (int i = 0; i < 3; ++i)
        art(e, p, "Cleared", "Red", {90.0f, 90.0f}, {230.0f + 70.0f * static_cast<float>(i), 10.0f},
            {1.0f, 1.0f, 1.0f, 0.35f});
    sparkle(e, p, {300.0f, 10.0f}, 120.0f);
}

// Reads from left to right: tap the bomb, then tap a tile, with every tile of that kind lit up on
// the board.
void colorBomb(qm::Engine& e, GameObject& p) {
    glow(e, p, {-340.0f, 0.0f}, 230.0f);
    art(e, p, "Bomb", "ColorBomb", {170.0f, 170.0f}, {-340.0f, 0.0f});
    hand(e, p, {-310.0f, -55.0f}, 100.0f);
    arrow(e, p, {-140.0f, 0.0f});
    const char* tiles[] = {"Yellow", "Blue", "Red", "Blue", "Green", "Yellow", "Red", "Yellow", "Blue"};
    const MiniBoard b = miniBoard(e, p, {190.0f, 0.0f}, 105.0f, 3, 3, tiles);
    // The lit cells are found from the tile array itself, so they follow a change of layout.
    // Comparing as string_view compares the letters, not the pointers.
    for (int i = 0; i < 9; ++i)
        if (std::string_view(tiles[i]) == "Blue") {
            // Turns the entry number back into column and row: entry 3 is column 0, row 1. Both
            // threes are the board's width.
            const Vec2 at = b.cellPoint(i % 3, i / 3);
            glow(e, p, at, 150.0f, {0.85f, 0.6f, 1.0f, 0.9f});
            art(e, p, "Star", "ParticleStar", {50.0f, 50.0f}, at + Vec2{34.0f, 34.0f});
        }
    // This cell is fixed, unlike the glows: (1, 0) must hold a blue tile for the picture to make
    // sense.
    hand(e, p, b.cellPoint(1, 0) + Vec2{0.0f, -25.0f}, 95.0f);
}

// Same left half as the colour bomb's picture, so that the two power-ups read alike; the board
// shows the moment of the blast.
void crossBomb(qm::Engine& e, GameObject& p) {
    glow(e, p, {-340.0f, 0.0f}, 230.0f);
    art(e, p, "Bomb", "CrossBomb", {170.0f, 170.0f}, {-340.0f, 0.0f});
    hand(e, p, {-310.0f, -55.0f}, 100.0f);
    arrow(e, p, {-140.0f, 0.0f});
    // The corners stay; the bomb's row and column burn away from the middle.
    const char* tiles[] = {"Green", nullptr, "Yellow", nullptr, nullptr, nullptr, "Blue", nullptr, "Red"};
    const MiniBoard b = miniBoard(e, p, {190.0f, 0.0f}, 105.0f, 3, 3, tiles);
    glow(e, p, b.cellPoint(1, 1), 190.0f, {1.0f, 0.7f, 0.35f, 0.9f});
    art(e, p, "Bomb", "CrossBomb", {95.0f, 95.0f}, b.cellPoint(1, 1));
    // The four cones fill the cells left null beside the middle. The upright pair is 80 by 100 and
    // the sideways pair 100 by 80, each longer along its own direction.
    art(e, p, "Cone", "ConeUp", {80.0f, 100.0f}, b.cellPoint(1, 0));
    art(e, p, "Cone", "ConeDown", {80.0f, 100.0f}, b.cellPoint(1, 2));
    art(e, p, "Cone", "ConeLeft", {100.0f, 80.0f}, b.cellPoint(0, 1));
    art(e, p, "Cone", "ConeRight", {100.0f, 80.0f}, b.cellPoint(2, 1));
}

void magicTouch(qm::Engine& e, GameObject& p) {
    glow(e, p, {-340.0f, 0.0f}, 230.0f);
    art(e, p, "Wand", "MagicTouch", {170.0f, 170.0f}, {-340.0f, 0.0f});
    caption(e, p, "Duration", "7 s", {-340.0f, -125.0f});
    arrow(e, p, {-140.0f, 0.0f});
    // Each tile tapped goes at once, one at a time.
    const char* kinds[] = {"Green", "Blue", "Purple"};
    // Tiles stand at x 60, 210 and 360. Only the middle one is being cleared: faded, ringed and
    // sparkling, with the hand below set to the same x of 210.
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{60.0f + 150.0f * static_cast<float>(i), 10.0f};
        art(e, p, "Tile", kinds[i], {120.0f, 120.0f}, at, {1.0f, 1.0f, 1.0f, i == 1 ? 0.45f : 1.0f});
        if (i == 1) {
            art(e, p, "Area", "MagicTouchArea", {170.0f, 170.0f}, at);
            sparkle(e, p, at, 85.0f, {0.85f, 1.0f, 0.9f, 1.0f});
        }
    }
    hand(e, p, {210.0f, -35.0f});
}

// A time bar, `full` of it left, with its three stars.
void timeBar(qm::Engine& e, GameObject& p, Vec2 pos, float width, float full, bool frozen) {
    // The part that is left is given as a share of the bar's width from 0 to 1. The fill is
    // anchored from the left edge to that share and then inset: at 0.6 of a bar 420 wide it runs
    // from 12 to 250.
    GameObject& bar = kit::widget(e, p, "TimeBar", kit::centred({0.5f, 0.5f}, {width, 70.0f}, pos));
    kit::sliced(bar, "TimeBarFrame");
    GameObject& fill = kit::widget(e, bar, "Fill",
                                   {.anchorMin = {0.0f, 0.0f},
                                    .anchorMax = {full, 1.0f},
                                    .size = {0.0f, 0.0f},
                                    .offsetMin = Vec2{12.0f, 12.0f},
                                    .offsetMax = Vec2{-2.0f, -12.0f}});
    kit::sliced(fill, "TimeBarFill");
    // A star is lit when the fill reaches it: 0.92 lights all three, 0.6 only the first. The small
    // allowance keeps a star lit when it stands exactly at the fill's end, despite rounding.
    for (float t : {0.35f, 0.65f, 0.9f})
        kit::image(kit::widget(e, bar, "Star", kit::centred({t, 0.5f}, {76.0f, 76.0f})),
                   t <= full + 0.01f ? "StarFull" : "StarEmpty");
    // Added last, so that the frost lies over the fill and the stars alike.
    if (frozen)
        kit::sliced(kit::widget(e, bar, "Frost", kit::fill()), "PanelInner",
                    {.color = {0.55f, 0.9f, 1.0f, 0.6f}});
}

void stars(qm::Engine& e, GameObject& p) {
    art(e, p, "Clock", "IconClock", {110.0f, 110.0f}, {-400.0f, 20.0f});
    // Just past the last star at 0.9, so all three are lit before the arrow leads to the rank.
    timeBar(e, p, {-135.0f, 20.0f}, 390.0f, 0.92f, false);
    caption(e, p, "TimeCaption", "+ time", {-135.0f, -80.0f}, 42);
    arrow(e, p, {135.0f, 20.0f});
    art(e, p, "Rank", "Rank3", {260.0f, 118.0f}, {320.0f, 20.0f});
}

// The order of children made here is a contract with showWorldParts: 0 the common part, 1 to 4 the
// worlds, 5 "NextWorld", 6 "LastWorld". The list itself must stay the picture's first child.
// Anything new belongs at the end.
void finalLevel(qm::Engine& e, GameObject& p) {
    // Every world's part sits in one list; the guide shows the part of the world being played.
    GameObject& parts = kit::widget(e, p, "WorldParts", kit::fill());
    GameObject& common = kit::widget(e, parts, "Common", kit::fill());
    art(e, common, "Rank", "Rank3", {290.0f, 132.0f}, {-40.0f, 20.0f});
    arrow(e, common, {150.0f, 20.0f}, 0.0f, 100.0f);
    // World w becomes child w because the common part already took place 0. All four start hidden,
    // so the card shows no knight until showWorldParts is called.
    for (int w = 1; w <= 4; ++w) {
        GameObject& part = kit::widget(e, parts, "World" + std::to_string(w), kit::fill());
        art(e, part, "Caged", "Knight" + std::to_string(w) + "Caged", {230.0f, 290.0f}, {-320.0f, 10.0f});
        glow(e, part, {330.0f, 10.0f}, 300.0f);
        art(e, part, "Free", "Knight" + std::to_string(w) + "Free", {230.0f, 290.0f}, {330.0f, 10.0f});
        part.setActive(false);
    }
    // The second line of the card: a next world to open, or, in the last world, the end of the journey.
    constexpr float kLine2Y = -175.0f - kPictureY;
    // These lines hang from the picture, whose middle is 120 above the card's. The height of -295
    // there is -175 on the card, the place where buildCard puts the second line of other cards.
    const char* lines[2][2] = {{"NextWorld", "...and open the next world"},
                               {"LastWorld", "...and bring peace to Quillmoor"}};
    for (int i = 0; i < 2; ++i) {
        qm::UiText& t = kit::text(e, parts,
                                  {.name = lines[i][0],
                                   .place = kit::centred({0.5f, 0.5f}, {1000.0f, 70.0f}, {0.0f, kLine2Y}),
                                   .label = {.text = lines[i][1], .size = 42, .color = kInk, .bold = false}});
        // The line for a next world is the one shown until showWorldParts decides.
        t.gameObject().setActive(i == 0);
    }
}

// The gaps in the top row leave the second and fourth columns one tile higher, which shows the
// columns apart from one another.
void world2(qm::Engine& e, GameObject& p) {
    art(e, p, "Mascot", "Character2", {260.0f, 260.0f}, {-330.0f, 0.0f});
    const char* tiles[] = {nullptr,  "Blue", nullptr, "Red",    "Green", "Purple",
                           "Yellow", "Blue", "Red",   "Yellow", "Green", "Purple"};
    miniBoard(e, p, {70.0f, 0.0f}, 84.0f, 4, 3, tiles);
    // Rising, fast.
    arrow(e, p, {330.0f, -60.0f}, 90.0f, 100.0f);
    arrow(e, p, {330.0f, 50.0f}, 90.0f, 100.0f);
}

void world3(qm::Engine& e, GameObject& p) {
    art(e, p, "Mascot", "Character3", {260.0f, 260.0f}, {-330.0f, 0.0f});
    // A spider on its web down a column, and the hand tapping it.
    for (int i = 0; i < 2; ++i)
        art(e, p, "Cobweb", "Cobweb1", {120.0f, 120.0f}, {-20.0f, 140.0f - 95.0f * static_cast<float>(i)});
    // The two cobwebs above are 120 high but only 95 apart, so they overlap into one strip that
    // ends behind the spider.
    art(e, p, "Spider", "Spider", {160.0f, 160.0f}, {-20.0f, -30.0f});
    hand(e, p, {0.0f, -90.0f});
    caption(e, p, "Taps", "x3", {120.0f, -30.0f}, 64);
    arrow(e, p, {220.0f, -10.0f}, 0.0f, 100.0f);
    // The outcome of the three taps: the dizzy spider, with an arrow up beneath it for its way
    // out.
    art(e, p, "Dizzy", "SpiderDizzy", {140.0f, 140.0f}, {360.0f, 50.0f});
    arrow(e, p, {360.0f, -80.0f}, 90.0f, 80.0f);
}

void freezeTouch(qm::Engine& e, GameObject& p) {
    glow(e, p, {-340.0f, 0.0f}, 230.0f, {0.7f, 0.95f, 1.0f, 0.9f});
    art(e, p, "Snowflake", "FreezeTouch", {170.0f, 170.0f}, {-340.0f, 0.0f});
    caption(e, p, "Duration", "7 s", {-340.0f, -125.0f});
    arrow(e, p, {-140.0f, 0.0f});
    // The bar stops at 0.6 with one star lit, clearly part-way, so that the frost reads as time
    // standing still and not as a full clock.
    timeBar(e, p, {150.0f, 20.0f}, 420.0f, 0.6f, true);
    art(e, p, "Clock", "IconClock", {100.0f, 100.0f}, {150.0f, -90.0f}, {0.7f, 0.95f, 1.0f, 1.0f});
}

void world4(qm::Engine& e, GameObject& p) {
    art(e, p, "Mascot", "Character4", {260.0f, 260.0f}, {-330.0f, 0.0f});
    const char* kinds[] = {"Red", "Yellow", "Green", "Blue", "Purple", "Orange"};
    // Two rows of three: the remainder gives the column and the whole division the row, so the
    // fourth tile (i = 3) starts the second row at (-60, -40).
    for (int i = 0; i < 6; ++i)
        art(e, p, "Tile", kinds[i], {100.0f, 100.0f},
            {-60.0f + 115.0f * static_cast<float>(i % 3), 75.0f - 115.0f * static_cast<float>(i / 3)});
    art(e, p, "Clock", "IconClock", {110.0f, 110.0f}, {380.0f, 20.0f});
    // Pointing down beneath the clock, for the shorter time.
    arrow(e, p, {380.0f, -85.0f}, -90.0f, 70.0f);
}

void boxes(qm::Engine& e, GameObject& p) {
    // Boxes among the tiles, and the bomb that clears one.
    const char* tiles[] = {"Red", "Box", "Green", "Yellow", "Blue", "Red", "Green", "Box", "Blue"};
    // The boxes are entries 1 and 7, the middle of the top and bottom rows. No hand is drawn in
    // this picture, since a box doesn't answer to taps.
    miniBoard(e, p, {-200.0f, 0.0f}, 105.0f, 3, 3, tiles);
    arrow(e, p, {80.0f, 0.0f});
    glow(e, p, {300.0f, 0.0f}, 230.0f, {1.0f, 0.7f, 0.35f, 0.9f});
    art(e, p, "Bomb", "CrossBomb", {150.0f, 150.0f}, {300.0f, 0.0f});
    art(e, p, "Box", "Box", {95.0f, 95.0f}, {400.0f, -100.0f}, {1.0f, 1.0f, 1.0f, 0.45f});
    sparkle(e, p, {400.0f, -100.0f}, 70.0f);
}

void cookies(qm::Engine& e, GameObject& p) {
    // Four cookies tapped one after the other, then gone in a burst.
    for (int i = 0; i < 4; ++i) {
        // Cookies stand at x -390, -250, -110 and 30. The hand below is at x 30, on the fourth,
        // the tap that completes the set.
        const Vec2 at{-390.0f + 140.0f * static_cast<float>(i), 10.0f};
        art(e, p, "Tile", "Cookie", {120.0f, 120.0f}, at);
        badge(e, p, std::to_string(i + 1), at + Vec2{44.0f, 54.0f});
    }
    hand(e, p, {30.0f, -30.0f});
    arrow(e, p, {170.0f, 10.0f});
    glow(e, p, {340.0f, 10.0f}, 240.0f);
    sparkle(e, p, {340.0f, 10.0f}, 110.0f);
}

void ice(qm::Engine& e, GameObject& p) {
    // Ice on a tile: the tile goes, the ice falls and cracks; the next fall breaks it.
    art(e, p, "Ice", "Ice", {120.0f, 120.0f}, {-360.0f, 70.0f});
    art(e, p, "Tile", "Blue", {120.0f, 120.0f}, {-360.0f, -60.0f}, {1.0f, 1.0f, 1.0f, 0.45f});
    hand(e, p, {-340.0f, -90.0f});
    arrow(e, p, {-190.0f, 0.0f});
    // Three stages from left to right. The cracked ice is at y -60, exactly where the tile stood
    // in the first stage, so it is seen to have fallen into the tile's place.
    art(e, p, "Cracked", "IceCracked", {120.0f, 120.0f}, {-20.0f, -60.0f});
    arrow(e, p, {-20.0f, 60.0f}, -90.0f, 80.0f);
    arrow(e, p, {150.0f, 0.0f});
    glow(e, p, {330.0f, -20.0f}, 230.0f, {0.7f, 0.95f, 1.0f, 0.9f});
    art(e, p, "Broken", "IceCracked", {100.0f, 100.0f}, {330.0f, -20.0f}, {1.0f, 1.0f, 1.0f, 0.4f});
    sparkle(e, p, {330.0f, -20.0f}, 90.0f, {0.85f, 0.97f, 1.0f, 1.0f});
}

using PictureFn = void (*)(qm::Engine&, GameObject&);
// Same order as kLooks and kTexts. An initialiser too many doesn't compile, but one too few leaves
// a null pointer at the end, which buildCard would call; add to all three tables when kCards
// grows.
constexpr PictureFn kPictures[kCards] = {howToPlay, colorBomb,   crossBomb, magicTouch, stars,
                                         finalLevel, world2,     world3,    freezeTouch, world4,
                                         boxes,      cookies,    ice};

}  // namespace

// The reference is to a static table and stays valid for the whole run. The range is checked by
// assert alone, so a build without asserts relies on the caller for 0 to kCards - 1.
const CardLook& cardLook(int card) {
    assert(card >= 0 && card < kCards);
    return kLooks[card];
}

// Called twice for each card, once for the guide panel and once for the reader, and each call
// makes objects of its own. The object names repeat between the two, which lets one wording serve
// both.
GameObject& buildCard(qm::Engine& e, GameObject& parent, int card) {
    assert(card >= 0 && card < kCards);
    const CardText& text = kTexts[card];
    GameObject& c = kit::panel(e, parent,
                               {.name = "Page" + std::string(kLooks[card].key),
                                .place = kit::centred({0.5f, 0.5f}, {kCardWidth, kCardHeight})});
    // Made before the ribbon and the lines because showWorldParts looks for the picture as child 0
    // of the card.
    GameObject& picture =
        kit::widget(e, c, "Picture", kit::centred({0.5f, 0.5f}, kPictureSize, {0.0f, kPictureY}));
    kit::sliced(picture, "Panel", {.color = kWell});
    kPictures[card](e, picture);

    GameObject& ribbon =
        kit::widget(e, c, "Ribbon", kit::centred({0.5f, 1.0f}, {720.0f, 225.0f}, {0.0f, -12.0f}));
    kit::image(ribbon, "Ribbon");
    kit::text(e, ribbon,
              {.name = "Title",
               .place = kit::centred({0.5f, 0.5f}, {520.0f, 100.0f}, {0.0f, 14.0f}),
               .label = {.text = text.title, .size = 64}});
    // "Line1", "Line2" and "Title" are part of the text paths, like the card's own name.
    kit::text(e, c,
              {.name = "Line1",
               .place = kit::centred({0.5f, 0.5f}, {1000.0f, 70.0f}, {0.0f, -115.0f}),
               .label = {.text = text.line1, .size = 44, .color = kInk}});
    // The final-level card has no such child at all, so code that looks for "Line2" must allow for
    // its absence.
    if (text.line2)
        kit::text(e, c,
                  {.name = "Line2",
                   .place = kit::centred({0.5f, 0.5f}, {1000.0f, 70.0f}, {0.0f, -175.0f}),
                   .label = {.text = text.line2, .size = 42, .color = kInk, .bold = false}});
    c.setActive(false);
    return c;
}

// Must be given the final-level card, and acts on that copy only: the one in the guide panel and
// the one in the reader each need their own call. It can be called again for another world, since
// it sets every variant on or off.
void showWorldParts(GameObject& finalCard, int world) {
    GameObject* picture = finalCard.child(0);
    GameObject* parts = picture ? picture->child(0) : nullptr;
    if (!parts) return;
    // Relies on world w being child w. For world 3 only the third part stays on; a number outside
    // 1 to 4 turns all four off.
    for (int w = 1; w <= 4; ++w)
        if (GameObject* part = parts->child(static_cast<size_t>(w))) part->setActive(w == world);
    // Exactly one of the two closing lines is on. World 4 gets the last one, and any other number
    // gets the line about the next world.
    if (GameObject* next = parts->child(5)) next->setActive(world != 4);
    if (GameObject* last = parts->child(6)) last->setActive(world == 4);
}

}  // namespace guide
