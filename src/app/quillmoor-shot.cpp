// The screenshot tool: renders a scene after a number of 1/60 s frames into a PNG, with SDL's software
// renderer, no window and no audio device.
//
//   quillmoor-shot --scene NAME [--level W-L] [--frames N] [--seed N] [--size WxH] [--data DIR] --out
//   FILE.png
//
// --level chooses world W, level L as the current level for scenes that play one; --frames (default 1) is how
// many frames run before the picture is taken (the last one is the picture); --seed seeds the game's and the
// effects' random numbers; --size defaults to 1280x720. --data DIR starts the game on that data folder, so
// the picture shows its saved progress (a campaign run by quillmoor-bot leaves one); without it a fresh,
// empty folder is used, so the picture never depends on a player's save. Exit status: 0 written, 1 failed,
// 2 bad arguments.
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/tool_args.h"
#include "content/levels/catalogue_install.h"
#include "content/scenes/scenes.h"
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
#include "platform/services/app_services.h"

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "quillmoor-shot: %s\n"
                 "usage: quillmoor-shot --scene NAME [--level W-L] [--frames N] [--seed N] [--size WxH] "
                 "[--data DIR] --out FILE.png\n",
                 why);
    return 2;
}

using toolargs::number;
using toolargs::pair;

}  // namespace

int main(int argc, char** argv) {
    std::string scene, out, data;
    int world = 0, level = 0, frames = 1, width = 1280, height = 720;
    uint64_t seed = 1;
    bool hasLevel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + std::string(flag)).c_str());
        const std::string_view value = argv[++i];
        if (flag == "--scene") {
            scene = value;
        } else if (flag == "--out") {
            out = value;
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
        } else {
            return usage(("unknown option " + std::string(flag)).c_str());
        }
    }
    if (scene.empty() || out.empty()) return usage("--scene and --out are needed");

    // The folder asked for, or one of its own removed afterwards.
    const qm::HeadlessDataFolder folder(data, "quillmoor-shot");
    if (!folder.ok()) {
        std::fprintf(stderr, "quillmoor-shot: %s\n", folder.error().c_str());
        return 1;
    }
    int status = 1;
    {
        qm::BackgroundJobsScope backgroundJobs;  // what the last frame started is stopped before leaving
        qm::FixedAppServices app(folder.path(), "en");
        qm::Engine engine({nullptr, &app});
        qm::PhysicsWorld physics(engine);  // destroyed before the engine
        engine.random().seed(seed);
        qm::ParticleBurst::seedEffects(seed);
        scenes::registerScenes(engine);
        // As the game starts: the catalogue is there before the saved progress is matched into it.
        std::string catalogueProblem;
        levels::ensureCatalogue(engine, catalogueProblem);
        if (!engine.hasScene(scene)) {
            std::fprintf(stderr, "quillmoor-shot: no scene named '%s'\n", scene.c_str());
        } else {
            if (hasLevel)
                engine.addSceneLoadedListener(
                    [&engine, world, level](qm::Scene&) { scenes::chooseLevel(engine, world, level); });
            qm::OffscreenTarget target(width, height);
            if (!target.ok()) {
                std::fprintf(stderr, "quillmoor-shot: cannot make the offscreen picture\n");
            } else {
                qm::Renderer renderer(target.renderer());
                renderer.setBuildTexturesAtOnce(true);
                engine.loadSceneNow(scene);
                qm::HeadlessDriver driver(engine);
                driver.frames(frames - 1);
                // Every picture of the scene is in before the frame that is kept.
                qm::waitForAllSprites();
                qm::waitForAllClips();
                engine.addSystem(&renderer);
                driver.frame();
                engine.removeSystem(&renderer);
                if (target.savePng(out)) {
                    std::printf("quillmoor-shot: %s after %d frames, %dx%d -> %s\n", scene.c_str(), frames,
                                width, height, out.c_str());
                    status = 0;
                }
            }
        }
    }
    return status;
}
