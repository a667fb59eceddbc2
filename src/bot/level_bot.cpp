/*
 * Runs one level to its end in an engine without a window and gathers the outcome in a BotResult.
 * playLevel() prepares the data folder, services, seeds and optional recorder, opens the level and
 * calls LevelBot::step() until it returns false. Each step either deals with a guide page or lets
 * LevelTaps act, then runs one engine frame and checks for the end. Input is given before the
 * frame that handles it, and the result is read after it.
 */
#include "bot/level_bot.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bot/power_choice.h"
#include "bot/screen_buttons.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/level_start.h"
#include "content/guide/guide_names.h"
#include "content/replay/level_recorder.h"
#include "core/level/level_controller.h"
#include "core/save/save_file.h"
#include "core/save/save_policy.h"
#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/physics/physics_world.h"
#include "platform/render/async_sprite.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/storage/file_system.h"
#include "play/game_controller.h"

namespace bot {

namespace {

GameController* controller(qm::Engine& e) {
    gamescene::GameSceneParts parts = gamescene::findParts(e);
    return parts.controller.get();
}

// Draws the next frame into an offscreen picture and saves it.
bool takeShot(qm::Engine& engine, const BotOptions& options) {
    // One frame is all the renderer gets, so textures are built at once and pending sprites are
    // waited for first. The frame runs the engine as well, and is not counted in the bot's frames.
    qm::OffscreenTarget target(options.shotWidth, options.shotHeight);
    if (!target.ok()) return false;
    qm::Renderer renderer(target.renderer());
    renderer.setBuildTexturesAtOnce(true);
    qm::waitForAllSprites();
    engine.addSystem(&renderer);
    engine.runFrame(options.frameSec);
    // The renderer lives on this stack frame, so the engine must let go of it before the return.
    engine.removeSystem(&renderer);
    return target.savePng(options.shotPath);
}

}  // namespace

std::string BotResult::json() const {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "{\"level\":\"%d-%d\",\"seed\":%llu,\"won\":%s,\"stars\":%d,\"timeLeft\":%.2f,"
                  "\"simSeconds\":%.2f,\"meanTapSec\":%.3f,\"missTaps\":%d}",
                  world, level, static_cast<unsigned long long>(seed), won ? "true" : "false", stars, timeLeft,
                  simSeconds, meanTapSec, missTaps);
    std::string line = buf;
    if (powerUpsOn) {
        // Drops the closing brace to append one more field, then puts it back: {...,"missTaps":2}
        // becomes {...,"missTaps":2,"powerUps":{...}}.
        line.pop_back();
        line += ",\"powerUps\":" + powerUpsJson(powerUpsUsed) + "}";
    }
    return line;
}

LevelBot::LevelBot(qm::Engine& engine, const BotOptions& options)
    : engine_(engine),
      options_(options),
      taps_(engine, TapPace{.seed = options.seed,
                            .tapIntervalSec = options.tapIntervalSec,
                            .hesitationSec = options.hesitationSec,
                            .idle = options.idle,
                            .powerUps = options.powerUps,
                            .player = options.player}) {
    result_.seed = options.seed;
    result_.powerUpsOn = options.powerUps;
    if (const LevelController* c = LevelController::levelController.get(); c && c->actualLevel) {
        result_.world = c->actualLevel->numWorld;
        result_.level = c->actualLevel->numLevel;
    }
}

// Runs after each frame. A win is tested first, so a level won on the very frame that passes the
// time limit still counts as won.
void LevelBot::checkEnd() {
    GameController* gc = controller(engine_);
    result_.simSeconds = engine_.time().time;
    if (!gc) {
        finished_ = true;
        result_.error = "no game scene";
        return;
    }
    // The start is noted once; -1 marks it as not yet seen, because 0 is a valid game time.
    if (playStartedAt_ < 0.0 && gc->isGameStarted) playStartedAt_ = engine_.time().time;
    if (playStartedAt_ >= 0.0) result_.playSeconds = engine_.time().time - playStartedAt_;
    // The result doubles as the star count: 0 is a win without stars, and a negative value means
    // the level is not won.
    if (gc->result() >= 0) {
        finished_ = true;
        result_.won = true;
        result_.stars = gc->result();
        result_.timeLeft = std::max(0.0f, gc->timeRemaining);
    } else if (gc->gameOver || result_.simSeconds > options_.maxSimSec ||
               engine_.time().unscaledTime > options_.maxSimSec) {
        // Also on the unscaled clock: a panel that stopped the game clock and never closes ends the run.
        finished_ = true;
        result_.won = false;
        result_.stars = 0;
        result_.timeLeft = 0.0f;
    }
}

// How long a guide page may stand with its close button out of reach before the bot gives up.
constexpr float kGuideWaitSec = 10.0f;

// A click takes two calls: one presses and remembers the point, the next releases there, even if
// the button has moved. Returning true keeps LevelTaps from acting in that frame. These events go
// straight to the pointer, not through pressAt().
bool LevelBot::closeGuidePage() {
    qm::HeadlessDriver driver(engine_);
    if (guideClosePressed_) {
        driver.pointerUp(guideClosePoint_);
        guideClosePressed_ = false;
        return true;
    }
    // A guide page is looked for only while the game clock is stopped, which spares the button
    // search during normal play.
    if (engine_.timeScale() != 0.0f) return false;
    const ScreenButtons buttons(engine_);
    const qm::GameObject* page = buttons.shown(guide::kPanelGuide);
    if (!page) return false;
    const ButtonSight close = buttons.look(guide::kGuideCloseButton, page);
    if (close.ready()) {
        driver.pointerDown(close.point);
        guideClosePressed_ = true;
        guideClosePoint_ = close.point;
        // The wait is added up in frame lengths, as game time does not advance here: at 1/60 s a
        // frame, ten seconds are about 600 calls. A successful press resets it.
        guideWaitSec_ = 0.0f;
    } else if ((guideWaitSec_ += options_.frameSec) > kGuideWaitSec) {
        // The game clock stands still under the page, so the level would never end: give up on it.
        finished_ = true;
        result_.error = std::string("the guide page's close button stays ") + sightName(close.sight);
    }
    return true;
}

bool LevelBot::step() {
    if (finished_) return false;
    if (!closeGuidePage()) taps_.beforeFrame();
    engine_.runFrame(options_.frameSec);
    ++result_.frames;
    result_.taps = taps_.taps();
    result_.missTaps = taps_.missTaps();
    result_.meanTapSec = taps_.meanTapSec();
    checkEnd();
    // The power-up counts are copied once, on the last step; until then result() shows zeros for
    // them.
    if (finished_ && options_.powerUps) result_.powerUpsUsed = taps_.powerUpsUsed();
    return !finished_;
}

// Loads and repairs the record before changing it, so everything but the four stocks keeps the
// value that makeUsable() leaves.
bool writeStartStock(const std::string& folder, int stock, std::string& error) {
    qm::storage::PosixFileSystem fs;
    SaveFile file(fs, folder);
    file.open();
    LoadedSave loaded = file.load();
    makeUsable(loaded.record);
    SavedRecord& r = loaded.record;
    r.bombasDeColor = r.bombasEnCruz = r.toquesMagicos = r.toquesHelados = stock;
    if (!file.save(r)) {
        error = "the starting stock could not be saved in " + folder;
        return false;
    }
    return true;
}

BotResult playLevel(int world, int level, const BotOptions& options) {
    BotResult failed;
    failed.world = world;
    failed.level = level;
    failed.seed = options.seed;
    const qm::HeadlessDataFolder folder("", "quillmoor-bot");
    if (!folder.ok()) {
        failed.error = folder.error();
        return failed;
    }
    // Must come before the services and the engine are built on this folder. A stock of 0 is
    // written too; only a negative one skips this.
    if (options.startStock >= 0 && !writeStartStock(folder.path(), options.startStock, failed.error))
        return failed;
    // Declared outside the block so that it survives the engine, which is torn down at the block's
    // end, before the data folder object.
    BotResult result;
    {
        qm::FixedAppServices app(folder.path(), "en");
        qm::LogAnalytics analytics;
        qm::Engine engine({&analytics, &app});
        // Seeded before the level opens, so that random draws made while opening it repeat for the
        // same seed.
        engine.random().seed(options.seed);
        qm::ParticleBurst::seedEffects(options.seed);
        qm::PhysicsWorld physics(engine);
        // The recorder's callback holds references to recordError and recorded, so both are
        // declared before the recorder and outlive it.
        std::string error, recordError;
        bool recorded = false;
        std::unique_ptr<replay::LevelRecorder> recorder;
        if (!options.recordPath.empty())
            recorder = std::make_unique<replay::LevelRecorder>(
                engine,
                [&](const replay::Recording& r) {
                    recorded = replay::writeFile(options.recordPath, r, recordError);
                },
                [&options] { return options.seed; });
        if (!gamescene::openLevel(engine, world, level, error)) {
            failed.error = error;
            result = failed;
        } else {
            LevelBot bot(engine, options);
            const bool shootDuringPlay = !options.shotPath.empty() && options.shotAtSec >= 0.0f;
            bool shot = false;
            while (bot.step()) {
                // A failed shot leaves the flag false and is tried again after the next step. If
                // the level ends before shotAtSec, no picture is taken.
                if (shootDuringPlay && !shot && engine.time().unscaledTime >= options.shotAtSec)
                    shot = takeShot(engine, options);
            }
            result = bot.result();
            if (recorder) {
                // The callback is what sets recorded, so the flag is read only after finish(). A
                // failed recording fills in error but leaves the level's outcome as it was.
                recorder->finish();
                result.recorded = recorded;
                if (!recorded)
                    result.error = recordError.empty()
                                       ? "the level was not recorded (frames of another length)"
                                       : recordError;
            }
            if (!options.shotPath.empty() && !shootDuringPlay) {
                qm::HeadlessDriver driver(engine);
                // The result was copied above, so these three extra seconds change neither its
                // times nor its frame count.
                driver.runFor(3.0f, options.frameSec);
                shot = takeShot(engine, options);
            }
            result.shotTaken = shot;
        }
    }
    return result;
}

}  // namespace bot
