#include "content/replay/replay_player.h"

#include <cmath>

#include "content/game_scene/game_scene.h"
#include "content/guide/first_meetings.h"
#include "content/game_scene/level_start.h"
#include "content/kit/media.h"
#include "content/levels/catalogue_install.h"
#include "content/replay/play_state.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/ui_buttons.h"
#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/physics/physics_world.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"

namespace replay {

namespace {

// Takes the hashes at the same points of the frame as the recorder: after the drawing phase of every
// kCheckpointTicks-th tick, and at the end (the unload of the level scene, or after the last frame).
class Watch : public qm::EngineSystem {
  public:
    Watch(qm::Engine& engine, ReplayOutcome& out, const HashSink& sink)
        : engine_(engine), out_(out), sink_(sink) {
        engine_.addSystem(this);
    }
    ~Watch() override { engine_.removeSystem(this); }
    void render(qm::Engine& engine) override {
        if (unloaded) return;
        ++out_.ticksPlayed;
        if (out_.ticksPlayed % kCheckpointTicks == 0) {
            const Checkpoint c{out_.ticksPlayed, stateHash(engine)};
            out_.checkpoints.push_back(c);
            if (sink_) sink_(c, false);
        }
    }
    void sceneUnloading(qm::Engine& engine) override {
        if (unloaded) return;
        unloaded = true;
        out_.endHash = stateHash(engine);
    }
    bool unloaded = false;

  private:
    qm::Engine& engine_;
    ReplayOutcome& out_;
    const HashSink& sink_;
};

void deliver(qm::Engine& engine, const InputRecord& e) {
    qm::HeadlessDriver driver(engine);
    const qm::Vec2 p{e.x, e.y};
    switch (e.kind) {
        case InputRecord::Kind::Down:
            driver.pointerDown(p, e.pointer);
            break;
        case InputRecord::Kind::Drag:
            driver.pointerDrag(p, e.pointer);
            break;
        case InputRecord::Kind::Up:
            driver.pointerUp(p, e.pointer);
            break;
        case InputRecord::Kind::Back:
            driver.pressBack();
            break;
        case InputRecord::Kind::Focus:
            // As the game's window reports it: to the active scene's buttons, before the frame's input.
            if (UIButtons* buttons = engine.findObjectOfType<UIButtons>())
                buttons->OnApplicationFocus(e.focus);
            break;
    }
}

}  // namespace

bool acceptable(qm::Engine& engine, const Recording& r, std::string& error) {
    LevelController* catalogue = levels::ensureCatalogue(engine, error);
    if (!catalogue) return false;
    const Level* level = findLevel(catalogue->levels, r.world, r.level);
    if (!level) {
        error = "the catalogue has no level " + std::to_string(r.world) + "-" + std::to_string(r.level);
        return false;
    }
    const long most = static_cast<long>(std::ceil(level->timerMax / kTickSec)) + kMostExtraTicks;
    if (r.ticks > most) {
        error = "the recording lasts " + std::to_string(r.ticks) + " ticks, far beyond level " +
                std::to_string(r.world) + "-" + std::to_string(r.level) + " (at most " +
                std::to_string(most) + ")";
        return false;
    }
    return true;
}

ReplayOutcome playRecording(qm::Engine& engine, const Recording& r, const HashSink& onHash) {
    ReplayOutcome out;
    if (!acceptable(engine, r, out.error)) return out;

    // The single instances, started (the saved state loads at its first frame) before the recorded state
    // goes in.
    if (!EstadoJuego::estadoJuego || !SoundManager::soundManager) {
        if (!EstadoJuego::estadoJuego) engine.createObject("EstadoJuego").addComponent<EstadoJuego>();
        if (!SoundManager::soundManager) kit::soundManagerObject(engine);
        engine.runFrame(0.0f);
    }
    applyPlayer(r.player);
    guide::firstMeetingMemory(engine).replayAs(r.player.firstMeetings);

    qm::Time& t = engine.time();
    t.time = r.clock.time;
    t.unscaledTime = r.clock.unscaledTime;
    t.fixedTime = r.clock.fixedTime;
    t.frameCount = r.clock.frameCount;
    engine.setTimeScale(r.clock.timeScale);
    engine.setFixedAccumulator(r.clock.accumulator);

    // The seed goes in where the recorder gave it: once the level scene is built.
    const int listener = engine.addSceneLoadedListener([&engine, &r](qm::Scene& s) {
        if (s.name() != gamescene::kSceneName) return;
        engine.random().seed(r.seed);
        qm::ParticleBurst::seedEffects(r.seed);
    });
    // Every scene is there, as in the game, so that the buttons that leave the level work as they did; what
    // the last tick asks to load is built, but the replay ends with its unload.
    if (!engine.hasScene(scenes::kMainScene)) scenes::registerScenes(engine);
    std::string error;
    const bool opened = gamescene::openLevel(engine, r.world, r.level, error);
    engine.removeSceneLoadedListener(listener);
    if (!opened) {
        out.error = error;
        return out;
    }

    Watch watch(engine, out, onHash);
    size_t next = 0;
    for (int tick = 0; tick < r.ticks; ++tick) {
        while (next < r.events.size() && r.events[next].tick == tick) deliver(engine, r.events[next++]);
        engine.runFrame(kTickSec);
        if (watch.unloaded) {
            if (tick + 1 < r.ticks) out.leftAtTick = tick;
            break;
        }
    }
    if (!watch.unloaded) out.endHash = stateHash(engine);
    if (onHash) onHash({out.ticksPlayed, out.endHash}, true);

    if (!r.checkpoints.empty() || r.endHash) {
        out.compared = true;
        for (const Checkpoint& c : r.checkpoints) {
            bool same = false, found = false;
            for (const Checkpoint& mine : out.checkpoints)
                if (mine.tick == c.tick) {
                    found = true;
                    same = mine.hash == c.hash;
                }
            if (!found || !same) {
                out.firstDifferingTick = c.tick;
                break;
            }
        }
        if (out.firstDifferingTick < 0 && r.endHash &&
            (*r.endHash != out.endHash || out.ticksPlayed != r.ticks))
            out.firstDifferingTick = out.ticksPlayed;
    }
    return out;
}

ReplayOutcome playRecordingFresh(const Recording& r, const HashSink& onHash) {
    qm::FixedAppServices app(kNoDataFolder, "en");
    qm::LogAnalytics analytics;
    qm::Engine engine({&analytics, &app});
    qm::PhysicsWorld physics(engine);
    return playRecording(engine, r, onHash);
}

}  // namespace replay
