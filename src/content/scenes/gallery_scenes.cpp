// Picture scenes for looking at the art: every art item on one sheet, and every tile kind large in the world.
#include <cmath>

#include "content/art/art_book.h"
#include "content/scenes/scene_kit.h"
#include "content/scenes/scenes.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

namespace scenes {

void buildArtGallery(qm::Engine& e, qm::Scene&) {
    e.createObject("Main Camera").addComponent<qm::Camera>().background = {0.16f, 0.17f, 0.22f, 1};
    qm::GameObject& ui = canvas(e, "Canvas");
    qm::GameObject& sheet = stretched(e, "Sheet", ui, {10, 10}, {-10, -10});
    auto& grid = sheet.addComponent<qm::GridLayout>();
    grid.cellSize = {130, 128};
    grid.spacing = {6, 8};
    grid.childAlignment = qm::GridLayout::Alignment::UpperCenter;
    int index = 0;
    for (const qm::ArtInfo& info : qm::artCatalogue()) {
        // Checkered cells alternate so transparent edges show.
        qm::GameObject& cell = e.createObject(info.name, &sheet);
        cell.addComponent<qm::RectTransform>();
        plain(cell, (index++ % 2) ? qm::Color{0.24f, 0.25f, 0.31f, 1} : qm::Color{0.29f, 0.3f, 0.37f, 1});
        const int h = info.aspect >= 1.0f ? static_cast<int>(96 / std::max(info.aspect, 1.0f)) : 96;
        qm::GameObject& pic = widget(e, "Picture", cell, {0.5f, 1}, {120, 96}, {0, -4});
        auto& img = pic.addComponent<qm::UiImage>();
        img.sprite = uiSprite(info.name, std::max(h, 24));
        img.preserveAspect = true;
        img.type = qm::UiImage::Type::Simple;
        img.raycastTarget = false;
        qm::GameObject& cap = widget(e, "Name", cell, {0.5f, 0}, {128, 26}, {0, 2});
        label(cap, info.name, 15, qm::TextAnchor::MiddleCenter, {0.93f, 0.93f, 0.96f, 1}, false);
    }
}

void buildTileGallery(qm::Engine& e, qm::Scene&) {
    qm::GameObject& camObj = e.createObject("Main Camera");
    auto& cam = camObj.addComponent<qm::Camera>();
    cam.orthographicSize = 5.0f;
    cam.background = {0.2f, 0.22f, 0.3f, 1};
    qm::GameObject& ui = canvas(e, "Canvas");
    qm::GameObject& title = widget(e, "Title", ui, {0.5f, 1}, {1600, 120}, {0, -20});
    label(title, "Tile kinds", 72);
    const char* kinds[] = {"Red",    "Yellow", "Green",  "Blue", "Purple",
                           "Orange", "Box",    "Cookie", "Ice",  "IceCracked"};
    for (int i = 0; i < 10; ++i) {
        const int col = i % 5, row = i / 5;
        const qm::Vec2 at{(col - 2) * 3.2f, row == 0 ? 1.3f : -2.6f};
        qm::GameObject& tile = e.createObject(kinds[i]);
        tile.transform().localPosition = at;
        auto& sr = tile.addComponent<qm::SpriteRenderer>();
        sr.sprite = worldSprite(kinds[i], 2.4f, 240);
        // Names under each tile, placed through the camera's conversion.
        const qm::Vec2 c = cam.worldToCanvas(at + qm::Vec2{0, -1.55f});
        qm::GameObject& name = widget(e, std::string(kinds[i]) + " Name", ui, {0, 0}, {360, 60});
        name.getComponent<qm::RectTransform>()->pivot = {0.5f, 0.5f};
        name.getComponent<qm::RectTransform>()->anchoredPosition = c;
        label(name, kinds[i], 40, qm::TextAnchor::MiddleCenter, {0.95f, 0.95f, 0.98f, 1});
    }
}

}  // namespace scenes
