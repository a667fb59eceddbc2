// A busy game-like frame for the drawing benchmark and the pixel checks: a world background, a full board of
// sixteen tiles, the time bar, eight goal pictures with counters in a grid, four power-up buttons, the level
// indicator with a rich-text size tag, and a few particle effects.
#include "content/game_scene/game_scene_names.h"
#include "content/kit/burst.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/scenes/scenes.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/layout.h"
#include "platform/ui/slider.h"

namespace scenes {

namespace {

// Shared by the goal counters and the level indicator's writing. The counts on the power-up badges
// set no colour and keep the label's default.
constexpr qm::Color kBrown{0.36f, 0.2f, 0.1f, 1};

// Sparks kept going for the benchmark.
constexpr kit::BurstDef kSparks{.burstCount = 14,
                                .loop = true,
                                .ratePerSec = 18,
                                .startColor = {1.0f, 0.85f, 0.3f, 1},
                                .endColor = {1.0f, 0.4f, 0.2f, 0},
                                .destroyWhenDone = false};

}  // namespace

// Pictures, places and numbers come from constants and loop indices, so a rebuild lays out the
// same objects. World sprites hang off the board, and the widgets hang off one canvas.
void buildBusyScene(qm::Engine& e, qm::Scene&) {
    qm::GameObject& camObj = e.createObject("Main Camera");
    auto& cam = camObj.addComponent<qm::Camera>();
    cam.orthographicSize = 5.0f;

    qm::GameObject& bg = e.createObject("Background");
    auto& bgr = bg.addComponent<qm::SpriteRenderer>();
    // Takes its height from the camera, so the camera must be made and sized first.
    bgr.sprite = kit::worldSprite("Background2", cam.viewHeight(), 1080);
    bgr.sortingLayer = -10;

    // The board: four columns of four tiles.
    const char* kinds[] = {"Red", "Yellow", "Green", "Blue", "Purple", "Orange", "Ice", "Cookie"};
    qm::GameObject& board = e.createObject("GameBoard");
    // Tiles and sparks are children placed relative to the board, so this one offset moves them
    // together.
    board.transform().localPosition = {0.0f, -0.6f};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            qm::GameObject& tile = e.createObject("Tile", &board);
            // Subtracting 1.5 centres four places on the board: indices 0 to 3 give -2.43, -0.81,
            // 0.81 and 2.43. The 1.62 pitch leaves 0.07 between tiles 1.55 high.
            tile.transform().localPosition = {(c - 1.5f) * 1.62f, (r - 1.5f) * 1.62f};
            auto& sr = tile.addComponent<qm::SpriteRenderer>();
            // A step across adds 3 and a step up adds 5, modulo the eight kinds, so side-by-side
            // tiles always differ: column 1, row 2 gives 13 % 8 = 5, Orange. Index 4, Purple,
            // never comes up on the board, only among the goals.
            sr.sprite = kit::worldSprite(kinds[(c * 3 + r * 5) % 8], 1.55f, 160);
            sr.sortingOrder = r;
        }

    // Effects bursting over the board.
    for (int i = 0; i < 3; ++i) {
        qm::GameObject& fx = e.createObject("Sparks", &board);
        // The three effects slant down across the board: (-2.4, 1.2), (0, 0.3) and (2.4, -0.6).
        fx.transform().localPosition = {-2.4f + i * 2.4f, 1.2f - i * 0.9f};
        kit::burst(fx, kit::worldSprite("ParticleSpark", 0.3f, 48), kSparks);
    }

    qm::GameObject& ui = kit::canvas(e, "Canvas");
    const qm::Vec2 barSize{1100, 110};
    qm::Slider& bar = kit::timeBar(e, ui,
                                   {.name = "TimeSlider",
                                    .place = kit::at({0.5f, 1}, barSize, {0, -40}),
                                    .fillInset = barSize.y * 0.16f});
    // Fractions of the bar's width, used as anchors: on 1100 units the star centres fall at about
    // 32, 453 and 870.
    const float marks[3] = {0.029f, 0.412f, 0.791f};
    for (int i = 0; i < 3; ++i) {
        qm::GameObject& star = kit::widget(e, bar.gameObject(), "Star" + std::to_string(i + 1),
                                           kit::centred({marks[i], 0.5f}, {barSize.y, barSize.y}));
        kit::image(star, "StarFull");
    }
    bar.setValue(0.63f);

    // Goals: eight pictures with counters, laid out by a grid.
    qm::GameObject& goalsPanel = kit::panel(e, ui,
                                            {.name = "GoalsPanel",
                                             .place = kit::at({0, 1}, {330, 780}, {30, -40}),
                                             .taps = kit::Taps::PassThrough});
    // The inset leaves 290 by 740. Two columns need 130 + 24 + 130 = 284 and four rows need 4 *
    // 150 + 3 * 26 = 678, so eight cells fit; larger cells or gaps can break that.
    qm::GameObject& goals = kit::grid(e, goalsPanel,
                                      {.name = "GoalsGrid",
                                       .place = kit::fill({20, 20}, {-20, -20}),
                                       .cellSize = {130, 150},
                                       .spacing = {24, 26}})
                                .gameObject();
    for (int i = 0; i < 8; ++i) {
        // The place is left empty because the grid positions its children.
        qm::GameObject& g = kit::widget(e, goals, "Goal Game Object - Image", {});
        kit::image(g, kinds[i], {.heightPx = 100});
        kit::text(e, g,
                  {.name = "Goal Game Object - Text",
                   .place = kit::at({0.5f, 0.5f}, {150, 60}, {0, -62}),
                   .label = {.text = std::to_string(3 + i * 2), .size = 46, .color = kBrown}});
    }

    // Power-up buttons along the bottom.
    const char* powers[] = {"ColorBomb", "CrossBomb", "MagicTouch", "FreezeTouch"};
    for (int i = 0; i < 4; ++i) {
        // Anchored to the middle of the right edge, the buttons form a column at heights 300, 100,
        // -100 and -300, with 30 units between faces 170 high.
        qm::Button& b = kit::iconButton(e, ui,
                                        {.name = powers[i],
                                         .place = kit::at({1, 0.5f}, {170, 170}, {-130, 300 - i * 200.0f}),
                                         .face = "RoundButtonYellow",
                                         .icon = powers[i]});
        // A child of the button, so the badge keeps to its top right corner wherever the button
        // goes.
        qm::GameObject& count =
            kit::widget(e, b.gameObject(), "Count", kit::at({1, 1}, {70, 70}, {-10, -10}));
        kit::image(count, "BadgeAlert");
        kit::text(e, count, {.label = {.text = std::to_string(i + 1), .size = 40}});
    }

    // The size tag enlarges only the second line, so one label mixes sizes 48 and 90.
    kit::panel(e, ui,
               {.name = "LevelIndicator",
                .place = kit::at({0, 0}, {330, 200}, {30, 40}),
                .frame = "PanelInner",
                .taps = kit::Taps::PassThrough,
                .title = kit::TextDef{
                    .place = kit::fill({10, 10}, {-10, -10}),
                    .label = {.text = "Level\n<size=90>12-2</size>", .size = 48, .color = kBrown}}});
    // Named by the shared constant, so look-ups that use it find this button too.
    kit::iconButton(e, ui,
                    {.name = gamescene::kPauseButton,
                     .place = kit::at({1, 1}, {130, 130}, {-40, -40}),
                     .icon = "IconPause"});
}

}  // namespace scenes
