#pragma once
// The art book: every picture the game shows, drawn by code at start-up (or by the art-sheet tool) at the
// pixel size the renderer asks for. Nothing is loaded from files.
//
// Each item has a stable name, a shape (width / height) and a recommended height in pixels for a 1920 x 1080
// canvas. `drawArt(name, heightPx)` returns a straight-alpha picture of exactly
// round(heightPx * aspect) x heightPx pixels with a transparent surround (backgrounds are opaque).
//
// Names, by group, with the recommended height in pixels:
//  tiles (160): "Red" heart, "Yellow" star, "Green" leaf, "Blue" drop, "Purple" crystal, "Orange" flower,
//      "Box", "Cookie", "Ice", "IceCracked".
//  board (160): "Spider", "SpiderDizzy" (after a tap), "Cobweb1", "Cobweb2", "Cobweb3" (a piece of web:
//      whole, torn once, torn twice; laid one below the other, or swapped as taps tear it), "MarkerSlot"
//      (empty slot of the tapped-tiles marker).
//  stars: "StarFull", "StarEmpty" (96); "Rank0".."Rank3" (three-star result displays, 2.2:1, 200).
//  characters (400): "Knight1Caged".."Knight4Caged", "Knight1Free".."Knight4Free" (0.8:1);
//      "Character1".."Character4" (world mascots: owl, fox, penguin, dragon).
//  worlds (1080): "Background1".."Background4" (16:9: meadow, dusk forest, snowy peaks, lava castle).
//  power-ups (160): "ColorBomb", "CrossBomb", "ConeUp", "ConeRight", "ConeDown", "ConeLeft", "MagicTouch",
//      "FreezeTouch", "MagicTouchArea".
//  rewards: "Coin" (96), "SpinTicket" (1.6:1, 120), "Gift" (160), "PrizeWheel" (720),
//      "PrizeWheelFace" (720: the playable wheel, without tokens), "WheelPointer" (0.75:1, 160), "BadgeAlert"
//      (64).
//  interface: "Panel", "PanelInner", "BoardPanel" (nine-slice, 256; the board panel is a see-through well
//      behind the tiles), "Ribbon" (3.2:1, 160), "ButtonGreen", "ButtonBlue", "ButtonRed", "ButtonYellow",
//      "ButtonPurple", "ButtonGrey" (2.4:1 nine-slice, 120), "RoundButtonGreen", "RoundButtonBlue",
//      "RoundButtonRed", "RoundButtonYellow" (128), "LevelButtonDone", "LevelButtonNext",
//      "LevelButtonLocked" (140), "PageDot" (40), "TimeBarFrame", "TimeBarFill" (8:1 nine-slice, 96).
//  icons (96; white glyphs with a soft outline, to sit on a round button): "IconPlay", "IconPause",
//      "IconBack", "IconHome", "IconRetry", "IconNext", "IconSoundOn", "IconSoundOff", "IconMusicOn",
//      "IconMusicOff", "IconLock", "IconShop", "IconHelp", "IconClose", "IconVideo", "IconClock" (extra
//      time), "IconHand" (tutorial pointer).
//  particles (48; white or nearly, for the effect to tint): "ParticleSpark", "ParticleStar",
//      "ParticleShard", "ParticleGlow", "ParticleCrumb", "ParticleSplinter".
//  promotion (16:9, 360): "PromoMines", "PromoSudoku", "PromoTetravex", "PromoLightsOff", "PromoHitori"
//      (the promotion banner's cards of the games it shows; the catalogue names them as its pictures).
//
// Where they belong: goal pictures and the tapped-tiles marker show the tile art itself; level map buttons
// use "LevelButtonDone" (completed), "LevelButtonNext" (next to play) and "LevelButtonLocked", with
// "Rank0".."Rank3" as their star markers and as the info panel's star displays; the time bar's star marks
// are "StarFull" over "StarEmpty"; the game-over and final-level pictures are the knights of each world.
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/image.h"

namespace qm {

struct ArtInfo {
    std::string name;
    std::string group;
    float aspect = 1.0f;            // width / height
    int recommendedHeightPx = 128;  // for the 1920 x 1080 reference canvas
    // For nine-slice drawing: the border to keep unscaled on each side, as a fraction of the height; 0 when
    // the picture is not meant to be sliced.
    float sliceInset = 0.0f;
};

// Every item, in a stable order (groups as listed above).
const std::vector<ArtInfo>& artCatalogue();
const std::vector<std::string>& artNames();
// The item of that name, or nullptr.
const ArtInfo* findArt(std::string_view name);

// Draws one item at `heightPx` (width from its aspect, at least 1). An unknown name or a height below 1 gives
// an empty picture and a debug-log line. Pure and thread-safe: the same call always gives the same pixels.
Image drawArt(std::string_view name, int heightPx);

}  // namespace qm
