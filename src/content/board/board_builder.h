#pragma once
// The board of the game scene, as scene data: the spawner with its frame, spawn line and recycling band; the
// board trigger; the board base "BaseTablero"; the "GameBoard" triggers around the board that stop the cross
// bomb's cones; and the board's backdrop. A camera that frames the board can be made or set up here too.
//
// The board is laid out for the current level's column count (3 or 4; 5 works too): columns are one world
// unit wide, so a four-column board is wider, and the spawner is placed so that the board is centred on the
// parent's origin whatever the count. The parent must not be scaled (the spawner's frame is 296 local units
// per world unit).
#include <array>

#include "platform/math/vec2.h"
#include "platform/object/handle.h"

namespace qm {
class Camera;
class Engine;
class GameObject;
}  // namespace qm
class GameBoard;
class SpawnController;

namespace board {

struct BoardRefs {
    qm::Handle<qm::GameObject> root;                  // "Board": everything below hangs here
    qm::Handle<SpawnController> spawner;              // object "SpawnController", the frame of the tiles
    qm::Handle<GameBoard> board;                      // object "GameBoard", the board trigger
    qm::Handle<qm::GameObject> boardBase;             // "BaseTablero"
    std::array<qm::Handle<qm::GameObject>, 4> edges;  // "GameBoard"-tagged: left, right, top, bottom
    qm::Handle<qm::GameObject> backdrop;              // the board's picture behind the tiles
    int numColumns = 3;
    // The board's rectangle in world units (what the camera shows).
    qm::Rect worldRect{};
};

// Builds the board under `parent` (null: as a root of the active scene) for `numColumns` columns.
BoardRefs buildBoard(qm::Engine& engine, qm::GameObject* parent, int numColumns);
// The same for the current level of the catalogue (3 columns when there is none).
BoardRefs buildBoardForCurrentLevel(qm::Engine& engine, qm::GameObject* parent);

// Points a camera at the board: centred on it, showing exactly its height. The view is 16:9, so the interface
// has about a third of the width free on each side of a three-column board (a quarter for four columns).
void frameCamera(qm::Camera& camera, const BoardRefs& board);
// A new object "Main Camera" under `parent` with a camera framing the board.
qm::Camera& makeBoardCamera(qm::Engine& engine, const BoardRefs& board, qm::GameObject* parent = nullptr);

}  // namespace board
