// The game: a window on the main menu, played with the mouse, a touch screen, the keyboard or a gamepad.
// Its options are in app/game_args.h (`quillmoor --help`).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_args.h"
#include "content/ads/ad_network.h"
#include "content/levels/catalogue_install.h"
#include "content/replay/level_recorder.h"
#include "content/scenes/scenes.h"
#include "content/sprites/sprite_library.h"
#include "core/save/estado_juego.h"
#include "core/settings/settings.h"
#include "menus/ui_buttons.h"
#include "platform/ads/engine_ads.h"
#include "platform/audio/mixer_audio.h"
#include "platform/engine/engine.h"
#include "platform/jobs/background_jobs.h"
#include "platform/log/log.h"
#include "platform/memory/heap_policy.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/render/viewport.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/services/data_location.h"
#include "platform/services/review_service.h"
#include "platform/video/http_video_fetcher.h"
#include "platform/window/frame_loop.h"
#include "platform/window/sdl_input.h"
#include "platform/window/window.h"
#include "services/promotion/promotion_settings.h"
#include "services/review/desktop_review_service.h"
#include "services/review/review_settings.h"

int main(int argc, char** argv) {
    gameargs::GameArgs args;
    if (std::string why; !gameargs::parse(argc, argv, args, why)) {
        std::fprintf(stderr, "quillmoor: %s\n%s", why.c_str(), gameargs::kUsage);
        return 2;
    }
    if (args.help) {
        std::fputs(gameargs::kUsage, stdout);
        return 0;
    }
    if (args.version) {
        std::printf("quillmoor %s\n", QM_VERSION);
        return 0;
    }
    // The game's only text field takes digits, so X's table of compose sequences (thousands of lines, read
    // when SDL opens the display) is not needed: an empty one starts the window about 12 ms sooner. A table
    // the player named is kept.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // Without a display the game says so and stops, before anything else is set up.
    if (const std::string problem = qm::visibleDisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "quillmoor: %s\n", problem.c_str());
        return 1;
    }
    qm::keepLargeBlocksOutOfTheHeap();       // before the art workers start
    qm::BackgroundJobsScope backgroundJobs;  // art still being drawn when the player quits is stopped first
    qm::DesktopAppServices app;
    // A folder named with --data is used as it is, or not at all: the game does not quietly save elsewhere.
    if (!args.dataFolder.empty() && !app.useFolder(args.dataFolder)) {
        std::fprintf(stderr, "quillmoor: %s\n", app.dataFolderProblem().c_str());
        return 1;
    }
    const std::string folder = app.dataFolder();
    // Where a file of the data folder goes; "" (nothing is written) when the game has no data folder.
    const auto inDataFolder = [&folder](const std::string& name) {
        return folder.empty() ? std::string() : folder + "/" + name;
    };
    // The log starts with the version, the renderer and the data folder; what comes before the window is
    // held for it.
    qm::debuglog::holdUntilAttached();
    const auto startLog = [&](const std::string& renderer) {
        qm::debuglog::attachFile(inDataFolder("quillmoor.log"),
                                 qm::debuglog::startLine("quillmoor", QM_VERSION, renderer,
                                                         folder.empty() ? "none" : folder,
                                                         qm::gameDataFolder(QM_DATA_DIR)));
    };
    qm::JsonLinesAnalytics analytics(inDataFolder("analytics.jsonl"));
    // The player's settings (a damaged file is logged once the log has its file); the command line's
    // choices hold for this run only.
    settings::Settings chosen(folder);
    if (args.lang)
        chosen.setLanguageForRun(*args.lang == "es" ? settings::LanguageChoice::Spanish
                                                    : settings::LanguageChoice::English);

    // The window appears in the menu's opening picture (its fade panel, opaque: the display paints that
    // colour as it maps the window, and the first frame presents it): what follows (the level catalogue's
    // check, the network library's first load, the engine, the menu's build) happens behind it.
    const qm::Color opening = scenes::openingColor();
    qm::Window window(
        {.fullscreen = args.fullscreen.value_or(chosen.values().fullscreen), .undrawnColor = opening});
    if (!window.ok()) {
        qm::debuglog::write("quillmoor: no window could be opened; stopping");
        startLog("");
        return 1;
    }
    SDL_SetRenderDrawColor(window.renderer(), qm::Renderer::colorByte(opening.r),
                           qm::Renderer::colorByte(opening.g), qm::Renderer::colorByte(opening.b), 255);
    SDL_RenderClear(window.renderer());
    SDL_RenderPresent(window.renderer());
    startLog(window.rendererName());

    // A bad level catalogue stops start-up with a message naming the level and the field, whether the
    // reader refuses the file or the builder one of its levels.
    const auto stopOnCatalogue = [&window](const std::string& problem) {
        qm::debuglog::write("quillmoor: " + problem);
        // The message box may fork (SDL shows it from a process of its own): no art worker may be busy
        // then, or the child can start with a lock one of them held.
        qm::stopBackgroundJobs();
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quillmoor", problem.c_str(), window.sdlWindow());
        return 1;
    };
    std::string catalogueProblem;
    if (!levels::catalogueReady(catalogueProblem)) return stopOnCatalogue(catalogueProblem);

    // Promotion clips come over HTTPS from the video hosts only, into a folder of their own.
    qm::video::setDefaultVideoFetcher(qm::video::httpVideoFetcher(promo::catalogueChecks({}).videos));
    qm::video::setDefaultVideoCacheFolder(inDataFolder("videos"));

    // The rating dialog's service (made before the engine, whose scenes use it until they go): without a
    // review page configured for this build there is none.
    qm::DesktopAddressOpener opener;
    const qm::AddressCheck reviewPage = review::reviewAddress();
    if (!reviewPage.ok() && reviewPage.fault != qm::AddressFault::Empty) {
        qm::debuglog::write(std::string("quillmoor: the review page was refused (") +
                            qm::addressFaultName(reviewPage.fault) + ")");
    }
    review::DesktopReviewService reviewService(reviewPage.address, inDataFolder("review.stamp"), opener);

    ads::DesktopAds ads(ads::gameAdSettings());  // outlives the engine, whose scenes are its listeners
    qm::Engine engine({&analytics, &app});
    qm::plugRewardedAds(engine, &ads);
    settings::Settings::install(engine, chosen);
    // Full screen follows the settings panel, and F11 is kept as the player's choice.
    chosen.addListener([&window, last = chosen.values().fullscreen](const settings::GameSettings& v) mutable {
        if (v.fullscreen == last) return;  // another setting changed: this run's window stays as it is
        last = v.fullscreen;
        window.setFullscreen(last);
    });
    window.onFullscreenSwitched = [&chosen](bool on) {
        chosen.change([on](settings::GameSettings& v) { v.fullscreen = on; });
    };
    engine.context().emplace<qm::ReviewServiceLink>(&reviewService);
    qm::PhysicsWorld physics(engine);  // destroyed before the engine
    qm::Renderer renderer(window.renderer());
    renderer.presentAfterDrawing = true;
    renderer.skipUnchangedFrames = true;  // an idle screen costs nothing: same picture, no drawing
    window.onRedrawNeeded = [&renderer] { renderer.redrawNextFrame(); };
    // Pictures are drawn at the size this window shows them, not at the design's 1920 x 1080.
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(window.renderer(), &outputW, &outputH);
    qm::setArtPixelScale(qm::letterbox(outputW, outputH).scale);
    renderer.outputShown = [&window] { return window.isShowing(); };  // a hidden window is not drawn
    // QM_FRAME_COUNTS=SECONDS: frames drawn, skipped and asked for by window events, logged that often.
    if (const char* every = SDL_getenv("QM_FRAME_COUNTS")) renderer.frameCountsEverySec = std::atof(every);
    qm::MixerAudio audio;
    audio.open();  // without a device the game plays silently

    // Every level played is recorded for a replay; the last ones are kept in the data folder.
    replay::LevelRecorder recorder(engine, [folder](const replay::Recording& r) {
        if (folder.empty()) return;
        std::string why;
        if (!replay::keepInFolder(folder + "/replays", r, replay::kRecordingsKept, why))
            qm::debuglog::write("replay: " + why);
    });

    // Leaving the window during play pauses the level, through the active scene's buttons.
    window.onFocusChanged = [&engine, &recorder](bool hasFocus) {
        recorder.noteFocus(hasFocus);
        if (UIButtons* buttons = engine.findObjectOfType<UIButtons>()) buttons->OnApplicationFocus(hasFocus);
        if (EstadoJuego* state = EstadoJuego::estadoJuego.get()) state->OnApplicationFocus(hasFocus);
    };
    // A gamepad unplugged in a level pauses it, as leaving the window does. Mappings beside the game's data
    // and in the player's folder join SDL's own.
    for (const std::string& db :
         {qm::gameDataFolder(QM_DATA_DIR) + "/gamecontrollerdb.txt", inDataFolder("gamecontrollerdb.txt")})
        qm::Gamepads::addMappingsFrom(db);
    if (qm::Gamepads* pads = window.gamepads()) scenes::pauseWhenAGamepadGoes(*pads, engine);
    engine.addSystem(&window);
    engine.addSystem(&audio);
    scenes::registerScenes(engine);
    engine.addSceneLoadedListener([](qm::Scene& scene) { qm::debuglog::write("scene: " + scene.name()); });
    // The catalogue exists before the saved progress is matched in.
    if (!levels::ensureCatalogue(engine, catalogueProblem)) return stopOnCatalogue(catalogueProblem);
    engine.loadSceneNow(scenes::kMainScene);

    // Play moves in fixed steps of one replay tick (a recorded level replays exactly: real time only decides
    // how many steps are due); frames are drawn at the display's rate in between, blended between steps.
    qm::FrameLoop loop(engine, renderer, window.sdlWindow(), replay::kTickSec);
    loop.stopWhen = [&app] { return app.quitRequested(); };
    // Pictures made from now on follow a resize (not a minimised window's empty size).
    loop.afterStep = [&window, &renderer] {
        if (window.isShowing()) qm::setArtPixelScale(renderer.viewport().scale);
    };
    // QM_FRAME_TIMES=FILE: the time each frame was presented, one line each (scripts/play-perf.py reads it).
    if (const char* times = SDL_getenv("QM_FRAME_TIMES")) loop.logFrameTimesTo(times);
    loop.run();
    recorder.finish();
    engine.removeSystem(&audio);
    engine.removeSystem(&window);
    // The window outlives the engine and the renderer its callbacks reach.
    window.onFocusChanged = nullptr;
    window.onFullscreenSwitched = nullptr;
    if (qm::Gamepads* pads = window.gamepads()) pads->onUnplugged = nullptr;
    window.onRedrawNeeded = nullptr;
    return 0;
}
