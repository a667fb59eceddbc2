// The screenshot tool: renders a scene after a number of 1/60 s frames into a PNG, with SDL's software
// renderer, no window and no audio device.
//
//   quillmoor-shot --scene NAME [--level W-L] [--frames N] [--seed N] [--size WxH] [--lang CODE]
//                  [--progress N] [--guide-done] [--ticket-prize] [--world-completed W] [--tap NAME@FRAME]...
//                  [--play] [--data DIR] [--where NAME]... [--out FILE.png] [--video FILE.mp4 [--seconds N]]
//
// --level chooses world W, level L as the current level for scenes that play one; --frames (default 90, a
// frame after the scenes' opening fade) is how many frames run before the picture is taken (the last one is
// the picture); --seed seeds the game's and the
// effects' random numbers; --size defaults to 1280x720. A fresh, empty data folder is used, so the picture
// never depends on a player's save, unless --data DIR gives the data folder to start the game on: the
// picture then shows that folder's saved progress (a campaign of quillmoor-bot leaves one). Exit status: 0
// written, 1 failed, 2 bad arguments.
//
// What the player has done before, for pictures of the screens that depend on it:
//   --lang CODE          the device language (default "en"; "es" gives the Spanish texts)
//   --progress N         a save in which the first N levels of the catalogue are won with three stars
//   --guide-done         ... and the main menu guide is finished
//   --ticket-prize       a spin ticket is waiting for the main menu (as after winning level 10)
//   --world-completed W  world W's completed message is waiting for the main menu
//   --tap NAME@FRAME     taps the shown object called NAME in frame FRAME (1 is the first); repeatable
//   --play               the level bot plays the level of the game scene (its end panels come up)
//   --promo-ca FILE      the promotion banner trusts this CA file alone (a local promotion server, see
//                        scripts/promo-server.py; the build's QM_PROMO_HOST names it), and frames run in
//                        real time so the catalogue and its clip can arrive
//
// --video FILE.mp4 records a clip of the next N seconds (default 10; 30 pictures a second, each after two
// frames) from the same headless drawing, through FFmpeg's encoder, after the picture of --out if one is
// asked for. At least one of --out and --video is needed.
//
// --where NAME prints, after the picture, where a tap on the button called NAME would go, in the picture's
// pixels from its upper left: "where NAME X Y SIGHT" (SIGHT "ready" when a player could tap it there).
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/tool_args.h"
#include "bot/level_bot.h"
#include "bot/screen_buttons.h"
#include "content/levels/catalogue_install.h"
#include "content/scenes/scenes.h"
#include "content/sprites/sprite_library.h"
#include "core/save/estado_juego.h"
#include "core/save/save_codec.h"
#include "core/settings/settings.h"
#include "platform/anim/particle_burst.h"
#include "platform/audio/async_clip.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/async_sprite.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/render/viewport.h"
#include "platform/services/app_services.h"
#include "platform/storage/file_store.h"
#include "platform/video/http_video_fetcher.h"
#include "platform/video/video_encoder.h"
#include "services/promotion/cross_promotion_controller.h"
#include "services/promotion/promotion_settings.h"

namespace {

const char kUsage[] =
    "usage: quillmoor-shot --scene NAME [--level W-L] [--frames N] [--seed N] [--size WxH] "
    "[--lang CODE]\n"
    "       [--progress N] [--guide-done] [--ticket-prize] [--world-completed W] "
    "[--tap NAME@FRAME]... [--play] [--data DIR] [--promo-ca FILE] [--where NAME]...\n"
    "       [--out FILE.png] [--video FILE.mp4 [--seconds N]]\n";

int usage(const char* why) {
    std::fprintf(stderr, "quillmoor-shot: %s\n%s", why, kUsage);
    return 2;
}

using toolargs::number;
using toolargs::pair;

struct Tap {
    std::string name;
    int frame = 0;
};

// A save in which the first `levels` catalogue levels are won with three stars, written where the game will
// read it. False when the catalogue or the folder fails.
bool writeProgress(const std::string& folder, int count, bool guideDone) {
    const levels::CatalogueLoad& catalogue = levels::shippedCatalogue();
    if (!catalogue) return false;
    SavedRecord record;
    record.guideCompleted = guideDone;
    for (const levels::LevelEntry& level : catalogue.catalogue->levels)
        if (static_cast<int>(record.levels->size()) < count)
            record.levels->push_back(SavedLevel{level.numWorld, level.numLevel, 3});
    qm::storage::PosixFileSystem fs;
    return qm::storage::writeFileAtomically(fs, folder + "/datos.dat", encodeSave(record)).ok();
}

// The banner's catalogue and clips from a local promotion server whose certificate `caFile` signed. The
// banner enabled with the scene starts over with it.
void trustPromotionCa(qm::Engine& engine, const std::string& caFile, const std::string& dataFolder) {
    qm::HttpGetOptions clipOptions = qm::video::videoHttpOptions();
    clipOptions.caFile = caFile;
    qm::video::setDefaultVideoFetcher(
        qm::video::httpVideoFetcher(promo::catalogueChecks({}).videos, clipOptions));
    qm::video::setDefaultVideoCacheFolder(dataFolder + "/videos");
    std::vector<CrossPromotionController*> banners;
    engine.findObjectsOfType(banners);
    for (CrossPromotionController* banner : banners) {
        banner->setup.http.caFile = caFile;
        banner->gameObject().setActive(false);
        banner->gameObject().setActive(true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (toolargs::helpAsked(argc, argv)) return toolargs::printHelp(kUsage);
    std::string scene, out, data, promoCa, video;
    int seconds = 10;
    int world = 0, level = 0, frames = 90, width = 1280, height = 720;
    uint64_t seed = 1;
    bool hasLevel = false;
    std::string language = "en";
    int progress = -1, worldCompleted = 0;
    bool guideDone = false, ticketPrize = false, play = false;
    std::vector<Tap> taps;
    std::vector<std::string> wheres;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--guide-done" || flag == "--ticket-prize" || flag == "--play") {
            (flag == "--guide-done" ? guideDone : flag == "--play" ? play : ticketPrize) = true;
            continue;
        }
        if (i + 1 >= argc) return usage(("missing value after " + std::string(flag)).c_str());
        const std::string_view value = argv[++i];
        if (flag == "--scene") {
            scene = value;
        } else if (flag == "--out") {
            out = value;
        } else if (flag == "--promo-ca") {
            promoCa = value;
        } else if (flag == "--video") {
            video = value;
            if (video.empty()) return usage("--video takes a file name");
        } else if (flag == "--seconds") {
            if (!number(value, seconds) || seconds < 1 || seconds > 120)
                return usage("--seconds takes 1 to 120");
        } else if (flag == "--data") {
            data = value;
            if (data.empty()) return usage("--data takes a folder");
        } else if (flag == "--level") {
            if (!pair(value, '-', world, level) || world < 1 || level < 1)
                return usage("--level takes W-L, e.g. 1-12");
            hasLevel = true;
        } else if (flag == "--frames") {
            if (!number(value, frames) || frames < 1 || frames > 100000)
                return usage("--frames takes 1 to 100000");
        } else if (flag == "--seed") {
            if (!number(value, seed)) return usage("--seed takes a whole number");
        } else if (flag == "--size") {
            if (!pair(value, 'x', width, height) || width < 16 || height < 16 || width > 8192 ||
                height > 8192)
                return usage("--size takes WxH, each 16 to 8192");
        } else if (flag == "--lang") {
            if (value.size() < 2 || value.size() > 8) return usage("--lang takes a language code, e.g. es");
            language = value;
        } else if (flag == "--progress") {
            if (!number(value, progress) || progress < 0 || progress > 10000)
                return usage("--progress takes a number of levels");
        } else if (flag == "--world-completed") {
            if (!number(value, worldCompleted) || worldCompleted < 1)
                return usage("--world-completed takes W");
        } else if (flag == "--where") {
            if (value.empty()) return usage("--where takes a button's name");
            wheres.emplace_back(value);
        } else if (flag == "--tap") {
            const size_t at = value.rfind('@');
            Tap tap;
            if (at == std::string_view::npos || at == 0 || !number(value.substr(at + 1), tap.frame) ||
                tap.frame < 1)
                return usage("--tap takes NAME@FRAME, e.g. PauseButton@120");
            tap.name = value.substr(0, at);
            taps.push_back(std::move(tap));
        } else {
            return usage(("unknown option " + std::string(flag)).c_str());
        }
    }
    if (scene.empty() || (out.empty() && video.empty()))
        return usage("--scene and --out or --video are needed");
    if (!data.empty() && (progress >= 0 || guideDone))
        return usage("--progress and --guide-done write a save of their own: not with --data");

    // The folder asked for, or one of its own removed afterwards.
    const qm::HeadlessDataFolder folder(data, "quillmoor-shot");
    if (!folder.ok()) {
        std::fprintf(stderr, "quillmoor-shot: %s\n", folder.error().c_str());
        return 1;
    }
    int status = 1;
    {
        if (progress >= 0 && !writeProgress(folder.path(), progress, guideDone)) {
            std::fprintf(stderr, "quillmoor-shot: cannot write the save for --progress\n");
            return 1;
        }
        qm::BackgroundJobsScope backgroundJobs;  // what the last frame started is stopped before leaving
        qm::FixedAppServices app(folder.path(), language);
        qm::Engine engine({nullptr, &app});
        // The settings of the data folder, as the game reads them (the panel shows and changes them).
        settings::Settings chosen(folder.path());
        settings::Settings::install(engine, chosen);
        qm::PhysicsWorld physics(engine);  // destroyed before the engine
        engine.random().seed(seed);
        qm::ParticleBurst::seedEffects(seed);
        scenes::registerScenes(engine);
        if (!engine.hasScene(scene)) {
            std::string known;
            for (const std::string& name : engine.sceneNames()) known += (known.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "quillmoor-shot: no scene named '%s'; the scenes are: %s\n", scene.c_str(),
                         known.c_str());
        } else {
            if (hasLevel)
                engine.addSceneLoadedListener(
                    [&engine, world, level](qm::Scene&) { scenes::chooseLevel(engine, world, level); });
            // What the next-level button leaves for the main menu lives only in the saved state's memory.
            if (ticketPrize || worldCompleted > 0)
                engine.addSceneLoadedListener([ticketPrize, worldCompleted](qm::Scene&) {
                    if (EstadoJuego* state = EstadoJuego::estadoJuego.get()) {
                        state->ticketPrize = state->ticketPrize || ticketPrize;
                        if (worldCompleted > 0) state->worldCompleted = worldCompleted;
                    }
                });
            qm::OffscreenTarget target(width, height);
            if (!target.ok()) {
                std::fprintf(stderr, "quillmoor-shot: cannot make the offscreen picture\n");
            } else {
                qm::Renderer renderer(target.renderer());
                renderer.setBuildTexturesAtOnce(true);
                // Pictures drawn at the size this picture shows them, as the game's window draws them.
                qm::setArtPixelScale(qm::letterbox(width, height).scale);
                if (!data.empty() || progress >= 0) {
                    // A save to show: read before the scene opens, as the game has read it (on the main
                    // menu's first frame) before the player reaches any other screen. The level map dresses
                    // its buttons from the catalogue as it loads, before its own first frame.
                    std::string error;
                    levels::ensureCatalogue(engine, error);
                    engine.createObject("EstadoJuego").addComponent<EstadoJuego>();
                    qm::HeadlessDriver(engine).frame();
                }
                engine.loadSceneNow(scene);
                if (!promoCa.empty()) trustPromotionCa(engine, promoCa, folder.path());
                qm::HeadlessDriver driver(engine);
                std::unique_ptr<bot::LevelBot> player;
                if (play) {
                    bot::BotOptions options;
                    options.seed = seed;
                    player = std::make_unique<bot::LevelBot>(engine, options);
                }
                const auto step = [&] {
                    if (player && !player->finished())
                        player->step();
                    else
                        driver.frame();
                };
                // A tap is pressed in its frame and released in the next, on the object itself.
                std::vector<qm::Handle<qm::GameObject>> released;
                const auto press = [&engine](qm::GameObject* target, qm::PointerPhase phase) {
                    qm::InputEvent ev;
                    ev.pointer.phase = phase;
                    ev.directTarget = qm::Handle<qm::GameObject>(target);
                    engine.queueInput(ev);
                };
                for (int f = 1; f < frames; ++f) {
                    for (const auto& h : released) press(h.get(), qm::PointerPhase::Up);
                    released.clear();
                    for (const Tap& tap : taps) {
                        if (tap.frame != f) continue;
                        if (qm::GameObject* target = engine.findByName(tap.name)) {
                            press(target, qm::PointerPhase::Down);
                            released.emplace_back(target);
                        } else {
                            std::fprintf(stderr, "quillmoor-shot: nothing shown is called '%s' at frame %d\n",
                                         tap.name.c_str(), f);
                        }
                    }
                    step();
                    if (!promoCa.empty()) std::this_thread::sleep_for(std::chrono::microseconds(16667));
                    // The pictures are drawn as fast as the frames go: the picture shows what a player sees
                    // on a machine that keeps up (the fades wait for pictures still being drawn).
                    qm::waitForAllSprites();
                }
                // Every picture of the scene is in before the frame that is kept.
                qm::waitForAllSprites();
                qm::waitForAllClips();
                engine.addSystem(&renderer);
                driver.frame();
                engine.removeSystem(&renderer);
                status = 0;
                if (!out.empty()) {
                    if (target.savePng(out)) {
                        std::printf("quillmoor-shot: %s after %d frames, %dx%d -> %s\n", scene.c_str(),
                                    frames, width, height, out.c_str());
                    } else {
                        status = 1;
                    }
                }
                if (status == 0) {
                    // The canvas is 1920 x 1080 units from the lower left, letterboxed into the picture.
                    const float scale = std::min(width / 1920.0f, height / 1080.0f);
                    const float left = (width - 1920.0f * scale) / 2, top = (height - 1080.0f * scale) / 2;
                    const bot::ScreenButtons buttons(engine);
                    for (const std::string& name : wheres) {
                        const bot::ButtonSight sight = buttons.look(name);
                        std::printf("where %s %d %d %s\n", name.c_str(),
                                    static_cast<int>(left + sight.point.x * scale + 0.5f),
                                    static_cast<int>(top + (1080.0f - sight.point.y) * scale + 0.5f),
                                    sight.ready() ? "ready" : bot::sightName(sight.sight));
                    }
                }
                if (!video.empty() && status == 0) {
                    // Every frame drawn, every second one kept: 30 pictures a second of 60-frame play.
                    engine.addSystem(&renderer);
                    const qm::video::ClipSettings clip{
                        .width = width, .height = height, .framesPerSecond = 30, .frameCount = seconds * 30};
                    const qm::video::ClipResult made = qm::video::encodeClip(video, clip, [&](int) {
                        for (int k = 0; k < 2; ++k) {
                            step();
                            qm::waitForAllSprites();
                        }
                        return target.read();
                    });
                    engine.removeSystem(&renderer);
                    if (made.ok) {
                        std::printf("quillmoor-shot: %d s of %s (%d pictures, %s), %dx%d -> %s\n", seconds,
                                    scene.c_str(), made.framesWritten, made.encoder.c_str(), width, height,
                                    video.c_str());
                    } else {
                        std::fprintf(stderr, "quillmoor-shot: the clip failed: %s\n", made.reason.c_str());
                        status = 1;
                    }
                }
            }
        }
    }
    return status;
}
