#pragma once
// Drawing functions of the art book, one per item (or per family with a parameter). Each draws into a canvas
// whose unit grid is 100 units high and 100 * aspect units wide.
#include "content/art/style.h"

namespace qm::art {

// tiles.cpp
void drawRedTile(Canvas& c);
void drawYellowTile(Canvas& c);
void drawGreenTile(Canvas& c);
void drawBlueTile(Canvas& c);
void drawPurpleTile(Canvas& c);
void drawOrangeTile(Canvas& c);
void drawBox(Canvas& c);
void drawCookie(Canvas& c);
void drawIce(Canvas& c, bool cracked);

// board.cpp
void drawSpider(Canvas& c, bool dizzy);
void drawCobweb(Canvas& c, int tears);
void drawMarkerSlot(Canvas& c);
void drawStar(Canvas& c, bool full);
void drawRank(Canvas& c, int stars);

// powerups.cpp
void drawColorBomb(Canvas& c);
void drawCrossBomb(Canvas& c);
void drawCone(Canvas& c, int direction);  // 0 up, 1 right, 2 down, 3 left
void drawMagicTouch(Canvas& c);
void drawFreezeTouch(Canvas& c);
void drawMagicTouchArea(Canvas& c);
void drawCoin(Canvas& c);
void drawSpinTicket(Canvas& c);
void drawGift(Canvas& c);
void drawPrizeWheel(Canvas& c);
void drawPrizeWheelFace(Canvas& c);
void drawWheelPointer(Canvas& c);
void drawBadgeAlert(Canvas& c);

// interface.cpp
void drawPanel(Canvas& c, bool inner);
void drawRibbon(Canvas& c);
void drawButton(Canvas& c, Color base);
void drawRoundButton(Canvas& c, Color base);
void drawLevelButton(Canvas& c, int state);  // 0 done, 1 next, 2 locked
void drawPageDot(Canvas& c);
void drawBoardPanel(Canvas& c);
void drawTimeBarFrame(Canvas& c);
void drawTimeBarFill(Canvas& c);
void drawIcon(Canvas& c, int icon);
void drawParticle(Canvas& c, int kind);

// characters.cpp
void drawKnight(Canvas& c, int world, bool caged);
void drawCharacter(Canvas& c, int world);
// Closed eyelids in the character's own frame, drawn over it for a blink (the meadow's owl).
void drawCharacterBlink(Canvas& c, int world);

// worlds.cpp
void drawBackground(Canvas& c, int world);  // 1-4 the worlds, 5 the main menu's meadow without its sky
// The main menu's moving sky: 0 the sun with its rays, 1 a cloud.
void drawSkyPiece(Canvas& c, int piece);

// promotion.cpp
void drawPromoCard(Canvas& c, int game);  // 0 Mines, 1 Sudoku, 2 Tetravex, 3 Lights Off, 4 Hitori

}  // namespace qm::art
