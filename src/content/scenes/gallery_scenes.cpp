// Picture scenes for looking at the art: every art item on one sheet, and every tile kind large in the world.
#include <cmath>

#include "content/art/art_book.h"
#include "content/kit/media.h"
#include "content/kit/widgets.h"
#include "content/scenes/scenes.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

namespace scenes {

// Lays out one cell per catalogue entry under a grid on the canvas: a tinted backing, then the
// picture, then its name. A new catalogue entry appears here without a change to this code. The
// tile scene below instead puts its sprites in the world and only their names on the canvas, so
// its camera is what ties the two together.
void buildArtGallery(qm::Engine& e, qm::Scene&) {
    e.createObject("Main Camera").addComponent<qm::Camera>().background = {0.16f, 0.17f, 0.22f, 1};
    qm::GameObject& ui = kit::canvas(e, "Canvas");
    // Cells are created with an empty place because this grid positions and sizes them.
    qm::GameObject& sheet = kit::grid(e, ui,
                                      {.name = "Sheet",
                                       .place = kit::fill({10, 10}, {-10, -10}),
                                       .cellSize = {130, 128},
                                       .spacing = {6, 8}})
                                .gameObject();
    int index = 0;
    for (const qm::ArtInfo& info : qm::artCatalogue()) {
        // Checkered cells alternate so transparent edges show.
        qm::GameObject& cell = kit::widget(e, sheet, info.name, {});
        // The tint follows catalogue order: entry 0 gets the lighter colour, entry 1 the darker.
        kit::plain(cell,
                   (index++ % 2) ? qm::Color{0.24f, 0.25f, 0.31f, 1} : qm::Color{0.29f, 0.3f, 0.37f, 1});
        // Wide art gets less height so its width stays near 96: aspect 2 gives 48, aspect 0.5
        // keeps the full 96. Aspect 5 gives 19, which the floor below raises to 24.
        const int h = info.aspect >= 1.0f ? static_cast<int>(96 / std::max(info.aspect, 1.0f)) : 96;
        // Picture and name exactly use up the cell's height of 128: 4 + 96 + 26 + 2. Changing one
        // means changing the others.
        qm::GameObject& pic = kit::widget(e, cell, "Picture", kit::at({0.5f, 1}, {120, 96}, {0, -4}));
        kit::image(pic, info.name, {.heightPx = std::max(h, 24)});
        kit::text(
            e, cell,
            {.name = "Name",
             .place = kit::at({0.5f, 0}, {128, 26}, {0, 2}),
             .label = {.text = info.name, .size = 15, .color = {0.93f, 0.93f, 0.96f, 1}, .bold = false}});
    }
}

void buildTileGallery(qm::Engine& e, qm::Scene&) {
    qm::GameObject& camObj = e.createObject("Main Camera");
    auto& cam = camObj.addComponent<qm::Camera>();
    // Set before the loop, which converts label positions through this camera.
    cam.orthographicSize = 5.0f;
    cam.background = {0.2f, 0.22f, 0.3f, 1};
    qm::GameObject& ui = kit::canvas(e, "Canvas");
    kit::text(e, ui,
              {.name = "Title",
               .place = kit::at({0.5f, 1}, {1600, 120}, {0, -20}),
               .label = {.text = "Tile kinds", .size = 72}});
    // Order decides position: the first five fill the upper row, the rest the lower.
    const char* kinds[] = {"Red",    "Yellow", "Green",  "Blue", "Purple",
                           "Orange", "Box",    "Cookie", "Ice",  "IceCracked"};
    // The bound must match the list above. An eleventh name would also need a third row height,
    // since every row but 0 shares y = -2.6.
    for (int i = 0; i < 10; ++i) {
        const int col = i % 5, row = i / 5;
        // Columns centre on x = 0, from -6.4 to 6.4. Cookie, i = 7, is column 2 of row 1 and lands
        // at (0, -2.6).
        const qm::Vec2 at{(col - 2) * 3.2f, row == 0 ? 1.3f : -2.6f};
        qm::GameObject& tile = e.createObject(kinds[i]);
        tile.transform().localPosition = at;
        auto& sr = tile.addComponent<qm::SpriteRenderer>();
        sr.sprite = kit::worldSprite(kinds[i], 2.4f, 240);
        // Names under each tile, placed through the camera's conversion.
        const qm::Vec2 c = cam.worldToCanvas(at + qm::Vec2{0, -1.55f});
        // Anchored to the canvas's lower-left corner, so the converted point serves directly as
        // the label's offset.
        kit::text(e, ui,
                  {.name = std::string(kinds[i]) + " Name",
                   .place = kit::centred({0, 0}, {360, 60}, c),
                   .label = {.text = kinds[i], .size = 40, .color = {0.95f, 0.95f, 0.98f, 1}}});
    }
}

}  // namespace scenes
