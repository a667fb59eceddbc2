#pragma once
// A game scene without a board: the real interface and controller, a saved state, a catalogue holding the
// levels a test makes, a sound player, and tiles made by hand (objects named like tile kinds with the kind's
// sprite). Taps are posted the way a tile posts them; a recorder stands in for the spawner and counts what
// comes back.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scene/game_scene.h"
#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "play/tile_controller.h"
#include "support/engine_fixture.h"

namespace leveltest {

// Records the posts of the names it is told to watch.
class PostRecorder : public qm::Behaviour<PostRecorder> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<PostRecorder>& t) {
        t.on(msg::ResetTileInPool, &PostRecorder::ResetTileInPool);
        t.on(msg::RewardRequest, &PostRecorder::RewardRequest);
        t.on(msg::SpiderDead, &PostRecorder::SpiderDead);
        t.on(msg::nivelTerminado, &PostRecorder::nivelTerminado);
        t.on(msg::GameOverActivo, &PostRecorder::GameOverActivo);
    }
    void ResetTileInPool(const Notification& n) { resets.push_back(n.object()); }
    void RewardRequest(const Notification& n) {
        ++rewardRequests;
        rewardRequestHadData = rewardRequestHadData || n.hasData();
    }
    void SpiderDead(const Notification&) { ++spiderDead; }
    void nivelTerminado() { ++levelEnded; }
    void GameOverActivo() { ++gameOvers; }

    std::vector<qm::GameObject*> resets;
    int rewardRequests = 0;
    bool rewardRequestHadData = false;
    int spiderDead = 0;
    int levelEnded = 0;
    int gameOvers = 0;
};

class LevelTest : public qmtest::EngineTest {
  protected:
    LevelTest() {
        GameController::isGameFinished = false;
        engine->createObject("EstadoJuego").addComponent<EstadoJuego>();
        qm::GameObject& sound = engine->createObject("SoundManager");
        sfx = &sound.addComponent<qm::AudioSource>();
        auto& sm = sound.addComponent<SoundManager>();
        sm.sourceSfx = qm::Handle<qm::AudioSource>(sfx);
        catalogue = &engine->createObject("LevelController").addComponent<LevelController>();
        catalogue->levels.reserve(64);  // levels are pointed at; never move them
        for (const char* kind : {"Red", "Yellow", "Blue", "Cookie", "Box", "Ice"}) {
            auto sprite = std::make_shared<qm::Sprite>();
            sprite->name = kind;
            sprite->widthPx = sprite->heightPx = 160;
            sprite->pixelsPerUnit = 160;
            qm::GameObject& t = engine->createTemplate(kind);
            t.addComponent<qm::SpriteRenderer>().sprite = sprite;
            templates[kind] = &t;
        }
        driver->frame();  // the saved state loads (first run: defaults)
    }
    ~LevelTest() override { GameController::isGameFinished = false; }

    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }

    // A level of world `w`, number `n`, with goals given as (kind, count) pairs.
    Level& addLevel(int w, int n, std::vector<std::pair<std::string, int>> goalList, float timerMax = 60.0f,
                    float timeToAdd = 4.0f) {
        Level l;
        l.numWorld = w;
        l.numLevel = n;
        l.timerMax = timerMax;
        l.timeToAdd = timeToAdd;
        for (auto& [kind, count] : goalList)
            l.goals.push_back(Goal{count, qm::Handle<qm::GameObject>(templates[kind])});
        catalogue->levels.push_back(l);
        return catalogue->levels.back();
    }

    // Opens the game scene on `level` and runs its first frame; StartGame follows when `started`.
    // `prepare` runs on the built scene before its first frame (to change authored data).
    GameController& open(Level& level, bool started = true,
                         std::function<void(GameController&)> prepare = {}) {
        catalogue->actualLevel = &level;
        loadScene("GameScene", [this](qm::Engine& e, qm::Scene&) {
            parts = gamescene::buildLevelInterface(e);
            recorder = &e.createObject("Recorder").addComponent<PostRecorder>();
        });
        Bus().AddObservers(recorder);
        if (prepare) prepare(*parts.controller);
        driver->frame();
        if (started) Bus().PostNotification(nullptr, msg::StartGame);
        return *parts.controller;
    }
    GameController& gc() { return *parts.controller; }

    // A tile of `kind` in the world, as the spawner would show it.
    qm::GameObject& tile(const std::string& kind) {
        qm::GameObject& t = engine->createObject(kind);
        t.addComponent<qm::SpriteRenderer>().sprite =
            templates.at(kind)->getComponent<qm::SpriteRenderer>()->sprite;
        t.addComponent<TileController>().kind = tapchain::kindNamed(kind);
        return t;
    }
    void tap(qm::GameObject& t) {
        if (auto* tc = t.getComponent<TileController>()) tc->tappedTile = true;
        Bus().PostNotification(nullptr, msg::TappedTile, qm::Handle<qm::GameObject>(&t));
    }
    static float alpha(const qm::GameObject& t) { return t.getComponent<qm::SpriteRenderer>()->color.a; }

    // The counter under the goal picture at `index`.
    std::string counter(size_t index) {
        return gc().goalImages.at(index)->gameObject().getComponentInChildren<qm::UiText>(true)->text;
    }
    std::vector<std::string> chainNames() {
        std::vector<std::string> names;
        for (const auto& h : gc().tappedTiles) names.push_back(h ? h->name : "<gone>");
        return names;
    }
    std::vector<const qm::Sprite*> markerSprites() {
        std::vector<const qm::Sprite*> s;
        for (const auto& img : gc().imagesActualTappedTilesMarker) s.push_back(img->sprite.get());
        return s;
    }
    const qm::Sprite* spriteOf(const std::string& kind) {
        return templates.at(kind)->getComponent<qm::SpriteRenderer>()->sprite.get();
    }

    qm::AudioSource* sfx = nullptr;
    LevelController* catalogue = nullptr;
    std::map<std::string, qm::GameObject*> templates;
    gamescene::GameSceneParts parts;
    PostRecorder* recorder = nullptr;
};

}  // namespace leveltest
