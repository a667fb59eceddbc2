#pragma once
// The level records: a level's authored definition, one goal, and the stored progress of one level.
// Status codes: -1 not completed; 0 to 3 completed, best result that many stars.
#include <vector>

#include "platform/object/game_object.h"
#include "platform/object/handle.h"

constexpr int kStatusNotCompleted = -1;

struct Goal {
    int numTaps = 0;                    // how many the player must clear
    qm::Handle<qm::GameObject> prefab;  // the tile template; its sprite is the goal's picture
};

class Level {
  public:
    Level() = default;

    int numWorld = 0;
    int numLevel = 0;
    int numColumns = 3;
    std::vector<qm::Handle<qm::GameObject>> tilesPrefabs;  // fills the column pools in this order
    float speedFactor = 0.0f;
    float timerMax = 60.0f;
    float timeToAdd = 0.0f;
    int spiderProb = 0;
    float spiderTimeInterval = 0.0f;
    bool multiSpider = false;
    std::vector<Goal> goals;

    // Run-time only: every level starts a run at -1 until saved progress is matched in.
    int status() const { return status_; }
    void setStatus(int s) { status_ = s; }

  private:
    int status_ = kStatusNotCompleted;
};

struct LevelStatus {
    int numWorld = 0;
    int numLevel = 0;
    int status = kStatusNotCompleted;

    LevelStatus() = default;
    LevelStatus(int numWorldIn, int numLevelIn, int statusIn)
        : numWorld(numWorldIn), numLevel(numLevelIn), status(statusIn) {}
    bool operator==(const LevelStatus&) const = default;
};
