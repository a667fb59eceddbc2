#include "content/game_scene/game_scene.h"

#include <map>

#include "content/game_scene/scene_registry.h"
#include "platform/engine/engine.h"

namespace gamescene {

namespace {
std::map<const qm::Engine*, GameSceneParts>& partsByEngine() {
    static std::map<const qm::Engine*, GameSceneParts> parts;
    return parts;
}
}  // namespace

void rememberParts(qm::Engine& engine, const GameSceneParts& parts) { partsByEngine()[&engine] = parts; }

GameSceneParts findParts(qm::Engine& engine) {
    auto it = partsByEngine().find(&engine);
    return it == partsByEngine().end() ? GameSceneParts{} : it->second;
}

void buildGameScene(qm::Engine& engine, qm::Scene& /*scene*/) {
    GameSceneParts parts = buildLevelInterface(engine);
    rememberParts(engine, parts);
}

void registerGameScene(qm::Engine& engine) {
    engine.registerScene(std::string(kSceneName), [](qm::Engine& e, qm::Scene& s) { buildGameScene(e, s); });
}

}  // namespace gamescene
