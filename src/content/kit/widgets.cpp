/*
 * Builds interface objects from small definitions. Most builders start with `widget`, which
 * creates an object under its parent and places it, then add images, labels or controls; the
 * larger ones, such as buttons and counters, are put together from the smaller ones. Pictures go
 * through one helper that decides whether the sprite is requested now or later. The builders run
 * once, and the components they attach do the work that continues from frame to frame.
 */
#include "content/kit/widgets.h"

#include <algorithm>

#include "content/kit/count_up.h"
#include "content/kit/media.h"
#include "content/kit/press_squash.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace kit {

// The offsets go last: they adjust the rectangle that the anchors, pivot, size and position have
// set, and would be overwritten if applied earlier.
void Place::applyTo(qm::RectTransform& rect) const {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.sizeDelta = size;
    rect.anchoredPosition = pos;
    if (offsetMin) rect.setOffsetMin(*offsetMin);
    if (offsetMax) rect.setOffsetMax(*offsetMax);
}

// With the pivot on the anchor, `pos` is the gap from that edge or corner. Anchor {0, 0.5} with
// pos {8, 0} puts the widget's left edge 8 units inside its parent's.
Place at(qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos) {
    return {.anchorMin = anchor, .anchorMax = anchor, .pivot = anchor, .size = size, .pos = pos};
}

// The pivot is left out and so keeps its default, the middle.
Place centred(qm::Vec2 anchor, qm::Vec2 size, qm::Vec2 pos) {
    return {.anchorMin = anchor, .anchorMax = anchor, .size = size, .pos = pos};
}

// Both offsets are set even when they are zero, so `applyTo` applies them each time.
Place fill(qm::Vec2 offsetMin, qm::Vec2 offsetMax) {
    return {.anchorMin = {0.0f, 0.0f},
            .anchorMax = {1.0f, 1.0f},
            .size = {0.0f, 0.0f},
            .offsetMin = offsetMin,
            .offsetMax = offsetMax};
}

qm::GameObject& canvas(qm::Engine& e, std::string name, int sortingOrder) {
    qm::GameObject& o = e.createObject(std::move(name));
    o.addComponent<qm::RectTransform>().stretchToParent();
    o.addComponent<qm::UiCanvas>().sortingOrder = sortingOrder;
    return o;
}

// The parent is given at creation, so widgets become children in the order they are built. Callers
// that promise a child order, such as `panel` and `timeBar`, depend on that.
qm::GameObject& widget(qm::Engine& e, qm::GameObject& parent, std::string name, const Place& place) {
    qm::GameObject& o = e.createObject(std::move(name), &parent);
    place.applyTo(o.addComponent<qm::RectTransform>());
    return o;
}

namespace {

// Gives its image its picture when it first shows.
class PictureWhenShown : public qm::Behaviour<PictureWhenShown> {
  public:
    std::string art;
    int heightPx = 0;
    void onEnable() override {
        auto* img = getComponent<qm::UiImage>();
        // A picture that is already there is kept, so hiding and showing the object again does not
        // request it twice.
        if (img && !img->sprite) img->sprite = uiSprite(art, heightPx);
    }
};

// Gives its image its picture once it comes within half a screen of the screen (canvas units).
class PictureWhenNearScreen : public qm::Behaviour<PictureWhenNearScreen> {
  public:
    std::string art;
    int heightPx = 0;
    void update() override {
        auto* img = getComponent<qm::UiImage>();
        auto* rt = getComponent<qm::RectTransform>();
        // Once the sprite is set this returns early, and the corners are no longer computed each
        // frame.
        if (!img || img->sprite || !rt) return;
        qm::Vec2 corners[4];
        rt->worldCorners(corners);  // laid out first, so a page moved this frame is seen where it is
        // Only the horizontal extent is tested, so an image far above or below the screen still
        // gets its picture.
        const auto [lo, hi] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
        constexpr float kScreen = qm::kCanvasWidth;
        // On the 1920-unit canvas an image qualifies when some part of it lies between -960 and
        // 2880.
        if (hi > -0.5f * kScreen && lo < 1.5f * kScreen) img->sprite = uiSprite(art, heightPx);
    }
};

// If both delays are asked for, `whenNearScreen` wins. The image component is added in either
// case, so the caller can wire or tint it before its picture exists.
qm::UiImage& picture(qm::GameObject& o, std::string_view art, qm::UiImage::Type type, const ImageDef& def) {
    auto& img = o.addComponent<qm::UiImage>();
    if (def.whenNearScreen) {
        auto& later = o.addComponent<PictureWhenNearScreen>();
        later.art = std::string(art);
        later.heightPx = def.heightPx;
    } else if (def.whenShown) {
        auto& later = o.addComponent<PictureWhenShown>();
        later.art = std::string(art);
        later.heightPx = def.heightPx;
    } else {
        img.sprite = uiSprite(art, def.heightPx);
    }
    img.type = type;
    // A sliced image has to stretch with its rectangle, so `preserveAspect` is ignored for it.
    img.preserveAspect = type == qm::UiImage::Type::Simple && def.preserveAspect;
    img.raycastTarget = def.taps == Taps::Take;
    img.color = def.color;
    return img;
}

}  // namespace

qm::UiImage& image(qm::GameObject& o, std::string_view art, const ImageDef& def) {
    return picture(o, art, qm::UiImage::Type::Simple, def);
}

qm::UiImage& sliced(qm::GameObject& o, std::string_view art, const ImageDef& def) {
    return picture(o, art, qm::UiImage::Type::Sliced, def);
}

// No sprite is set, so the colour alone fills the rectangle.
qm::UiImage& plain(qm::GameObject& o, qm::Color color, Taps taps) {
    auto& img = o.addComponent<qm::UiImage>();
    img.color = color;
    img.raycastTarget = taps == Taps::Take;
    return img;
}

qm::UiText& label(qm::GameObject& o, const LabelDef& def) {
    auto& t = o.addComponent<qm::UiText>();
    t.text = def.text;
    t.fontSize = def.size;
    t.alignment = def.align;
    t.color = def.color;
    t.font = def.bold ? qm::boldFont() : qm::defaultFont();
    t.outlineWidth = def.outline;
    // Overflow both ways means a long text runs past its rectangle instead of wrapping or being
    // cut, so the caller has to leave room for it.
    t.horizontalOverflow = qm::UiText::HorizontalOverflow::Overflow;
    t.verticalOverflow = qm::UiText::VerticalOverflow::Overflow;
    return t;
}

qm::UiText& text(qm::Engine& e, qm::GameObject& parent, const TextDef& def) {
    return label(widget(e, parent, def.name, def.place), def.label);
}

qm::GameObject& overlay(qm::Engine& e, qm::GameObject& parent, std::string name, qm::Color color, Taps taps) {
    qm::GameObject& o = widget(e, parent, std::move(name), fill());
    plain(o, color, taps);
    return o;
}

qm::GridLayout& grid(qm::Engine& e, qm::GameObject& parent, const GridDef& def) {
    auto& layout = widget(e, parent, def.name, def.place).addComponent<qm::GridLayout>();
    layout.cellSize = def.cellSize;
    layout.spacing = def.spacing;
    layout.childAlignment = def.align;
    // With 0 columns the layout's own default constraint is left as it is.
    if (def.columns > 0) {
        layout.constraint = qm::GridLayout::Constraint::FixedColumnCount;
        layout.constraintCount = def.columns;
    }
    return layout;
}

// The face takes the taps and carries the Button, while the caption is a child that lets them
// through. The type size follows the height in the definition: 190 * 0.42 gives 79 after
// truncation. A button stretched by its anchors therefore needs a meaningful `size.y` as well.
qm::Button& captionButton(qm::Engine& e, qm::GameObject& parent, const CaptionButtonDef& def) {
    qm::GameObject& o = widget(e, parent, def.name, def.place);
    sliced(o, def.face, {.taps = Taps::Take});
    auto& button = o.addComponent<qm::Button>();
    o.addComponent<PressSquash>();
    text(e, o,
         {.place = fill(def.captionOffsetMin, def.captionOffsetMax),
          .label = {.text = def.caption, .size = static_cast<int>(def.place.size.y * def.captionScale)}});
    return button;
}

qm::Button& iconButton(qm::Engine& e, qm::GameObject& parent, const IconButtonDef& def) {
    qm::GameObject& o = widget(e, parent, def.name, def.place);
    image(o, def.face, {.taps = Taps::Take});
    auto& button = o.addComponent<qm::Button>();
    o.addComponent<PressSquash>();
    const qm::Vec2 size = def.place.size;
    // Both the icon's size and its lift come from the face's size: a 100 x 100 face gets a 60 x 60
    // icon raised by 3 units.
    qm::GameObject& glyph = widget(e, o, "Icon",
                                   centred({0.5f, 0.5f}, {size.x * def.iconScale, size.y * def.iconScale},
                                           {0.0f, size.y * def.iconLift}));
    image(glyph, def.icon);
    return button;
}

qm::GameObject& panel(qm::Engine& e, qm::GameObject& parent, const PanelDef& def) {
    qm::GameObject& o = widget(e, parent, def.name, def.place);
    sliced(o, def.frame, {.taps = def.taps, .color = def.color});
    // Added before the caller can add anything, which makes the title the first child.
    if (def.title) text(e, o, *def.title);
    return o;
}

// Two labels share the same place. Callers write the number to the returned "Count", and the
// CountUp on "Shown" reads it each frame, hides it and displays the running value. Setting the
// text of "Shown" directly would be undone on the next update.
qm::UiText& counter(qm::Engine& e, qm::GameObject& parent, const CounterDef& def) {
    qm::GameObject& box = widget(e, parent, def.name, def.place);
    sliced(box, "PanelInner");
    image(widget(e, box, "Icon", at({0.0f, 0.5f}, {96.0f, 96.0f}, {8.0f, 0.0f})), def.icon);
    // The icon ends at 8 + 96 = 104 units, so starting the text at 110 leaves a gap of 6.
    qm::UiText& count =
        text(e, box, {.name = "Count", .place = fill({110.0f, 0.0f}, {-14.0f, 0.0f}), .label = def.count});
    // What the player sees runs to the number the counter holds.
    qm::UiText& shown =
        text(e, box, {.name = "Shown", .place = fill({110.0f, 0.0f}, {-14.0f, 0.0f}), .label = def.count});
    shown.gameObject().addComponent<CountUp>().source = qm::Handle<qm::UiText>(&count);
    return count;
}

// The slider serves as a display here: it is not interactable, and the caller moves the fill by
// setting its value. "Background" is created before "Fill Area" so that the fill is drawn over the
// frame.
qm::Slider& timeBar(qm::Engine& e, qm::GameObject& parent, const TimeBarDef& def) {
    qm::GameObject& bar = widget(e, parent, def.name, def.place);
    auto& slider = bar.addComponent<qm::Slider>();
    slider.interactable = false;
    sliced(widget(e, bar, "Background", fill()), "TimeBarFrame");
    const float inset = def.fillInset;
    // The inset is on a separate parent, so the slider can stretch "Fill" across this area without
    // covering the frame's border. With the default 14, a bar 500 wide leaves 472 for the fill.
    qm::GameObject& area = widget(e, bar, "Fill Area", fill({inset, inset}, {-inset, -inset}));
    qm::GameObject& fillObject = widget(e, area, "Fill", fill());
    sliced(fillObject, "TimeBarFill");
    slider.fillRect = qm::Handle<qm::RectTransform>(fillObject.getComponent<qm::RectTransform>());
    return slider;
}

}  // namespace kit
