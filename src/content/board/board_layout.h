#pragma once
// The geometry of the board, in the spawner's local frame unless a name says otherwise.
//
// The spawner is scaled so that one world unit is 296 local units (its SCALE_FACTOR): a tile one world unit
// wide is then w = 296 local units wide, and column c is centred at x = w × c + w × 0.5 - 455. Local y = 0 is
// the spawn height, local y = 1000 the top limit.
//
// Heights, from the bottom:
//   0             a new row appears here, hidden below the board
//   ~136-138      the spawn line (w / 2.14 for 3 columns, w / 2.18 for 4): a row's base sensors leave it once
//   the
//                 row has risen by one tile height, which spawns the next row directly beneath
//   155-210       the board base "BaseTablero": a solid floor a falling tile lands on when nothing is under
//   it;
//                 rising tiles are kinematic and pass through it
//   540-2020      the board: five rows of tiles, and exactly what the camera shows
//   2040-2240     the "GameBoard" trigger above the board (with its partners left, right and below)
//   2320-2360     the recycling band: a tile body leaving it at the top goes back to its pool
//
// Why the board reaches above the top limit: the spawn-line heights make the row pitch about 2 × w / 2.14
// plus the sensors' reach, that is one tile width, so tiles are square (the art is too) and five rows take
// about 1480 local units. 1000 cannot hold them above the spawn zone; the top limit keeps its role as the
// threshold for joining the board (below it) and for leaving it at the top and being recycled (above it).
#include <cstdint>

namespace board {

inline constexpr float kLocalPerWorld = 296.0f;
inline constexpr float kSpawnerScale = 1.0f / kLocalPerWorld;
inline constexpr float kColumnsLeftLocal = -455.0f;
// A tile is one world unit wide and one high; the art is drawn one unit wide.
inline constexpr float kTileLocal = 296.0f;

inline constexpr float kSpawnLinePlacedLocal = 140.0f;  // before the spawner sets it for the column count
inline constexpr float kFloorBottomLocal = 155.0f;
inline constexpr float kFloorTopLocal = 210.0f;
inline constexpr int kRowsShown = 5;
// High enough that the newest row (below one pitch plus half a tile) is never in the board, never on screen,
// and out of reach of anything that clears tiles on the board; so a row's base sensors are outside the board
// when the next row appears under them, and ice never cracks without a fall.
inline constexpr float kBoardBottomLocal = 540.0f;
inline constexpr float kBoardTopLocal = kBoardBottomLocal + kRowsShown * kTileLocal;  // 2020
inline constexpr float kEdgeGapLocal = 20.0f;
inline constexpr float kEdgeThicknessLocal = 200.0f;
// One tile above the board: a tile that left the board and falls back leaves the band exactly when it would
// show again at the top of the board, and is recycled unseen.
inline constexpr float kRecycleBandBottomLocal = kBoardTopLocal + 300.0f;
inline constexpr float kRecycleBandTopLocal = kRecycleBandBottomLocal + 40.0f;

// The tile in its own units (1 = one tile width). The body is narrower than a column so that a falling tile
// never rubs its neighbours; the sensors reach a little past the body so that the base of a tile resting on
// another overlaps that tile's top sensor, with room for the rising rows' pitch (up to about 1.03 tile).
inline constexpr float kTileBodyWidth = 0.9f;
inline constexpr float kTileBodyHeight = 1.0f;
inline constexpr float kSensorWidth = 0.6f;
inline constexpr float kBaseSensorBottom = -0.52f;
inline constexpr float kBaseSensorTop = -0.40f;
inline constexpr float kTopSensorBottom = 0.40f;
inline constexpr float kTopSensorTop = 0.53f;

// Upward speed of every tile kind before the level adds its own, world units per second. All kinds share it:
// tiles of one column must rise together or they would drift apart or into each other.
inline constexpr float kTileBaseSpeed = 0.35f;
// The first row's quick rise, world units per second: from the spawn height to wholly in the board (688
// local units, 2.3 tiles) in about 1.45 s, where the play speed takes over 6 s.
inline constexpr float kQuickRiseSpeed = 1.6f;
inline constexpr float kQuickRiseUntilLocal = kBoardBottomLocal + kTileLocal * 0.5f;
// Falls are quick (one row in about 0.3 s) under the world's gravity of 9.81.
inline constexpr float kTileGravityScale = 2.5f;

// Collision filter categories. Tile bodies keep the default category so that whatever else tests tiles
// (cones, the magic-touch area) sees them without knowing these bits.
inline constexpr uint16_t kCatTileBody = 0x0001;
inline constexpr uint16_t kCatBaseSensor = 0x0002;
inline constexpr uint16_t kCatTopSensor = 0x0004;
inline constexpr uint16_t kCatBoardZone = 0x0008;
inline constexpr uint16_t kCatRecycleZone = 0x0010;
inline constexpr uint16_t kCatSpawnLine = 0x0020;
inline constexpr uint16_t kCatFloor = 0x0040;
inline constexpr uint16_t kCatEdge = 0x0080;

inline constexpr uint16_t kMaskTileBody = kCatTileBody | kCatBoardZone | kCatRecycleZone | kCatFloor;
inline constexpr uint16_t kMaskBaseSensor = kCatTopSensor | kCatSpawnLine | kCatFloor;
inline constexpr uint16_t kMaskTopSensor = kCatBaseSensor | kCatBoardZone;
inline constexpr uint16_t kMaskBoardZone = kCatTileBody | kCatTopSensor;
inline constexpr uint16_t kMaskRecycleZone = kCatTileBody;
inline constexpr uint16_t kMaskSpawnLine = kCatBaseSensor;
inline constexpr uint16_t kMaskFloor = kCatTileBody | kCatBaseSensor;
inline constexpr uint16_t kMaskEdge = kCatTileBody;  // cones and the like carry the default category

// Drawing order in the world: the board's backdrop under the tiles, the crack effect over them.
inline constexpr int kBackdropLayer = -1;
inline constexpr int kTileLayer = 0;
inline constexpr int kEffectLayer = 20;

// Width of `numColumns` columns and the local x of their centre line.
constexpr float boardWidthLocal(int numColumns) {
    return kTileLocal * static_cast<float>(numColumns);
}
constexpr float boardCentreXLocal(int numColumns) {
    return kColumnsLeftLocal + boardWidthLocal(numColumns) * 0.5f;
}
constexpr float columnCentreXLocal(int column) {
    return kTileLocal * static_cast<float>(column) + kTileLocal * 0.5f + kColumnsLeftLocal;
}

}  // namespace board
