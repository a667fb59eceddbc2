/*
 * Holds the table of every picture the game draws in code, and draws any of them by name at a
 * requested height. Each row of kBook joins a name to a format, a drawing function and the number
 * passed to that function, so adding a picture means adding a row. artCatalogue and artNames are
 * lists built once from the table, in its order, and findArt relies on that order to go from a row
 * to its catalogue entry. drawArt works from the row itself: it derives the width from the aspect,
 * then paints on one canvas or strip by strip.
 */
#include "content/art/art_book.h"

#include <algorithm>
#include <cmath>

#include "content/art/parts.h"
#include "platform/log/log.h"

namespace qm {
namespace {

using art::Canvas;
using art::Color;

// How an item is drawn: a drawing of parts.h and the number it takes (a world, a state, a kind, a colour).
// The items of a family share a drawing and differ by that number.
using Drawing = void (*)(Canvas&, int);

// A drawing of one item alone, which takes no number.
template <void (*Draw)(Canvas&)>
void single(Canvas& c, int) {
    // The number is dropped here; it is taken only so that the signature fits Drawing. Each
    // drawing named as the template argument makes its own plain function, whose address can sit
    // in the constexpr table.
    Draw(c);
}

// This wrapper and those below it fix the true or false argument of a shared drawing, because a
// row can pass only an int. Those with an unnamed int ignore the row's variant, which stays at 0
// in their rows.
void wholeIce(Canvas& c, int) {
    art::drawIce(c, false);
}
void crackedIce(Canvas& c, int) {
    art::drawIce(c, true);
}
void spider(Canvas& c, int) {
    art::drawSpider(c, false);
}
void dizzySpider(Canvas& c, int) {
    art::drawSpider(c, true);
}
void fullStar(Canvas& c, int) {
    art::drawStar(c, true);
}
void emptyStar(Canvas& c, int) {
    art::drawStar(c, false);
}
void panel(Canvas& c, int) {
    art::drawPanel(c, false);
}
void innerPanel(Canvas& c, int) {
    art::drawPanel(c, true);
}
// Here the row's number does pass through, as the world, and only the cage is fixed. Knight3Caged
// and Knight3Free therefore both carry variant 3 and differ by their function.
void cagedKnight(Canvas& c, int world) {
    art::drawKnight(c, world, true);
}
void freeKnight(Canvas& c, int world) {
    art::drawKnight(c, world, false);
}

// The colours of the button faces.
enum Face { kGreen, kBlue, kRed, kYellow, kPurple, kGrey };
// kGrey has no case of its own: it falls to the default together with any number outside Face, so
// an unknown face gives a grey button rather than a failure.
Color faceColour(int face) {
    switch (face) {
        case kGreen:
            return art::palette::green();
        case kBlue:
            return art::palette::blue();
        case kRed:
            return art::palette::red();
        case kYellow:
            return art::palette::yellow();
        case kPurple:
            return art::palette::purple();
        default:
            return art::palette::grey();
    }
}
// The row's variant holds a Face converted to int, so kRed arrives as 2. The enumerators' order
// may change freely as long as rows and switch keep using the names.
void button(Canvas& c, int face) {
    art::drawButton(c, faceColour(face));
}
void roundButton(Canvas& c, int face) {
    art::drawRoundButton(c, faceColour(face));
}

// The group of an item and its shape and size (ArtInfo's fields besides the name).
struct Format {
    // Must point to text that lives as long as the program, as the literals below do, because the
    // table keeps only the pointer.
    const char* group;
    // Width divided by height: 2.4 at 120 pixels high makes a picture 288 pixels wide.
    float aspect = 1.0f;
    // The height listed in the catalogue. drawArt does not read it: the caller passes the height
    // it wants, and the picture is drawn afresh at that size rather than scaled.
    int heightPx = 160;
    // Only carried into the catalogue; nothing in the drawing here depends on it. Items that leave
    // it out are listed with 0.
    float sliceInset = 0.0f;
    // Drawn strip by strip (drawInStrips): for large pictures whose drawing paints no drop shadow.
    bool inStrips = false;
};
// Formats shared by families of rows. A field left out keeps its default from Format, so a tile is
// square, 160 pixels high, with no slice inset. Changing one of these changes every row that names
// it.
constexpr Format kTile{.group = "tiles"};
constexpr Format kBoard{.group = "board"};
constexpr Format kStar{.group = "stars", .heightPx = 96};
constexpr Format kRank{.group = "stars", .aspect = 2.2f, .heightPx = 200};
constexpr Format kKnight{.group = "characters", .aspect = 0.8f, .heightPx = 400};
constexpr Format kCharacter{.group = "characters", .heightPx = 400};
// At its listed height this is 1920 x 1080. It is the one shared format drawn in strips, so a
// background's drawing has to keep to the rule given at inStrips.
constexpr Format kWorld{.group = "worlds", .aspect = 16.0f / 9.0f, .heightPx = 1080, .inStrips = true};
constexpr Format kPowerUp{.group = "powerups"};
constexpr Format kReward{.group = "rewards"};
constexpr Format kButton{.group = "interface", .aspect = 2.4f, .heightPx = 120, .sliceInset = 0.45f};
constexpr Format kRoundButton{.group = "interface", .heightPx = 128};
constexpr Format kLevelButton{.group = "interface", .heightPx = 140};
// Eight times as wide as high, 768 x 96 at the listed size. The frame and the fill share this
// format, so they come out at equal sizes for equal heights.
constexpr Format kTimeBar{.group = "interface", .aspect = 8, .heightPx = 96, .sliceInset = 0.48f};
constexpr Format kIcon{.group = "icons", .heightPx = 96};
constexpr Format kParticle{.group = "particles", .heightPx = 48};
constexpr Format kPromoCard{.group = "promotion", .aspect = 16.0f / 9.0f, .heightPx = 360};

// One picture of the book. The variant means whatever the row's drawing takes it to mean: a world
// for a knight, the tears of a cobweb, a Face for a button. The same number in two families has
// nothing in common.
struct ArtRow {
    const char* name;
    Format format;
    Drawing draw;
    int variant = 0;  // the number given to the drawing
};

// Every item, in the catalogue's order.
constexpr ArtRow kBook[] = {
    {.name = "Red", .format = kTile, .draw = single<art::drawRedTile>},
    {.name = "Yellow", .format = kTile, .draw = single<art::drawYellowTile>},
    {.name = "Green", .format = kTile, .draw = single<art::drawGreenTile>},
    {.name = "Blue", .format = kTile, .draw = single<art::drawBlueTile>},
    {.name = "Purple", .format = kTile, .draw = single<art::drawPurpleTile>},
    {.name = "Orange", .format = kTile, .draw = single<art::drawOrangeTile>},
    {.name = "Box", .format = kTile, .draw = single<art::drawBox>},
    {.name = "Cookie", .format = kTile, .draw = single<art::drawCookie>},
    {.name = "Ice", .format = kTile, .draw = wholeIce},
    {.name = "IceCracked", .format = kTile, .draw = crackedIce},

    {.name = "Spider", .format = kBoard, .draw = spider},
    {.name = "SpiderDizzy", .format = kBoard, .draw = dizzySpider},
    {.name = "Cobweb1", .format = kBoard, .draw = art::drawCobweb, .variant = 0},  // the number of tears
    {.name = "Cobweb2", .format = kBoard, .draw = art::drawCobweb, .variant = 1},
    {.name = "Cobweb3", .format = kBoard, .draw = art::drawCobweb, .variant = 2},
    {.name = "MarkerSlot", .format = kBoard, .draw = single<art::drawMarkerSlot>},

    {.name = "StarFull", .format = kStar, .draw = fullStar},
    {.name = "StarEmpty", .format = kStar, .draw = emptyStar},
    {.name = "Rank0", .format = kRank, .draw = art::drawRank, .variant = 0},  // the number of stars
    {.name = "Rank1", .format = kRank, .draw = art::drawRank, .variant = 1},
    {.name = "Rank2", .format = kRank, .draw = art::drawRank, .variant = 2},
    {.name = "Rank3", .format = kRank, .draw = art::drawRank, .variant = 3},

    {.name = "Knight1Caged", .format = kKnight, .draw = cagedKnight, .variant = 1},  // the world
    {.name = "Knight2Caged", .format = kKnight, .draw = cagedKnight, .variant = 2},
    {.name = "Knight3Caged", .format = kKnight, .draw = cagedKnight, .variant = 3},
    {.name = "Knight4Caged", .format = kKnight, .draw = cagedKnight, .variant = 4},
    {.name = "Knight1Free", .format = kKnight, .draw = freeKnight, .variant = 1},
    {.name = "Knight2Free", .format = kKnight, .draw = freeKnight, .variant = 2},
    {.name = "Knight3Free", .format = kKnight, .draw = freeKnight, .variant = 3},
    {.name = "Knight4Free", .format = kKnight, .draw = freeKnight, .variant = 4},
    {.name = "Character1", .format = kCharacter, .draw = art::drawCharacter, .variant = 1},
    {.name = "Character2", .format = kCharacter, .draw = art::drawCharacter, .variant = 2},
    {.name = "Character3", .format = kCharacter, .draw = art::drawCharacter, .variant = 3},
    {.name = "Character4", .format = kCharacter, .draw = art::drawCharacter, .variant = 4},
    {.name = "Background1", .format = kWorld, .draw = art::drawBackground, .variant = 1},
    {.name = "Background2", .format = kWorld, .draw = art::drawBackground, .variant = 2},
    {.name = "Background3", .format = kWorld, .draw = art::drawBackground, .variant = 3},
    {.name = "Background4", .format = kWorld, .draw = art::drawBackground, .variant = 4},
    {.name = "MenuBackground", .format = kWorld, .draw = art::drawBackground, .variant = 5},
    {.name = "Sun", .format = {.group = "sky", .heightPx = 400}, .draw = art::drawSkyPiece, .variant = 0},
    {.name = "Cloud",
     .format = {.group = "sky", .aspect = 1.8f, .heightPx = 200},
     .draw = art::drawSkyPiece,
     .variant = 1},
    {.name = "Character1Blink", .format = kCharacter, .draw = art::drawCharacterBlink, .variant = 1},

    {.name = "ColorBomb", .format = kPowerUp, .draw = single<art::drawColorBomb>},
    {.name = "CrossBomb", .format = kPowerUp, .draw = single<art::drawCrossBomb>},
    {.name = "ConeUp", .format = kPowerUp, .draw = art::drawCone, .variant = 0},
    {.name = "ConeRight", .format = kPowerUp, .draw = art::drawCone, .variant = 1},
    {.name = "ConeDown", .format = kPowerUp, .draw = art::drawCone, .variant = 2},
    {.name = "ConeLeft", .format = kPowerUp, .draw = art::drawCone, .variant = 3},
    {.name = "MagicTouch", .format = kPowerUp, .draw = single<art::drawMagicTouch>},
    {.name = "FreezeTouch", .format = kPowerUp, .draw = single<art::drawFreezeTouch>},
    {.name = "MagicTouchArea", .format = kPowerUp, .draw = single<art::drawMagicTouchArea>},

    {.name = "Coin", .format = {.group = "rewards", .heightPx = 96}, .draw = single<art::drawCoin>},
    {.name = "SpinTicket",
     .format = {.group = "rewards", .aspect = 1.6f, .heightPx = 120},
     .draw = single<art::drawSpinTicket>},
    {.name = "Gift", .format = kReward, .draw = single<art::drawGift>},
    {.name = "PrizeWheel",
     .format = {.group = "rewards", .heightPx = 720},
     .draw = single<art::drawPrizeWheel>},
    {.name = "PrizeWheelFace",
     .format = {.group = "rewards", .heightPx = 720},
     .draw = single<art::drawPrizeWheelFace>},
    {.name = "WheelPointer",
     .format = {.group = "rewards", .aspect = 0.75f},
     .draw = single<art::drawWheelPointer>},
    {.name = "BadgeAlert",
     .format = {.group = "rewards", .heightPx = 64},
     .draw = single<art::drawBadgeAlert>},

    {.name = "Panel", .format = {.group = "interface", .heightPx = 256, .sliceInset = 0.3f}, .draw = panel},
    {.name = "PanelInner",
     .format = {.group = "interface", .heightPx = 256, .sliceInset = 0.25f},
     .draw = innerPanel},
    {.name = "Ribbon", .format = {.group = "interface", .aspect = 3.2f}, .draw = single<art::drawRibbon>},
    {.name = "ButtonGreen", .format = kButton, .draw = button, .variant = kGreen},
    {.name = "ButtonBlue", .format = kButton, .draw = button, .variant = kBlue},
    {.name = "ButtonRed", .format = kButton, .draw = button, .variant = kRed},
    {.name = "ButtonYellow", .format = kButton, .draw = button, .variant = kYellow},
    {.name = "ButtonPurple", .format = kButton, .draw = button, .variant = kPurple},
    {.name = "ButtonGrey", .format = kButton, .draw = button, .variant = kGrey},
    {.name = "RoundButtonGreen", .format = kRoundButton, .draw = roundButton, .variant = kGreen},
    {.name = "RoundButtonBlue", .format = kRoundButton, .draw = roundButton, .variant = kBlue},
    {.name = "RoundButtonRed", .format = kRoundButton, .draw = roundButton, .variant = kRed},
    {.name = "RoundButtonYellow", .format = kRoundButton, .draw = roundButton, .variant = kYellow},
    {.name = "LevelButtonDone", .format = kLevelButton, .draw = art::drawLevelButton, .variant = 0},
    {.name = "LevelButtonNext", .format = kLevelButton, .draw = art::drawLevelButton, .variant = 1},
    {.name = "LevelButtonLocked", .format = kLevelButton, .draw = art::drawLevelButton, .variant = 2},
    {.name = "PageDot", .format = {.group = "interface", .heightPx = 40}, .draw = single<art::drawPageDot>},
    {.name = "BoardPanel",
     .format = {.group = "interface", .heightPx = 256, .sliceInset = 0.25f},
     .draw = single<art::drawBoardPanel>},
    {.name = "TimeBarFrame", .format = kTimeBar, .draw = single<art::drawTimeBarFrame>},
    {.name = "TimeBarFill", .format = kTimeBar, .draw = single<art::drawTimeBarFill>},

    // The icons' numbers are those of drawIcon, the particles' those of drawParticle.
    {.name = "IconPlay", .format = kIcon, .draw = art::drawIcon, .variant = 0},
    {.name = "IconPause", .format = kIcon, .draw = art::drawIcon, .variant = 1},
    {.name = "IconBack", .format = kIcon, .draw = art::drawIcon, .variant = 2},
    {.name = "IconHome", .format = kIcon, .draw = art::drawIcon, .variant = 3},
    {.name = "IconRetry", .format = kIcon, .draw = art::drawIcon, .variant = 4},
    {.name = "IconNext", .format = kIcon, .draw = art::drawIcon, .variant = 5},
    {.name = "IconSoundOn", .format = kIcon, .draw = art::drawIcon, .variant = 6},
    {.name = "IconSoundOff", .format = kIcon, .draw = art::drawIcon, .variant = 7},
    {.name = "IconMusicOn", .format = kIcon, .draw = art::drawIcon, .variant = 8},
    {.name = "IconMusicOff", .format = kIcon, .draw = art::drawIcon, .variant = 9},
    {.name = "IconLock", .format = kIcon, .draw = art::drawIcon, .variant = 10},
    {.name = "IconShop", .format = kIcon, .draw = art::drawIcon, .variant = 11},
    {.name = "IconHelp", .format = kIcon, .draw = art::drawIcon, .variant = 12},
    {.name = "IconClose", .format = kIcon, .draw = art::drawIcon, .variant = 13},
    {.name = "IconVideo", .format = kIcon, .draw = art::drawIcon, .variant = 14},
    {.name = "IconClock", .format = kIcon, .draw = art::drawIcon, .variant = 15},
    {.name = "IconHand", .format = kIcon, .draw = art::drawIcon, .variant = 16},
    {.name = "IconTick", .format = kIcon, .draw = art::drawIcon, .variant = 17},
    {.name = "IconGear", .format = kIcon, .draw = art::drawIcon, .variant = 18},
    {.name = "ParticleSpark", .format = kParticle, .draw = art::drawParticle, .variant = 0},
    {.name = "ParticleStar", .format = kParticle, .draw = art::drawParticle, .variant = 1},
    {.name = "ParticleShard", .format = kParticle, .draw = art::drawParticle, .variant = 2},
    {.name = "ParticleGlow", .format = kParticle, .draw = art::drawParticle, .variant = 3},
    {.name = "ParticleCrumb", .format = kParticle, .draw = art::drawParticle, .variant = 4},
    {.name = "ParticleSplinter", .format = kParticle, .draw = art::drawParticle, .variant = 5},

    // The cards of the games the promotion banner shows; the numbers are those of drawPromoCard.
    {.name = "PromoMines", .format = kPromoCard, .draw = art::drawPromoCard, .variant = 0},
    {.name = "PromoSudoku", .format = kPromoCard, .draw = art::drawPromoCard, .variant = 1},
    {.name = "PromoTetravex", .format = kPromoCard, .draw = art::drawPromoCard, .variant = 2},
    {.name = "PromoLightsOff", .format = kPromoCard, .draw = art::drawPromoCard, .variant = 3},
    {.name = "PromoHitori", .format = kPromoCard, .draw = art::drawPromoCard, .variant = 4},
};

// Compares names exactly, capitals included, from the top of the table, so of two rows with one
// name only the first could ever be found. The pointer leads into kBook itself, which lasts for
// the whole program; findArt needs that to compute an index, and drawArt to keep using the row
// while it paints.
const ArtRow* findRow(std::string_view name) {
    for (const ArtRow& row : kBook)
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

// Built at the first call, which C++ makes safe when several threads arrive together, and not
// changed afterwards, so references and pointers into it stay valid. Entry i describes row i of
// kBook; sorting or filtering this list would make findArt return the wrong entry.
const std::vector<ArtInfo>& artCatalogue() {
    // Never freed: art may still be drawn on worker threads while statics are torn down.
    static const std::vector<ArtInfo>& infos = *new std::vector<ArtInfo>([] {
        std::vector<ArtInfo> v;
        for (const ArtRow& row : kBook) {
            const Format& f = row.format;
            // The values are given by position, so their order has to follow ArtInfo's fields.
            // inStrips is left out because it concerns only how drawArt paints, not what a user of
            // the picture needs to know.
            v.push_back(ArtInfo{row.name, f.group, f.aspect, f.heightPx, f.sliceInset});
        }
        return v;
    }());
    return infos;
}

// The names alone, in the catalogue's order, built once and kept for the whole run just as the
// catalogue is.
const std::vector<std::string>& artNames() {
    static const std::vector<std::string>& names = *new std::vector<std::string>([] {
        std::vector<std::string> v;
        for (const ArtRow& row : kBook) v.emplace_back(row.name);
        return v;
    }());
    return names;
}

// Gives null for an unknown name and logs nothing, so it also serves as a test of whether a
// picture exists; the ad network's catalogue check uses it so.
const ArtInfo* findArt(std::string_view name) {
    const ArtRow* row = findRow(name);
    // The distance from the table's start is the index in the catalogue: Green is the third row,
    // so row - kBook is 2 and entry 2 is returned.
    return row ? &artCatalogue()[static_cast<size_t>(row - kBook)] : nullptr;
}

// Returns an empty image, with a line in the log, when the name is unknown or the height is below
// 1. The name is looked up first, so everything after that check can use the row without testing
// it again.
Image drawArt(std::string_view name, int heightPx) {
    const ArtRow* row = findRow(name);
    if (!row) {
        debuglog::write("drawArt: no art named " + std::string(name));
        return {};
    }
    // Stops zero and negative heights before they become a canvas size and a scale.
    if (heightPx < 1) {
        debuglog::write("drawArt: height " + std::to_string(heightPx) + " too small for " +
                        std::string(name));
        return {};
    }
    // Rounds to the nearest pixel: a rank, of aspect 2.2, is 211 wide at 96 high (211.2). The
    // minimum of 1 is for narrow pictures at tiny heights, where the width could round to 0, as an
    // aspect of 0.4 would at height 1.
    const int widthPx = std::max(1, static_cast<int>(std::lround(heightPx * row->format.aspect)));
    // The drawing grid is 100 units high; the width follows the aspect.
    const float pixelsPerUnit = heightPx / 100.0f;
    // The format decides, not the size asked for, so a small thumbnail of a background goes this
    // way too.
    if (row->format.inStrips) {
        // A full-screen picture on one canvas takes 16 bytes a pixel of scratch (15 MB at 1280 x 720);
        // strips of about 2 MB give the same pixels.
        constexpr int kStripBytes = 2 << 20;
        // Divides the strip's budget by the bytes of one row, at 16 a pixel. A width of 1280 takes
        // 20480 bytes a row, which gives 102 rows, and 1920 gives 68. The floor of 8 takes over
        // for widths above 16384, where strips grow past the budget instead of becoming ever
        // thinner.
        const int stripRows = std::max(8, kStripBytes / (widthPx * 16));
        // The row's drawing is run on strips of the picture, not once on the whole, so it has to
        // paint the same thing at every call: anything random or remembered between calls would
        // show as seams. The lambda copies the pointer to the row, which stays valid because the
        // table is static.
        return draw::drawInStrips(widthPx, heightPx, pixelsPerUnit, stripRows,
                                  [row](art::Canvas& strip) { row->draw(strip, row->variant); });
    }
    // The scale lets a drawing use the same coordinates at every size. At 160 pixels high a unit
    // is 1.6 pixels, and a button of aspect 2.4 is about 240 units wide whatever its height.
    art::Canvas canvas(widthPx, heightPx, pixelsPerUnit);
    row->draw(canvas, row->variant);
    return canvas.toImage();
}

}  // namespace qm
