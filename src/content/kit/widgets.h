#pragma once
// The widget kit every scene of the game is built with: canvases, widgets placed in their parent, images of
// art items, labels, overlays, grids, buttons, framed panels, counters and the time bar. Each builder takes a
// small definition with defaults (set only what differs) and returns what it made, so the scene builder can
// wire it; nothing here holds state. Pictures come from the art book through kit/media.h and are drawn in the
// background.
//
//     kit::CaptionButtonDef def;
//     def.name = PlayButton;
//     def.place = kit::at({0.5f, 0.36f}, {560, 190});
//     def.caption = "Play";
//     kit::captionButton(e, canvas, def).onClick.addPersistentListener(...);
//
// or, for a one-off, the same with designated initialisers: kit::captionButton(e, canvas, {.name = ...}).
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/vec2.h"
#include "platform/object/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace qm {
class Engine;
class Button;
class RectTransform;
class Slider;
}  // namespace qm

namespace kit {

// Where a widget sits in its parent, in the anchored model of qm::RectTransform: the two anchors as fractions
// of the parent, the pivot, the size (sizeDelta) and the position of the pivot from the anchors. The
// defaults are those of a new RectTransform (a 100 x 100 widget in the middle of its parent). A stretched
// widget's corners are then moved by `offsetMin` / `offsetMax` when given.
struct Place {
    qm::Vec2 anchorMin{0.5f, 0.5f};
    qm::Vec2 anchorMax{0.5f, 0.5f};
    qm::Vec2 pivot{0.5f, 0.5f};
    qm::Vec2 size{100.0f, 100.0f};
    qm::Vec2 pos{};
    std::optional<qm::Vec2> offsetMin{};
    std::optional<qm::Vec2> offsetMax{};

    void applyTo(qm::RectTransform& rect) const;
};

// A fixed size at `anchor` of the parent, the pivot there too, moved by `pos`.
Place at(qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos = {});
// A fixed size at `anchor` of the parent with the pivot in the middle, so `pos` moves its centre.
Place centred(qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos = {});
// Stretched over the parent, its corners moved by the two offsets (positive inwards at the lower left,
// negative inwards at the upper right).
Place fill(qm::Vec2 offsetMin = {}, qm::Vec2 offsetMax = {});

// Whether a widget takes the pointer. Decorative pictures and labels let taps through to what lies under
// them; buttons, windows and dimmers take them.
enum class Taps { PassThrough, Take };

// A root canvas covering the reference canvas (1920 x 1080), drawn in `sortingOrder` among the canvases.
qm::GameObject& canvas(qm::Engine& e, std::string name, int sortingOrder = 0);
// A new widget object under `parent`.
qm::GameObject& widget(qm::Engine& e, qm::GameObject& parent, std::string name, const Place& place);

struct ImageDef {
    Taps taps = Taps::PassThrough;
    qm::Color color = qm::Color::white();
    int heightPx = 0;            // the height the picture is drawn at; 0: the art item's recommended height
    bool preserveAspect = true;  // simple images keep the picture's shape, centred in the rectangle
    // The picture is made (and drawn) the first time the image shows, not with the scene: for big pictures a
    // scene may never show (the backdrops and characters of the other worlds).
    bool whenShown = false;
    // Made once the image comes within half a screen of the screen, and not before: the pages of a
    // scrolling strip beyond the next one (the level map's other worlds) cost nothing until swiped near.
    bool whenNearScreen = false;
};
// An image of an art item on `o`, drawn whole.
qm::UiImage& image(qm::GameObject& o, std::string_view art, const ImageDef& def = {});
// The same drawn nine-slice (panels, buttons, bars): its border keeps its size, the middle stretches.
qm::UiImage& sliced(qm::GameObject& o, std::string_view art, const ImageDef& def = {});
// A plain coloured rectangle (dimmers, fade panels, strips).
qm::UiImage& plain(qm::GameObject& o, qm::Color color, Taps taps = Taps::PassThrough);

// A label: text that never wraps nor is cut off, in the game's bold type unless `bold` is off.
struct LabelDef {
    std::string text{};
    int size = 40;
    qm::TextAnchor align = qm::TextAnchor::MiddleCenter;
    qm::Color color = qm::Color::white();
    bool bold = true;
    float outline = 0.0f;  // canvas units around the letters; 0: none
};
qm::UiText& label(qm::GameObject& o, const LabelDef& def);

// A widget holding a label.
struct TextDef {
    std::string name = "Text";
    Place place = fill();
    LabelDef label{};
};
qm::UiText& text(qm::Engine& e, qm::GameObject& parent, const TextDef& def);

// A screen-wide (parent-wide) plain colour: a dimmer under a window, which by default keeps taps from
// everything behind it, or a fade panel.
qm::GameObject& overlay(qm::Engine& e, qm::GameObject& parent, std::string name, qm::Color color,
                        Taps taps = Taps::Take);

// A widget whose children are laid out in cells, in child order from the upper left.
struct GridDef {
    std::string name = "Grid";
    Place place = fill();
    qm::Vec2 cellSize{100.0f, 100.0f};
    qm::Vec2 spacing{};
    qm::GridLayout::Alignment align = qm::GridLayout::Alignment::UpperCenter;  // of the block of cells
    int columns = 0;  // 0: as many as fit in the width
};
qm::GridLayout& grid(qm::Engine& e, qm::GameObject& parent, const GridDef& def);

// A wide button: a nine-slice face and its caption in the child "Text", set in the face's inner box. The
// caption's type size is `captionScale` of the button's height.
struct CaptionButtonDef {
    std::string name = "Button";
    Place place{};
    std::string_view face = "ButtonGreen";
    std::string caption{};
    qm::Vec2 captionOffsetMin{20.0f, 14.0f};
    qm::Vec2 captionOffsetMax{-20.0f, -6.0f};
    float captionScale = 0.42f;
};
qm::Button& captionButton(qm::Engine& e, qm::GameObject& parent, const CaptionButtonDef& def);

// A round button: a face drawn whole and an icon glyph over it in the child "Icon", `iconScale` of the
// face's size, raised by `iconLift` of its height (the face's middle sits a little above its base).
struct IconButtonDef {
    std::string name = "Button";
    Place place{};
    std::string_view face = "RoundButtonBlue";
    std::string_view icon{};
    float iconScale = 0.6f;
    float iconLift = 0.03f;
};
qm::Button& iconButton(qm::Engine& e, qm::GameObject& parent, const IconButtonDef& def);

// A framed panel: a nine-slice frame tinted by `color`. By default a window, which keeps taps from what lies
// behind it. With a title, the title is the panel's first child.
struct PanelDef {
    std::string name = "Panel";
    Place place{};
    std::string_view frame = "Panel";
    qm::Color color = qm::Color::white();
    Taps taps = Taps::Take;
    std::optional<TextDef> title{};
};
qm::GameObject& panel(qm::Engine& e, qm::GameObject& parent, const PanelDef& def);

// A counter of the player's totals (stars, tickets, coins): an inset panel with the icon at its left and the
// number in the child "Count", which is returned. "Count" stays unseen: the child "Shown" counts up or down
// to whatever number is written there.
struct CounterDef {
    std::string name = "Counter";
    Place place{};
    std::string_view icon{};
    LabelDef count{.text = "0", .size = 56, .color = {0.36f, 0.2f, 0.1f, 1.0f}};
};
qm::UiText& counter(qm::Engine& e, qm::GameObject& parent, const CounterDef& def);

// A time bar that only shows its value: children 0 "Background" (the frame), 1 "Fill Area" (inset by
// `fillInset` on every side) holding the "Fill" the slider stretches. Marks and stars are the caller's, after
// these.
struct TimeBarDef {
    std::string name = "TimeBar";
    Place place{};
    float fillInset = 14.0f;
};
qm::Slider& timeBar(qm::Engine& e, qm::GameObject& parent, const TimeBarDef& def);

}  // namespace kit
