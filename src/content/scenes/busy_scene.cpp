// A busy game-like frame for the drawing benchmark and the pixel checks: a world background, a full board of
// sixteen tiles, the time bar, eight goal pictures with counters in a grid, four power-up buttons, the level
// indicator with a rich-text size tag, and a few particle effects.
#include "content/scenes/scene_kit.h"
#include "content/scenes/scenes.h"
#include "platform/anim/particle_burst.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace scenes {

void buildBusyScene(qm::Engine& e, qm::Scene&) {
    qm::GameObject& camObj = e.createObject("Main Camera");
    auto& cam = camObj.addComponent<qm::Camera>();
    cam.orthographicSize = 5.0f;

    qm::GameObject& bg = e.createObject("Background");
    auto& bgr = bg.addComponent<qm::SpriteRenderer>();
    bgr.sprite = worldSprite("Background2", cam.viewHeight(), 1080);
    bgr.sortingLayer = -10;

    // The board: four columns of four tiles.
    const char* kinds[] = {"Red", "Yellow", "Green", "Blue", "Purple", "Orange", "Ice", "Cookie"};
    qm::GameObject& board = e.createObject("GameBoard");
    board.transform().localPosition = {0.0f, -0.6f};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            qm::GameObject& tile = e.createObject("Tile", &board);
            tile.transform().localPosition = {(c - 1.5f) * 1.62f, (r - 1.5f) * 1.62f};
            auto& sr = tile.addComponent<qm::SpriteRenderer>();
            sr.sprite = worldSprite(kinds[(c * 3 + r * 5) % 8], 1.55f, 160);
            sr.sortingOrder = r;
        }

    // Effects bursting over the board, kept going for the benchmark.
    for (int i = 0; i < 3; ++i) {
        qm::GameObject& fx = e.createObject("Sparks", &board);
        fx.transform().localPosition = {-2.4f + i * 2.4f, 1.2f - i * 0.9f};
        auto& p = fx.addComponent<qm::ParticleBurst>();
        p.sprite = worldSprite("ParticleSpark", 0.3f, 48);
        p.burstCount = 14;
        p.loop = true;
        p.ratePerSec = 18;
        p.startColor = {1.0f, 0.85f, 0.3f, 1};
        p.endColor = {1.0f, 0.4f, 0.2f, 0};
        p.destroyWhenDone = false;
    }

    qm::GameObject& ui = canvas(e, "Canvas");
    qm::Slider& bar = timeBar(e, "TimeSlider", ui, {0.5f, 1}, {0, -40}, {1100, 110});
    bar.getComponent<qm::RectTransform>()->pivot = {0.5f, 1};
    bar.setValue(0.63f);

    // Goals: eight pictures with counters, laid out by a grid.
    qm::GameObject& goalsPanel = widget(e, "GoalsPanel", ui, {0, 1}, {330, 780}, {30, -40});
    image(goalsPanel, "Panel", qm::UiImage::Type::Sliced);
    qm::GameObject& goals = stretched(e, "GoalsGrid", goalsPanel, {20, 20}, {-20, -20});
    auto& grid = goals.addComponent<qm::GridLayout>();
    grid.cellSize = {130, 150};
    grid.spacing = {24, 26};
    grid.childAlignment = qm::GridLayout::Alignment::UpperCenter;
    for (int i = 0; i < 8; ++i) {
        qm::GameObject& g = e.createObject("Goal Game Object - Image", &goals);
        g.addComponent<qm::RectTransform>();
        auto& img = g.addComponent<qm::UiImage>();
        img.sprite = uiSprite(kinds[i], 100);
        img.preserveAspect = true;
        img.raycastTarget = false;
        qm::GameObject& t = widget(e, "Goal Game Object - Text", g, {0.5f, 0.5f}, {150, 60}, {0, -62});
        label(t, std::to_string(3 + i * 2), 46, qm::TextAnchor::MiddleCenter, {0.36f, 0.2f, 0.1f, 1});
    }

    // Power-up buttons along the bottom.
    const char* powers[] = {"ColorBomb", "CrossBomb", "MagicTouch", "FreezeTouch"};
    for (int i = 0; i < 4; ++i) {
        qm::Button& b = iconButton(e, powers[i], ui, {1, 0.5f}, {-130, 300 - i * 200.0f}, 170,
                                   "RoundButtonYellow", powers[i]);
        qm::GameObject& count = widget(e, "Count", b.gameObject(), {1, 1}, {70, 70}, {-10, -10});
        image(count, "BadgeAlert");
        qm::GameObject& n = stretched(e, "Text", count);
        label(n, std::to_string(i + 1), 40);
    }

    qm::GameObject& level = widget(e, "LevelIndicator", ui, {0, 0}, {330, 200}, {30, 40});
    level.getComponent<qm::RectTransform>()->pivot = {0, 0};
    image(level, "PanelInner", qm::UiImage::Type::Sliced);
    qm::GameObject& lt = stretched(e, "Text", level, {10, 10}, {-10, -10});
    label(lt, "Level\n<size=90>12-2</size>", 48, qm::TextAnchor::MiddleCenter, {0.36f, 0.2f, 0.1f, 1});
    iconButton(e, "PauseButton", ui, {1, 1}, {-40, -40}, 130, "RoundButtonBlue", "IconPause")
        .getComponent<qm::RectTransform>()
        ->pivot = {1, 1};
}

}  // namespace scenes
