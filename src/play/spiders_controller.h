#pragma once
// SpidersController: decides, at the level's interval and with its probability, whether a spider comes down
// and in which free column. Two spiders live in the scene; the second takes part only in levels with
// multiSpider. A level without spiders (spiderProb 0) removes the controller at the end of its first frame.
//
// Positions are local to the spiders' parent, laid out like the spawner's columns: column c is centred at
// tileWidth × c + tileWidth × 0.5 + OFFSET_POSITION.
#include <memory>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/routine/routine.h"

class Spider;

class SpidersController : public qm::Behaviour<SpidersController> {
  public:
    static constexpr int SCALE_FACTOR = 296;
    static constexpr float OFFSET_POSITION = -455.0f;
    // Four-column levels show smaller spiders and cobwebs (three-column ones keep the scene's scales).
    static constexpr float kSpiderScale4C = 220.0f;
    static constexpr float kCobwebScale4C = 148.65f;

    qm::Handle<Spider> spider1;  // scene
    qm::Handle<Spider> spider2;  // scene
    float spiderProb = 0.0f;
    float spiderTimeInterval = 0.0f;
    float numColumns = 0.0f;
    float tileWidth = 0.0f;
    bool multiSpider = false;
    std::vector<int> posibleColumns;
    qm::Handle<qm::GameObject> prefabTile3C;  // scene: a tile of a three-column level, to measure a column
    qm::Handle<qm::GameObject> prefabTile4C;  // scene: the same for four columns
    // The five stop heights, shared with both spiders.
    std::shared_ptr<std::vector<float>> targetYPositions = std::make_shared<std::vector<float>>();

    static void declareHandlers(qm::HandlerTable::Builder<SpidersController>& t);

    void start() override;

    void reduceSize();
    // One attempt for one spider: nothing if it is out already or the probability check fails.
    void CheckSpawnSpider(Spider& spider);
    // A spider that was put away gives its column back.
    void FreeColumn(int column);
    void nivelTerminado();
    // Kills every spider that is out, without counting it for the goals.
    void DeadSpiders();

  private:
    qm::Routine CheckSpawnSpiders();
};
