#pragma once
// The whole game scene on a real board: the shipped catalogue, the saved state, physics, the game scene's
// builder followed by the power-ups' builder (as the game scene wires them), and a stand-in for the rewarded
// video service that records each request and is told by the test whether the video was watched.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/board/board_layout.h"
#include "content/board/tile_templates.h"
#include "content/game_scene/game_scene.h"
#include "content/kit/media.h"
#include "content/levels/catalogue_install.h"
#include "content/powerups/powerup_bar.h"
#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "play/game_board.h"
#include "play/game_controller.h"
#include "play/spawn_controller.h"
#include "play/tile_controller.h"
#include "powerups/power_ups_controller.h"
#include "powerups/powerup_places.h"
#include "support/engine_fixture.h"
#include "support/guide_pages.h"

namespace poweruptest {

// The rewarded video service as the power-ups see it: it keeps the reward name of each request; the test
// then has the player watch the video to its end (the reward is posted) or skip it (nothing is).
class VideoStandIn : public qm::Behaviour<VideoStandIn> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<VideoStandIn>& t) {
        t.on(msg::RewardRequest, &VideoStandIn::RewardRequest);
    }
    void RewardRequest(const Notification& n) { requests.push_back(n.text() ? *n.text() : std::string()); }
    // The last video asked for is watched to its end.
    void watch() {
        ASSERT_FALSE(requests.empty());
        Bus().PostNotification(this, requests.back());
    }
    std::vector<std::string> requests;
};

// Counts what the bombs, cones and areas ask the level controller to clear, and the tiles it sends back.
class ClearRecorder : public qm::Behaviour<ClearRecorder> {
  public:
    static void declareHandlers(qm::HandlerTable::Builder<ClearRecorder>& t) {
        t.on(msg::OneTapOnePoint, &ClearRecorder::OneTapOnePoint);
        t.on(msg::ResetTileInPool, &ClearRecorder::ResetTileInPool);
        t.on(msg::InstanciaColorBomb, &ClearRecorder::InstanciaColorBomb);
        t.on(msg::InstanciaCrossBomb, &ClearRecorder::InstanciaCrossBomb);
    }
    void OneTapOnePoint(const Notification& n) { ++singleClears[n.object()]; }
    void ResetTileInPool(const Notification& n) { resets.push_back(n.object()); }
    void InstanciaColorBomb() { ++colorBombs; }
    void InstanciaCrossBomb() { ++crossBombs; }
    void clear() {
        singleClears.clear();
        resets.clear();
    }
    std::map<qm::GameObject*, int> singleClears;
    std::vector<qm::GameObject*> resets;
    int colorBombs = 0, crossBombs = 0;
};

class PowerUpsTest : public qmtest::EngineTest {
  protected:
    PowerUpsTest() : physics(*engine) {
        GameController::isGameFinished = false;
        engine->createObject("EstadoJuego").addComponent<EstadoJuego>();
        kit::soundManagerObject(*engine);
        std::string error;
        catalogue = levels::ensureCatalogue(*engine, error);
        EXPECT_NE(catalogue, nullptr) << error;
        driver->frame();  // the saved state loads (first run: no stocks)
    }
    ~PowerUpsTest() override { GameController::isGameFinished = false; }

    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
    Level& level(int world, int number) { return *findLevel(catalogue->levels, world, number); }
    const board::TileTemplates& tiles() { return levels::engineTileTemplates(*engine); }

    // Every level before `w`-`n` in catalogue order completed (with one star), so that it is the first one
    // not completed.
    void reachLevel(int w, int n) {
        for (Level& l : catalogue->levels) {
            if (l.numWorld == w && l.numLevel == n) break;
            l.setStatus(1);
        }
    }

    // Makes a level run as long as a test needs: a long countdown, goals far from met, no spiders; with the
    // tile kinds and column count given (empty, 0: the level's own). Tiles rise a little faster than in
    // play, so that the board fills in a few seconds.
    void endless(Level& l, const std::vector<std::string>& kinds = {}, int columns = 0) {
        l.timerMax = 3600.0f;
        for (Goal& g : l.goals) g.numTaps = 5000;
        l.spiderProb = 0;
        l.speedFactor = 0.5f;
        if (!kinds.empty()) setKinds(l, kinds);
        if (columns > 0) l.numColumns = columns;
    }
    void setKinds(Level& l, const std::vector<std::string>& kinds) {
        l.tilesPrefabs.clear();
        for (const std::string& k : kinds) l.tilesPrefabs.emplace_back(tiles().find(k));
    }
    void setGoals(Level& l, const std::vector<std::pair<std::string, int>>& goals) {
        l.goals.clear();
        for (const auto& [kind, count] : goals)
            l.goals.push_back(Goal{count, qm::Handle<qm::GameObject>(tiles().find(kind))});
    }

    // Opens the game scene on `l`, as the level map would, and runs its first frame.
    void open(Level& l) {
        catalogue->actualLevel = &l;
        engine->setTimeScale(1.0f);  // as every scene change leaves it
        loadScene("GameScene", [this](qm::Engine& e, qm::Scene& s) {
            gamescene::buildGameScene(e, s);
            // The game scene's builder makes the power-ups with its one call to buildPowerUps; a builder
            // without that call gets them here, made the same way.
            if (!powerupbar::findPowerUps(e).controller)
                powerupbar::buildPowerUps(e, *gamescene::findParts(e).controller);
            video = &e.createObject("RewardedVideo").addComponent<VideoStandIn>();
            clears = &e.createObject("ClearRecorder").addComponent<ClearRecorder>();
        });
        Bus().AddObservers(video);
        Bus().AddObservers(clears);
        parts = gamescene::findParts(*engine);
        pu = powerupbar::findPowerUps(*engine);
        driver->frame();
        qmtest::closeGuidePage(*engine, *driver);
    }
    GameController& gc() { return *parts.controller; }
    PowerUpsController& pc() { return *pu.controller; }

    // Runs until the first row has reached the board and the board holds at least `count` tiles at rest.
    void untilBoardHolds(size_t count, float maxSec = 40.0f) {
        for (float t = 0; t < maxSec; t += qm::HeadlessDriver::kFrameSec) {
            if (gc().isGameStarted && restingInBoard().size() >= count) return;
            driver->frame();
        }
        FAIL() << "the board never held " << count << " resting tiles";
    }
    // The tiles in the board, at rest in their columns (not falling), bottom first.
    std::vector<qm::GameObject*> restingInBoard() {
        std::vector<qm::GameObject*> out;
        for (const auto& h : GameBoard::tilesInBoard)
            if (qm::GameObject* t = h.get(); t && !t->getComponent<TileController>()->falling)
                out.push_back(t);
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return worldY(*a) < worldY(*b); });
        return out;
    }
    std::vector<qm::GameObject*> inBoardOfKind(const std::string& kind) {
        std::vector<qm::GameObject*> out;
        for (const auto& h : GameBoard::tilesInBoard)
            if (qm::GameObject* t = h.get(); t && t->name == kind) out.push_back(t);
        return out;
    }
    // Every tile in play (tag "Respawn") of every pool.
    std::vector<qm::GameObject*> inPlay() {
        std::vector<qm::GameObject*> out;
        auto* spawner = parts.spawner->getComponent<SpawnController>();
        for (const auto& pool : spawner->tilesPool)
            for (const auto& h : pool)
                if (qm::GameObject* t = h.get(); t && t->tag == "Respawn") out.push_back(t);
        return out;
    }
    static float worldY(const qm::GameObject& o) { return o.transform().position().y; }
    static float worldX(const qm::GameObject& o) { return o.transform().position().x; }
    static bool freeInPool(const qm::GameObject& t) { return t.tag == "Untagged" && !t.activeSelf(); }

    // A tap on the screen where the object is, as a player's finger would give it (down, then up).
    void tapScreen(const qm::GameObject& o) {
        driver->tapAt(qm::Camera::main()->worldToCanvas(o.transform().position()));
    }
    // Where a widget shows on the canvas (its canvas laid out first, as a tap or a frame drawn would).
    static qm::Vec2 canvasPoint(const qm::GameObject& widget) {
        if (qm::UiCanvas* c = qm::UiCanvas::of(widget)) c->layout();
        return widget.transform().position();
    }
    // A tap on a widget on the screen.
    void tapWidget(const qm::GameObject& widget) { driver->tapAt(canvasPoint(widget)); }
    // A press of power-up n's button on the screen.
    void pressSlot(int n) {
        qm::Button* b = pu.slotButtons[powerups::index(n)].get();
        ASSERT_NE(b, nullptr);
        tapWidget(b->gameObject());
    }
    std::string count(int n) { return pc().countText(n)->text; }
    bool highlighted(int n) {
        qm::GameObject* h = pc().countText(n)->gameObject().child(0);
        return h && h->activeSelf();
    }
    bool slotShown(size_t slot) { return pu.bar->child(slot)->activeSelf(); }
    bool offerShown(int n) {
        return pu.offerPanel->activeSelf() &&
               pu.offerPanel->child(0)->child(powerups::offerOf(n))->activeSelf();
    }
    int& stockOf(int n) { return *PowerUpsController::stock(n); }

    qm::PhysicsWorld physics;
    LevelController* catalogue = nullptr;
    gamescene::GameSceneParts parts;
    powerupbar::PowerUpsParts pu;
    VideoStandIn* video = nullptr;
    ClearRecorder* clears = nullptr;
};

}  // namespace poweruptest
