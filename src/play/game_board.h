#pragma once
// The board: a trigger area over the playing field. It keeps the program-wide list of the tiles in play
// inside it, starts the level timer (msg::StartGame) when the first row reaches it, and reports marked tiles
// that leave it at the top (msg::UntappedTile).
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Collider;
}

class GameBoard : public qm::Behaviour<GameBoard> {
  public:
    // Local y, in the spawner's frame, of the top limit: only tiles below it join the board, only tiles above
    // it leave the board at the top.
    static constexpr float kTopLimitLocalY = 1000.0f;

    bool isGameStarted = false;
    // The tiles in play inside the board, in order of entry; one list for the whole program, emptied each
    // time a board is enabled. Read directly by the colour bomb and the ice check.
    static inline std::vector<qm::Handle<qm::GameObject>> tilesInBoard;

    void onEnable() override;
    void onTriggerEnter(qm::Collider& other) override;
    void onTriggerExit(qm::Collider& other) override;

    static bool isListed(const qm::GameObject& tile);
    static void unlist(const qm::GameObject& tile);

  private:
    // Sets `tileInBoard` on the tile and its base sensor and appends it.
    static void admit(qm::GameObject& tile);
};
