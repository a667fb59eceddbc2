// The game: a window on the main menu, played with the mouse or a touch screen. Takes no options.
#include <SDL.h>

#include <algorithm>

#include "content/levels/catalogue_install.h"
#include "content/replay/level_recorder.h"
#include "content/scenes/scenes.h"
#include "menus/ui_buttons.h"
#include "platform/audio/mixer_audio.h"
#include "platform/engine/engine.h"
#include "platform/http/http_get.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/window/window.h"

int main(int, char**) {
    qm::httpGlobalInit();                    // before any other thread exists
    qm::BackgroundJobsScope backgroundJobs;  // art still being drawn when the player quits is stopped first
    qm::DesktopAppServices app;
    const std::string folder = app.dataFolder();
    qm::debuglog::attachFile(folder + "/quillmoor.log");
    qm::JsonLinesAnalytics analytics(folder + "/analytics.jsonl");

    // A bad level catalogue stops start-up with a message naming the level and the field.
    std::string catalogueProblem;
    if (!levels::catalogueReady(catalogueProblem)) {
        qm::debuglog::write("quillmoor: " + catalogueProblem);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quillmoor", catalogueProblem.c_str(), nullptr);
        return 1;
    }

    qm::Engine engine({&analytics, &app});
    qm::PhysicsWorld physics(engine);  // destroyed before the engine
    qm::Window window;
    if (!window.ok()) {
        qm::debuglog::write("quillmoor: no window could be opened; stopping");
        return 1;
    }
    qm::Renderer renderer(window.renderer());
    renderer.presentAfterDrawing = true;
    qm::MixerAudio audio;
    audio.open();  // without a device the game plays silently

    // Every level played is recorded for a replay; the last ones are kept in the data folder.
    replay::LevelRecorder recorder(engine, [folder](const replay::Recording& r) {
        std::string why;
        if (!replay::keepInFolder(folder + "/replays", r, replay::kRecordingsKept, why))
            qm::debuglog::write("replay: " + why);
    });

    // Leaving the window during play pauses the level, through the active scene's buttons.
    window.onFocusChanged = [&engine, &recorder](bool hasFocus) {
        recorder.noteFocus(hasFocus);
        if (UIButtons* buttons = engine.findObjectOfType<UIButtons>()) buttons->OnApplicationFocus(hasFocus);
    };
    engine.addSystem(&window);
    engine.addSystem(&audio);
    engine.addSystem(&renderer);
    scenes::registerScenes(engine);
    std::string error;
    levels::ensureCatalogue(engine, error);  // the catalogue exists before the saved progress is matched in
    engine.loadSceneNow(scenes::kMainScene);

    // Every frame is one fixed step long (50 per second of real time), so that play never reads the wall
    // clock and a recorded level replays exactly: real time only decides how many frames are due. A machine
    // too slow to keep up drops the backlog beyond a few frames instead of running ahead in bigger steps.
    qm::FrameClock clock;
    double due = 0.0;
    constexpr int kMostFramesAtOnce = 4;
    while (!engine.quitRequested() && !app.quitRequested()) {
        due = std::min(due + clock.tick(), static_cast<double>(kMostFramesAtOnce * replay::kTickSec));
        int frames = 0;
        while (due >= replay::kTickSec && frames < kMostFramesAtOnce && !engine.quitRequested() &&
               !app.quitRequested()) {
            engine.runFrame(replay::kTickSec);
            due -= replay::kTickSec;
            ++frames;
        }
        clock.waitForNextFrame(static_cast<int>(1.0f / replay::kTickSec + 0.5f));
    }
    recorder.finish();
    engine.removeSystem(&renderer);
    engine.removeSystem(&audio);
    engine.removeSystem(&window);
    return 0;
}
