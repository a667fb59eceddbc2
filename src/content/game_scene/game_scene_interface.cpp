// The game scene's interface and decoration: every child place the level play controller relies on is made
// here, in the order the controller counts them (play/game_scene_places.h names those places; the asserts
// below hold the builder to them).
#include <cassert>
#include <string>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/scene_assets.h"
#include "content/game_scene/scene_registry.h"
#include "content/game_scene/ui_kit.h"
#include "content/sprites/sprite_library.h"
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

// The side panels are dark, so that the white counters and labels read well on them.
constexpr Color kDarkPanel{0.26f, 0.21f, 0.42f, 0.92f};
// Writing on the light end-panel windows.
constexpr Color kInk{0.36f, 0.2f, 0.45f, 1.0f};

// A fixed-size widget centred on a point of its parent (the pivot stays in the middle).
GameObject& centred(qm::Engine& e, std::string name, GameObject* parent, Vec2 anchor, Vec2 size,
                    Vec2 pos = {}) {
    GameObject& o = ui::widget(e, std::move(name), parent, anchor, size, pos);
    o.getComponent<qm::RectTransform>()->pivot = {0.5f, 0.5f};
    return o;
}

GameObject& canvas(qm::Engine& e, std::string name, int sortingOrder) {
    GameObject& o = e.createObject(std::move(name));
    o.addComponent<qm::RectTransform>().stretchToParent();
    o.addComponent<qm::UiCanvas>().sortingOrder = sortingOrder;
    return o;
}

// A coloured frame around the whole screen and a caption at the bottom: a power-up mode is on.
GameObject& modeIndicator(qm::Engine& e, std::string name, GameObject* parent, Color color,
                          std::string caption) {
    GameObject& o = ui::filler(e, std::move(name), parent);
    constexpr float kEdge = 22.0f;
    struct Strip {
        Vec2 anchorMin, anchorMax, size;
    } strips[] = {{{0, 1}, {1, 1}, {0, kEdge}},
                  {{0, 0}, {1, 0}, {0, kEdge}},
                  {{0, 0}, {0, 1}, {kEdge, 0}},
                  {{1, 0}, {1, 1}, {kEdge, 0}}};
    for (const Strip& s : strips) {
        GameObject& strip = e.createObject("Edge", &o);
        auto& rt = strip.addComponent<qm::RectTransform>();
        rt.anchorMin = s.anchorMin;
        rt.anchorMax = s.anchorMax;
        rt.pivot = {s.anchorMin.x, s.anchorMin.y};
        rt.sizeDelta = s.size;
        ui::tint(strip, color, false);
    }
    // Beside the board, under the goals panel: the caption never hides a tile.
    GameObject& ribbon = centred(e, "Caption", &o, {1.0f, 0.0f}, {470.0f, 96.0f}, {-265.0f, 70.0f});
    ui::sliced(ribbon, "PanelInner").color = {color.r, color.g, color.b, 0.9f};
    GameObject& text = ui::filler(e, "Text", &ribbon);
    ui::label(text, std::move(caption), 40);
    o.setActive(false);
    return o;
}

// A window of the end panels: a framed panel in the middle of the screen.
GameObject& window(qm::Engine& e, std::string name, GameObject* parent, Vec2 size) {
    GameObject& o = centred(e, std::move(name), parent, {0.5f, 0.5f}, size);
    ui::sliced(o, "Panel", true);
    return o;
}

GameObject& title(qm::Engine& e, GameObject* parent, std::string text, float y, int size = 84) {
    GameObject& o = centred(e, "Title", parent, {0.5f, 1.0f}, {800.0f, 120.0f}, {0.0f, y});
    ui::label(o, std::move(text), size, qm::TextAnchor::MiddleCenter, kInk);
    return o;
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
    GameObject& backdrop = canvas(e, "Backdrop", -10);
    GameObject& backgrounds = ui::filler(e, "Backgrounds", &backdrop);
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        GameObject& bg = ui::filler(e, "Background" + std::to_string(w), &backgrounds);
        ui::image(bg, "Background" + std::to_string(w)).preserveAspect = false;
        bg.setActive(w == 1);  // world 1's stays as the base the other worlds cover
    }
    GameObject& characters =
        ui::widget(e, "Personajes", &backdrop, {0.0f, 0.0f}, {380.0f, 380.0f}, {75.0f, 15.0f});
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        GameObject& c = ui::filler(e, "Character" + std::to_string(w), &characters);
        ui::image(c, "Character" + std::to_string(w));
        c.setActive(false);
    }

    // The controller sits in the world at the board's centre: the level-won effect plays from there.
    GameObject& controllerObject = e.createObject("GameController");
    auto& gc = controllerObject.addComponent<GameController>();
    parts.controller = qm::Handle<GameController>(&gc);

    GameObject& ui = canvas(e, "Interface", 0);
    parts.interfaceCanvas = qm::Handle<GameObject>(&ui);

    // Power-up modes, under everything else of the interface.
    GameObject& modes = ui::filler(e, "PowerUpModes", &ui);
    gc.efectoColorBombGeneral =
        modeIndicator(e, "ColorBombMode", &modes, {0.78f, 0.42f, 1.0f, 0.75f}, "Colour bomb: tap a tile");
    gc.efectoCrossBombGeneral =
        modeIndicator(e, "CrossBombMode", &modes, {1.0f, 0.58f, 0.2f, 0.75f}, "Cross bomb: tap a tile");
    gc.efectoMagicTouchGeneral =
        modeIndicator(e, "MagicTouchMode", &modes, {0.35f, 0.95f, 0.55f, 0.75f}, "Magic touch: tap to clear");
    gc.efectoFreezeTimeGeneral =
        modeIndicator(e, "FreezeTouchMode", &modes, {0.5f, 0.88f, 1.0f, 0.75f}, "Time is frozen");

    // Time bar. Children: 0 frame, 1 fill area, 2 handle area, 3 marks (6-8: the caged knights of worlds
    // 1-3), 4-6 the star marks, 7 the frost shown while time is frozen. The board fills the screen's height
    // in the middle; the interface lives in the two side columns.
    GameObject& bar = ui::widget(e, "TimeBar", &ui, {0.0f, 1.0f}, {340.0f, 72.0f}, {40.0f, -46.0f});
    auto& slider = bar.addComponent<qm::Slider>();
    slider.interactable = false;
    gc.timeSlider = qm::Handle<qm::Slider>(&slider);
    ui::sliced(ui::filler(e, "Background", &bar), "TimeBarFrame");
    GameObject& fillArea = ui::filler(e, "Fill Area", &bar);
    fillArea.getComponent<qm::RectTransform>()->setOffsetMin({14.0f, 14.0f});
    fillArea.getComponent<qm::RectTransform>()->setOffsetMax({-14.0f, -14.0f});
    GameObject& fill = ui::filler(e, "Fill", &fillArea);
    ui::sliced(fill, "TimeBarFill");
    slider.fillRect = fill.getComponent<qm::RectTransform>();
    ui::filler(e, "Handle Slide Area", &bar);
    assert(bar.childCount() == places::kTimeBarMarks);
    GameObject& marks = ui::filler(e, "Marks", &bar);
    const float thresholds[3] = {GameController::kStar1Threshold, GameController::kStar2Threshold,
                                 GameController::kStar3Threshold};
    for (float t : thresholds)
        ui::image(centred(e, "Star Slot", &marks, {t, 0.5f}, {84.0f, 84.0f}), "StarEmpty");
    for (float t : thresholds)
        ui::tint(centred(e, "Tick", &marks, {t, 0.5f}, {6.0f, 48.0f}), {1.0f, 1.0f, 1.0f, 0.55f}, false);
    assert(marks.childCount() == places::kFirstKnightMark);
    for (int w = 1; w <= places::kKnightWorlds; ++w) {
        GameObject& knight = centred(e, "Knight" + std::to_string(w) + "Caged", &marks, {1.0f, 0.5f},
                                     {112.0f, 140.0f}, {74.0f, 0.0f});
        ui::image(knight, "Knight" + std::to_string(w) + "Caged");
        knight.setActive(false);
    }
    const char* starNames[3] = {"Star3", "Star2", "Star1"};
    qm::Handle<GameObject>* starFields[3] = {&gc.star3, &gc.star2, &gc.star1};
    for (int i = 0; i < 3; ++i) {
        GameObject& star = centred(e, starNames[i], &bar, {thresholds[2 - i], 0.5f}, {88.0f, 88.0f});
        ui::image(star, "StarFull");
        *starFields[i] = qm::Handle<GameObject>(&star);
    }
    GameObject& frost = ui::filler(e, "FreezeTimer", &bar);
    ui::sliced(frost, "PanelInner").color = {0.55f, 0.9f, 1.0f, 0.6f};
    frost.setActive(false);
    gc.efectoFreezeTimer = qm::Handle<GameObject>(&frost);

    // Goals panel: its lower edge is moved by the controller to fit the number of goals (canvas units,
    // anchored at the canvas's lower-left corner); its top stays at 1040.
    constexpr float kGoalsPanelTop = 1040.0f;
    constexpr float kGoalsPanelBottom = places::goalsPanelBottom(1);
    GameObject& goalsPanel =
        ui::widget(e, "GoalsPanel", &ui, {0.0f, 0.0f}, {380.0f, kGoalsPanelTop - kGoalsPanelBottom},
                   {1470.0f, kGoalsPanelBottom});
    ui::sliced(goalsPanel, "Panel").color = kDarkPanel;
    GameObject& goalsTitle = centred(e, "Title", &goalsPanel, {0.5f, 1.0f}, {360.0f, 90.0f}, {0.0f, -55.0f});
    ui::label(goalsTitle, "Goals", 60, qm::TextAnchor::MiddleCenter, {1.0f, 0.95f, 0.82f, 1.0f});
    GameObject& grid = e.createObject("GoalsGrid", &goalsPanel);
    auto& gridRect = grid.addComponent<qm::RectTransform>();
    gridRect.anchorMin = {0.0f, 1.0f};
    gridRect.anchorMax = {1.0f, 1.0f};
    gridRect.pivot = {0.5f, 1.0f};
    gridRect.sizeDelta = {0.0f, 800.0f};
    gridRect.anchoredPosition = {0.0f, -100.0f};
    auto& layout = grid.addComponent<qm::GridLayout>();
    layout.cellSize = {160.0f, 160.0f};
    layout.spacing = {0.0f, 100.0f};
    layout.constraint = qm::GridLayout::Constraint::FixedColumnCount;
    layout.constraintCount = 1;
    layout.childAlignment = qm::GridLayout::Alignment::UpperCenter;
    gc.goalsGrid = qm::Handle<GameObject>(&grid);
    gc.superMario = qm::boldFont();

    // Level indicator: the controller keeps the first line and adds the level and world in big type.
    // Sized for its big second line ("<size=250>30-4") and shown smaller, so it fits beside the board.
    GameObject& indicator =
        ui::widget(e, "LevelIndicator", &ui, {0.0f, 1.0f}, {640.0f, 420.0f}, {40.0f, -140.0f});
    indicator.getComponent<qm::RectTransform>()->pivot = {0.0f, 1.0f};
    indicator.transform().localScale = {0.7f, 0.7f};
    ui::sliced(indicator, "PanelInner").color = kDarkPanel;
    GameObject& indicatorText = ui::filler(e, "Text", &indicator);
    ui::label(indicatorText, "Level", 70, qm::TextAnchor::MiddleCenter, {1.0f, 0.95f, 0.82f, 1.0f});
    indicator.setActive(false);
    gc.levelActualIndicator = qm::Handle<GameObject>(&indicator);

    // Tapped-tiles marker: three slots; the marker object itself holds no image (its first image is slot 1).
    GameObject& markerFrame =
        ui::widget(e, "TappedTilesFrame", &ui, {0.0f, 0.0f}, {470.0f, 180.0f}, {30.0f, 410.0f});
    ui::sliced(markerFrame, "PanelInner").color = kDarkPanel;
    GameObject& marker = ui::filler(e, "TappedTilesMarker", &markerFrame);
    for (int k = 0; k < 3; ++k) {
        GameObject& slot = centred(e, "Slot" + std::to_string(k + 1), &marker, {0.5f, 0.5f}, {136.0f, 136.0f},
                                   {static_cast<float>(k - 1) * 146.0f, 0.0f});
        ui::image(slot, "MarkerSlot");
    }
    gc.actualTappedTilesMarker = qm::Handle<GameObject>(&marker);

    // End panels. Their holder also receives the coin pop-ups, above them.
    GameObject& panels = ui::filler(e, "Panels", &ui);

    GameObject& success = ui::filler(e, "SuccessPanel", &panels);
    ui::tint(success, {0.02f, 0.03f, 0.08f, 0.62f}, true);
    GameObject& successWindow = window(e, "Window", &success, {900.0f, 760.0f});
    title(e, &successWindow, "Level complete!", -90.0f);
    qm::Handle<GameObject>* rankFields[3] = {&gc.rank1, &gc.rank2, &gc.rank3};
    for (int r = 1; r <= 3; ++r) {
        GameObject& rank = centred(e, "Rank" + std::to_string(r), &successWindow, {0.5f, 0.5f},
                                   {520.0f, 236.0f}, {0.0f, 40.0f});
        ui::image(rank, "Rank" + std::to_string(r));
        auto& fanfare = rank.addComponent<qm::AudioSource>();
        fanfare.clip = sceneClip("success");
        fanfare.playOnAwake = true;
        fanfare.volume = 0.4f;
        rank.setActive(false);
        *rankFields[r - 1] = qm::Handle<GameObject>(&rank);
    }
    parts.successRetryButton = &ui::roundButton(e, "Retry", &successWindow, {0.5f, 0.0f}, {-130.0f, 70.0f},
                                                "RoundButtonYellow", "IconRetry");
    parts.nextLevelButton = &ui::roundButton(e, "Next", &successWindow, {0.5f, 0.0f}, {130.0f, 70.0f},
                                             "RoundButtonGreen", "IconNext");
    success.setActive(false);
    gc.panelSuccess = qm::Handle<GameObject>(&success);

    // Game-over panel: child 0 the ordinary content, child 1 the special-level content, whose child 0 holds
    // one caged knight per world and whose children 1-3 (worlds 2-4) explain a final level met without three
    // stars.
    GameObject& over = ui::filler(e, "GameOverPanel", &panels);
    ui::tint(over, {0.06f, 0.02f, 0.04f, 0.62f}, true);
    over.addComponent<qm::CanvasGroup>();
    auto& overAnim = over.addComponent<qm::Animation>();
    overAnim.unscaledTime = true;  // it closes while the game clock stands still
    {
        qm::AnimationClip on;
        on.name = "GameOverPanelOn";
        on.scale({0.85f, 0.85f}, {1.0f, 1.0f}, 0.3f, qm::Ease::OutBack);
        on.fade(0.0f, 1.0f, 0.2f);
        overAnim.addState(std::move(on));
        qm::AnimationClip off;
        off.name = "GameOverPanelOff";
        off.scale({1.0f, 1.0f}, {0.8f, 0.8f}, 0.6f, qm::Ease::InBack);
        off.fade(1.0f, 0.0f, 0.6f);
        overAnim.addState(std::move(off));
        overAnim.defaultState = "GameOverPanelOn";
    }
    assert(over.childCount() == places::kGameOverOrdinary);
    GameObject& ordinary = window(e, "Ordinary", &over, {900.0f, 760.0f});
    title(e, &ordinary, "Time's up!", -90.0f);
    GameObject& offer = centred(e, "Offer", &ordinary, {0.5f, 0.5f}, {800.0f, 120.0f}, {0.0f, 90.0f});
    ui::label(offer, "Watch a video for more time", 50, qm::TextAnchor::MiddleCenter, kInk, false);
    qm::Button& extra = ui::wideButton(e, "ExtraTime", &ordinary, {0.5f, 0.5f}, {0.0f, -60.0f}, "ButtonGreen",
                                       "More time", {540.0f, 150.0f});
    extra.gameObject().find("Text")->getComponent<qm::RectTransform>()->setOffsetMin({110.0f, 0.0f});
    ui::image(centred(e, "Video", &extra.gameObject(), {0.0f, 0.5f}, {96.0f, 96.0f}, {90.0f, 0.0f}),
              "IconVideo");
    parts.extraTimeButton = &extra;
    parts.retryButton = &ui::roundButton(e, "Retry", &ordinary, {0.5f, 0.0f}, {0.0f, 70.0f},
                                         "RoundButtonYellow", "IconRetry");

    assert(over.childCount() == places::kGameOverSpecial);
    GameObject& special = window(e, "Special", &over, {900.0f, 760.0f});
    assert(special.childCount() == places::kSpecialWorldPictures);
    GameObject& pictures =
        centred(e, "WorldPictures", &special, {0.5f, 0.5f}, {300.0f, 375.0f}, {0.0f, 20.0f});
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        GameObject& knight = ui::filler(e, "Knight" + std::to_string(w) + "Caged", &pictures);
        ui::image(knight, "Knight" + std::to_string(w) + "Caged");
        knight.setActive(false);
    }
    for (int w = 2; w <= places::kSceneWorlds; ++w) {
        assert(special.childCount() == places::worldChild(w));
        GameObject& note = centred(e, "World" + std::to_string(w) + "Note", &special, {0.5f, 0.0f},
                                   {820.0f, 80.0f}, {0.0f, 200.0f});
        ui::label(note, "All goals met - the knight needs three stars", 40, qm::TextAnchor::MiddleCenter,
                  kInk, false);
        note.setActive(false);
    }
    title(e, &special, "The knight is still caged", -80.0f, 56);
    parts.specialRetryButton =
        &ui::roundButton(e, "Retry", &special, {0.5f, 0.0f}, {0.0f, 70.0f}, "RoundButtonYellow", "IconRetry");
    special.setActive(false);
    over.setActive(false);
    gc.panelGameOver = qm::Handle<GameObject>(&over);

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

    rememberParts(e, parts);
    return parts;
}

}  // namespace gamescene
