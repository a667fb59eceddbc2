// The game scene's interface and decoration: every child place the level play controller relies on is made
// here, in the order the controller counts them (play/game_scene_places.h names those places; the asserts
// below hold the builder to them).
#include <cassert>
#include <cmath>
#include <string>
#include <string_view>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "content/game_scene/level_feedback.h"
#include "content/game_scene/level_moments.h"
#include "content/game_scene/scene_assets.h"
#include "content/game_scene/scene_registry.h"
#include "content/kit/back_out.h"
#include "content/kit/pop_animation.h"
#include "content/kit/widgets.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "play/game_controller.h"
#include "play/game_scene_places.h"

namespace gamescene {

namespace {

using qm::Color;
using qm::GameObject;
using qm::Vec2;

// The side panels are light, like the daytime scenes behind them; counters carry an outline to stand out.
constexpr Color kLightPanel{1.0f, 1.0f, 1.0f, 0.96f};
// Writing on the light end-panel windows.
constexpr Color kInk{0.36f, 0.2f, 0.45f, 1.0f};

// The power-up modes: a coloured frame around the whole screen and a caption at the bottom while one is on.
struct ModeLook {
    const char* name;
    Color color;
    const char* caption;
    qm::Handle<GameObject> GameController::*slot;
};
constexpr ModeLook kModes[] = {
    {.name = "ColorBombMode",
     .color = {0.78f, 0.42f, 1.0f, 0.75f},
     .caption = "Colour bomb: tap a tile",
     .slot = &GameController::efectoColorBombGeneral},
    {.name = "CrossBombMode",
     .color = {1.0f, 0.58f, 0.2f, 0.75f},
     .caption = "Cross bomb: tap a tile",
     .slot = &GameController::efectoCrossBombGeneral},
    {.name = "MagicTouchMode",
     .color = {0.35f, 0.95f, 0.55f, 0.75f},
     .caption = "Magic touch: tap to clear",
     .slot = &GameController::efectoMagicTouchGeneral},
    {.name = "FreezeTouchMode",
     .color = {0.5f, 0.88f, 1.0f, 0.75f},
     .caption = "Time is frozen",
     .slot = &GameController::efectoFreezeTimeGeneral},
};

GameObject& modeIndicator(qm::Engine& e, GameObject& parent, const ModeLook& mode) {
    GameObject& o = kit::widget(e, parent, mode.name, kit::fill());
    constexpr float kEdge = 22.0f;
    const kit::Place strips[] = {
        {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0, 1}, .size = {0, kEdge}},
        {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0, 0}, .size = {0, kEdge}},
        {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0}, .size = {kEdge, 0}},
        {.anchorMin = {1, 0}, .anchorMax = {1, 1}, .pivot = {1, 0}, .size = {kEdge, 0}},
    };
    for (const kit::Place& strip : strips) kit::plain(kit::widget(e, o, "Edge", strip), mode.color);
    // Beside the board, under the goals panel and above the pause button: the caption never hides a tile
    // or the button.
    const Color c = mode.color;
    kit::panel(e, o,
               {.name = "Caption",
                .place = kit::centred({1.0f, 0.0f}, {600.0f, 90.0f}, {-328.0f, 205.0f}),
                .frame = "PanelInner",
                .color = {c.r, c.g, c.b, 0.9f},
                .taps = kit::Taps::PassThrough,
                .title = kit::TextDef{.label = {.text = mode.caption, .size = 30}}});
    o.setActive(false);
    return o;
}

// A window's title along its top edge.
kit::TextDef windowTitle(std::string text, float y = -90.0f, int size = 84) {
    return {.name = "Title",
            .place = kit::centred({0.5f, 1.0f}, {800.0f, 120.0f}, {0.0f, y}),
            .label = {.text = std::move(text), .size = size, .color = kInk}};
}

// A window of the end panels: a framed panel in the middle of the screen.
kit::PanelDef window(std::string name) {
    return {.name = std::move(name), .place = kit::centred({0.5f, 0.5f}, {900.0f, 760.0f})};
}

// The end panels' round buttons, along a window's lower edge. Their glyph is a little larger than the
// menus' and sits in the face's middle.
const kit::IconButtonDef kRetryDef{.name = kRetryButton,
                                   .place = kit::at({0.5f, 0.0f}, {150.0f, 150.0f}, {0.0f, 70.0f}),
                                   .face = "RoundButtonYellow",
                                   .icon = "IconRetry",
                                   .iconScale = 0.62f,
                                   .iconLift = 0.0f};
const kit::IconButtonDef kHomeDef{.name = kEndHomeButton,
                                  .place = kit::at({0.5f, 0.0f}, {150.0f, 150.0f}, {0.0f, 70.0f}),
                                  .face = "RoundButtonBlue",
                                  .icon = "IconHome",
                                  .iconScale = 0.62f,
                                  .iconLift = 0.0f};
const kit::IconButtonDef kNextDef{.name = kNextButton,
                                  .place = kit::at({0.5f, 0.0f}, {150.0f, 150.0f}, {0.0f, 70.0f}),
                                  .face = "RoundButtonGreen",
                                  .icon = "IconNext",
                                  .iconScale = 0.62f,
                                  .iconLift = 0.0f};

// One of them, moved `x` from the window's middle.
qm::Button& endButton(qm::Engine& e, GameObject& parent, kit::IconButtonDef def, float x = 0.0f) {
    def.place.pos.x = x;
    return kit::iconButton(e, parent, def);
}

}  // namespace

GameSceneParts buildLevelInterface(qm::Engine& e) {
    GameSceneParts parts;
    const SceneTemplates& templates = sceneTemplates(e);

    GameObject& cameraObject = e.createObject("Main Camera");
    auto& camera = cameraObject.addComponent<qm::Camera>();
    camera.orthographicSize = 2.5f;  // the board builder frames it on the board
    parts.camera = qm::Handle<qm::Camera>(&camera);

    // Below the world: the world's background and its character.
    GameObject& backdrop = kit::canvas(e, "Backdrop", -10);
    GameObject& backgrounds = kit::widget(e, backdrop, "Backgrounds", kit::fill());
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        const std::string name = "Background" + std::to_string(w);
        GameObject& bg = kit::widget(e, backgrounds, name, kit::fill());
        kit::image(bg, name, {.preserveAspect = false, .whenShown = true});
        bg.setActive(w == 1);  // world 1's stays as the base the other worlds cover
    }
    // The character stands on the power-up bar, under the tapped-tiles marker.
    GameObject& characters =
        kit::widget(e, backdrop, "Personajes", kit::at({0.0f, 0.0f}, {280.0f, 280.0f}, {105.0f, 184.0f}));
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        const std::string name = "Character" + std::to_string(w);
        GameObject& c = kit::widget(e, characters, name, kit::fill());
        kit::image(c, name, {.whenShown = true});
        c.setActive(false);
    }

    // The controller sits in the world at the board's centre: the level-won effect plays from there.
    GameObject& controllerObject = e.createObject("GameController");
    auto& gc = controllerObject.addComponent<GameController>();
    parts.controller = qm::Handle<GameController>(&gc);

    GameObject& ui = kit::canvas(e, "Interface", 0);
    parts.interfaceCanvas = qm::Handle<GameObject>(&ui);

    // Power-up modes, under everything else of the interface.
    GameObject& modes = kit::widget(e, ui, "PowerUpModes", kit::fill());
    for (const ModeLook& mode : kModes) gc.*mode.slot = modeIndicator(e, modes, mode);

    // Time bar. Children: 0 frame, 1 fill area, 2 handle area, 3 marks (6-8: the caged knights of worlds
    // 1-3), 4-6 the star marks, 7 the frost shown while time is frozen. The board fills the screen's height
    // in the middle; the interface lives in the two side columns.
    // Large, at the top of the left column, with the seconds left written at its left end.
    auto& slider = kit::timeBar(e, ui, {.place = kit::at({0.0f, 1.0f}, {370.0f, 96.0f}, {190.0f, -40.0f})});
    GameObject& bar = slider.gameObject();
    gc.timeSlider = qm::Handle<qm::Slider>(&slider);
    kit::widget(e, bar, "Handle Slide Area", kit::fill());
    assert(bar.childCount() == places::kTimeBarMarks);
    GameObject& marks = kit::widget(e, bar, "Marks", kit::fill());
    const float thresholds[3] = {GameController::kStar1Threshold, GameController::kStar2Threshold,
                                 GameController::kStar3Threshold};
    // The ticks first, under the star slots: a tick marks the threshold on the bar and never shows over a
    // lost star.
    for (float t : thresholds)
        kit::plain(kit::widget(e, marks, "Tick", kit::centred({t, 0.5f}, {6.0f, 80.0f})),
                   {1.0f, 1.0f, 1.0f, 0.55f});
    for (float t : thresholds)
        kit::image(kit::widget(e, marks, "Star Slot", kit::centred({t, 0.5f}, {96.0f, 96.0f})), "StarEmpty");
    assert(marks.childCount() == places::kFirstKnightMark);
    for (int w = 1; w <= places::kKnightWorlds; ++w) {
        const std::string name = "Knight" + std::to_string(w) + "Caged";
        GameObject& knight =
            kit::widget(e, marks, name, kit::centred({1.0f, 0.5f}, {112.0f, 140.0f}, {60.0f, 0.0f}));
        kit::image(knight, name);
        knight.setActive(false);
    }
    const char* starNames[3] = {"Star3", "Star2", "Star1"};
    qm::Handle<GameObject>* starFields[3] = {&gc.star3, &gc.star2, &gc.star1};
    for (int i = 0; i < 3; ++i) {
        GameObject& star =
            kit::widget(e, bar, starNames[i], kit::centred({thresholds[2 - i], 0.5f}, {100.0f, 100.0f}));
        kit::image(star, "StarFull");
        *starFields[i] = qm::Handle<GameObject>(&star);
    }
    GameObject& frost = kit::widget(e, bar, "FreezeTimer", kit::fill());
    kit::sliced(frost, "PanelInner", {.color = {0.55f, 0.9f, 1.0f, 0.6f}});
    frost.setActive(false);
    gc.efectoFreezeTimer = qm::Handle<GameObject>(&frost);

    // Goals panel: its lower edge is moved by the controller to fit the number of goals (canvas units,
    // anchored at the canvas's lower-left corner); its top stays at 1040.
    constexpr float kGoalsPanelTop = 1040.0f;
    constexpr float kGoalsPanelBottom = places::goalsPanelBottom(1);
    GameObject& goalsPanel = kit::panel(
        e, ui,
        {.name = "GoalsPanel",
         .place = kit::at({0.0f, 0.0f}, {380.0f, kGoalsPanelTop - kGoalsPanelBottom},
                          {1470.0f, kGoalsPanelBottom}),
         .color = kLightPanel,
         .taps = kit::Taps::PassThrough,
         .title = kit::TextDef{.name = "Title",
                               .place = kit::centred({0.5f, 1.0f}, {360.0f, 90.0f}, {0.0f, -55.0f}),
                               .label = {.text = "Goals", .size = 60, .color = kInk}}});
    // One goal per row, from the top.
    GameObject& grid = kit::grid(e, goalsPanel,
                                 {.name = "GoalsGrid",
                                  .place = {.anchorMin = {0.0f, 1.0f},
                                            .anchorMax = {1.0f, 1.0f},
                                            .pivot = {0.5f, 1.0f},
                                            .size = {0.0f, 800.0f},
                                            .pos = {0.0f, -100.0f}},
                                  .cellSize = {160.0f, 160.0f},
                                  .spacing = {0.0f, 100.0f},
                                  .columns = 1})
                           .gameObject();
    gc.goalsGrid = qm::Handle<GameObject>(&grid);
    gc.superMario = qm::boldFont();

    // Level indicator: the controller keeps the first line and adds the level and world in big type.
    // Sized for its big second line ("<size=250>30-4") and shown smaller, so it fits beside the board.
    GameObject& indicator =
        kit::panel(e, ui,
                   {.name = "LevelIndicator",
                    .place = kit::at({0.0f, 1.0f}, {640.0f, 420.0f}, {40.0f, -170.0f}),
                    .color = kLightPanel,
                    .taps = kit::Taps::PassThrough,
                    .title = kit::TextDef{.label = {.text = "Level", .size = 70, .color = kInk}}});
    indicator.transform().localScale = {0.7f, 0.7f};
    indicator.setActive(false);
    gc.levelActualIndicator = qm::Handle<GameObject>(&indicator);

    // Tapped-tiles marker: three slots; the marker object itself holds no image (its first image is slot 1).
    GameObject& markerFrame = kit::panel(e, ui,
                                         {.name = "TappedTilesFrame",
                                          .place = kit::at({0.0f, 0.0f}, {470.0f, 180.0f}, {30.0f, 462.0f}),
                                          .color = kLightPanel,
                                          .taps = kit::Taps::PassThrough});
    GameObject& marker = kit::widget(e, markerFrame, "TappedTilesMarker", kit::fill());
    for (int k = 0; k < 3; ++k) {
        GameObject& slot = kit::widget(
            e, marker, "Slot" + std::to_string(k + 1),
            kit::centred({0.5f, 0.5f}, {136.0f, 136.0f}, {static_cast<float>(k - 1) * 146.0f, 0.0f}));
        kit::image(slot, "MarkerSlot");
    }
    gc.actualTappedTilesMarker = qm::Handle<GameObject>(&marker);

    // The pause button, in the free corner at the lower right; under the end panels, which keep it from
    // being pressed while they are up.
    parts.pauseButton = &kit::iconButton(e, ui,
                                         {.name = gamescene::kPauseButton,
                                          .place = kit::at({1.0f, 0.0f}, {130.0f, 130.0f}, {-30.0f, 14.0f}),
                                          .icon = "IconPause"});

    // End panels. Their holder also receives the coin pop-ups, above them.
    GameObject& panels = kit::widget(e, ui, "Panels", kit::fill());

    GameObject& success = kit::overlay(e, panels, gamescene::kSuccessPanel, {0.02f, 0.03f, 0.08f, 0.62f});
    kit::PanelDef successDef = window("Window");
    successDef.title = windowTitle("Level complete!");
    GameObject& successWindow = kit::panel(e, success, successDef);
    qm::Handle<GameObject>* rankFields[3] = {&gc.rank1, &gc.rank2, &gc.rank3};
    for (int r = 1; r <= 3; ++r) {
        const std::string name = "Rank" + std::to_string(r);
        GameObject& rank =
            kit::widget(e, successWindow, name, kit::centred({0.5f, 0.5f}, {520.0f, 236.0f}, {0.0f, 40.0f}));
        kit::image(rank, name);
        auto& fanfare = rank.addComponent<qm::AudioSource>();
        fanfare.clip = sceneClip("success");
        fanfare.playOnAwake = true;
        fanfare.volume = 0.4f;
        rank.setActive(false);
        *rankFields[r - 1] = qm::Handle<GameObject>(&rank);
    }
    // A freed knight's celebration, one per world: the knight in a glow with a ring of stars beside the
    // window, and the world's completion line under the title.
    GameObject& freed = kit::widget(e, success, "KnightFreed", kit::fill());
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        const std::string n = std::to_string(w);
        GameObject& world = kit::widget(e, freed, "World" + n, kit::fill());
        const Vec2 at{-640.0f, 0.0f};
        kit::image(kit::widget(e, world, "Glow", kit::centred({0.5f, 0.5f}, {620.0f, 620.0f}, at)), "ParticleGlow",
                   {.color = {1.0f, 0.9f, 0.5f, 0.9f}});
        for (int i = 0; i < 8; ++i) {
            const float a = 0.785398f * static_cast<float>(i);
            GameObject& spark = kit::widget(
                e, world, "Star",
                kit::centred({0.5f, 0.5f}, {70.0f, 70.0f}, at + Vec2{std::cos(a) * 250.0f, std::sin(a) * 250.0f}));
            kit::image(spark, "ParticleStar", {.color = {1.0f, 0.95f, 0.6f, 1.0f}});
            kit::popAnimation(spark, {.inState = "StarIn", .outState = "StarOut"});
        }
        GameObject& knight = kit::widget(e, world, "Knight", kit::centred({0.5f, 0.5f}, {300.0f, 375.0f}, at));
        kit::image(knight, "Knight" + n + "Free");
        kit::popAnimation(knight, {.inState = "KnightIn", .outState = "KnightOut"});
        kit::text(e, world,
                  {.name = "Line",
                   .place = kit::centred({0.5f, 0.5f}, {820.0f, 80.0f}, {0.0f, 215.0f}),
                   .label = {.text = "World " + n + " complete! The knight is free!", .size = 44, .color = kInk}});
    }
    freed.setActive(false);
    auto& moments = success.addComponent<SuccessMoments>();
    moments.controller = qm::Handle<GameController>(&gc);
    moments.knightFreed = qm::Handle<GameObject>(&freed);
    moments.starSfx = sceneClip("prize");
    moments.fanfareSfx = sceneClip("levelWon");

    parts.successHomeButton = &endButton(e, successWindow, kHomeDef, -220.0f);
    parts.successRetryButton = &endButton(e, successWindow, kRetryDef, 0.0f);
    parts.nextLevelButton = &endButton(e, successWindow, kNextDef, 220.0f);
    success.setActive(false);
    gc.panelSuccess = qm::Handle<GameObject>(&success);

    // Game-over panel: child 0 the ordinary content, child 1 the special-level content, whose child 0 holds
    // one caged knight per world and whose children 1-3 (worlds 2-4) explain a final level met without three
    // stars.
    GameObject& over = kit::overlay(e, panels, gamescene::kGameOverPanel, {0.06f, 0.02f, 0.04f, 0.62f});
    // It closes while the game clock stands still.
    kit::popAnimation(
        over,
        {.inState = "GameOverPanelOn", .outState = "GameOverPanelOff", .outScale = 0.8f, .outSec = 0.6f});
    assert(over.childCount() == places::kGameOverOrdinary);
    kit::PanelDef ordinaryDef = window("Ordinary");
    ordinaryDef.title = windowTitle("Time's up!");
    GameObject& ordinary = kit::panel(e, over, ordinaryDef);
    kit::text(e, ordinary,
              {.name = "Offer",
               .place = kit::centred({0.5f, 0.5f}, {800.0f, 120.0f}, {0.0f, 90.0f}),
               .label = {.text = "Watch a video for more time", .size = 50, .color = kInk, .bold = false}});
    // The caption leaves room on the left for the video icon.
    qm::Button& extra = kit::captionButton(e, ordinary,
                                           {.name = "ExtraTime",
                                            .place = kit::at({0.5f, 0.5f}, {540.0f, 150.0f}, {0.0f, -60.0f}),
                                            .caption = "More time",
                                            .captionOffsetMin = {110.0f, 0.0f},
                                            .captionOffsetMax = {0.0f, 0.0f},
                                            .captionScale = 0.4f});
    kit::image(kit::widget(e, extra.gameObject(), "Video",
                           kit::centred({0.0f, 0.5f}, {96.0f, 96.0f}, {90.0f, 0.0f})),
               "IconVideo");
    parts.extraTimeButton = &extra;
    parts.homeButton = &endButton(e, ordinary, kHomeDef, -130.0f);
    parts.retryButton = &endButton(e, ordinary, kRetryDef, 130.0f);

    // The special content's title comes after its pictures and notes, whose places the controller counts.
    assert(over.childCount() == places::kGameOverSpecial);
    GameObject& special = kit::panel(e, over, window("Special"));
    assert(special.childCount() == places::kSpecialWorldPictures);
    GameObject& pictures =
        kit::widget(e, special, "WorldPictures", kit::centred({0.5f, 0.5f}, {300.0f, 375.0f}, {0.0f, 20.0f}));
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        const std::string name = "Knight" + std::to_string(w) + "Caged";
        GameObject& knight = kit::widget(e, pictures, name, kit::fill());
        kit::image(knight, name);
        knight.setActive(false);
    }
    for (int w = 2; w <= places::kSceneWorlds; ++w) {
        assert(special.childCount() == places::worldChild(w));
        // The world's note, kept for its place; the line below says what a final met short of a star
        // lacked, in every world.
        qm::UiText& note = kit::text(e, special,
                                     {.name = "World" + std::to_string(w) + "Note",
                                      .place = kit::centred({0.5f, 0.0f}, {820.0f, 80.0f}, {0.0f, 200.0f}),
                                      .label = {.text = "", .size = 40, .color = kInk, .bold = false}});
        note.gameObject().setActive(false);
    }
    // A final met short of its third star: "Three stars free the knight - you had two", and the stars it had.
    auto& short3 = special.addComponent<ShortOfStars>();
    short3.controller = qm::Handle<GameController>(&gc);
    const char* hadWords[3] = {"none", "one", "two"};
    for (int n = 0; n < 3; ++n) {
        GameObject& line = kit::text(e, special,
                                     {.name = std::string("Had") + hadWords[n],
                                      .place = kit::centred({0.5f, 0.0f}, {860.0f, 80.0f}, {0.0f, 215.0f}),
                                      .label = {.text = std::string("Three stars free the knight \xE2\x80\x94 you had ") +
                                                        hadWords[n],
                                                .size = 40,
                                                .color = kInk}})
                               .gameObject();
        line.setActive(false);
        short3.lines[static_cast<size_t>(n)] = qm::Handle<GameObject>(&line);
        GameObject& stars = kit::widget(e, special, "Stars" + std::to_string(n),
                                        kit::centred({0.5f, 0.5f}, {260.0f, 118.0f}, {280.0f, 20.0f}));
        kit::image(stars, "Rank" + std::to_string(n));
        stars.setActive(false);
        short3.stars[static_cast<size_t>(n)] = qm::Handle<GameObject>(&stars);
    }
    kit::text(e, special, windowTitle("The knight is still caged", -80.0f, 56));
    parts.specialHomeButton = &endButton(e, special, kHomeDef, -130.0f);
    parts.specialRetryButton = &endButton(e, special, kRetryDef, 130.0f);
    special.setActive(false);
    over.setActive(false);
    gc.panelGameOver = qm::Handle<GameObject>(&over);
    // The card before the video of every fifth level start, over everything of the scene (the guide's pages
    // included) and under the video itself. The back key waits with it.
    GameObject& sponsorCanvas = kit::canvas(e, "SponsorCanvas", 8);
    GameObject& sponsor = kit::overlay(e, sponsorCanvas, kSponsorCard, {0.02f, 0.03f, 0.08f, 0.8f});
    kit::backOut(sponsor, [] {});
    GameObject& sponsorWindow =
        kit::panel(e, sponsor, {.name = "Window", .place = kit::centred({0.5f, 0.5f}, {1100.0f, 460.0f})});
    kit::image(
        kit::widget(e, sponsorWindow, "Video", kit::centred({0.5f, 0.5f}, {150.0f, 150.0f}, {0.0f, 60.0f})),
        "IconVideo");
    kit::text(e, sponsorWindow,
              {.name = "Text",
               .place = kit::centred({0.5f, 0.5f}, {1000.0f, 110.0f}, {0.0f, -110.0f}),
               .label = {.text = "A word from our sponsor, then level", .size = 54, .color = kInk}});
    sponsor.setActive(false);
    gc.panelSponsor = qm::Handle<GameObject>(&sponsor);

    gc.personajes = qm::Handle<GameObject>(&characters);
    gc.backgroundContainer = qm::Handle<GameObject>(&backgrounds);

    // Sounds and effects.
    gc.pulsaTileSfx = sceneClip("tap");
    gc.destroyedTileSfx = sceneClip("clear");
    gc.destroyedIceSfx = sceneClip("ice");
    gc.nivelTerminadoSfx = sceneClip("levelWon");
    gc.clockSfx = sceneClip("clock");
    gc.prevClockSfx = sceneClip("clock");
    gc.powerSfx = sceneClip("powerUp");
    gc.shakeSfx = sceneClip("shake");
    gc.particlesTiles = templates.tileBursts;
    gc.efectoTocaTile = templates.tapBurst;
    gc.efectoNivelSueprado = templates.levelWon;
    gc.efectoTimeExtra = templates.extraTime;
    gc.prefab_AdCoinObtained = templates.coinPopup;

    buildLevelFeedback(e, gc, markerFrame, characters);

    rememberParts(e, parts);
    return parts;
}

}  // namespace gamescene
