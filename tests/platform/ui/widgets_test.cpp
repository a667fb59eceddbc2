// The widget rules the game relies on: anchored rectangles and their offsets, grid placement order, the
// slider, the button's colour set and clicks, and which widget takes the pointer.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using qm::Color;
using qm::GameObject;
using qm::RectTransform;
using qm::Vec2;

namespace {

void expectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

class WidgetTest : public qmtest::EngineTest {
  protected:
    WidgetTest() {
        loadScene("Widgets", [this](qm::Engine& e, qm::Scene&) {
            root = &e.createObject("Canvas");
            root->addComponent<RectTransform>().stretchToParent();
            root->addComponent<qm::UiCanvas>();
        });
    }
    // A widget of fixed size at `anchor` of `parent`, pivot at its centre.
    GameObject& widget(const char* name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos = {}) {
        GameObject& o = engine->createObject(name, parent ? parent : root);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.sizeDelta = size;
        rt.anchoredPosition = pos;
        return o;
    }
    qm::UiImage& image(GameObject& o, bool target = true) {
        auto& img = o.addComponent<qm::UiImage>();
        img.raycastTarget = target;
        return img;
    }
    qm::UiCanvas& canvas() { return *root->getComponent<qm::UiCanvas>(); }
    GameObject* root = nullptr;
};

// --- rectangles

TEST_F(WidgetTest, OffsetsFollowPositionSizeAndPivotAndMoveOneCornerOnly) {
    auto& rt = widget("Panel", nullptr, {0, 1}, {400, 600}).getComponent<RectTransform>()[0];
    rt.pivot = {0.5f, 1.0f};
    rt.anchoredPosition = {250, -40};
    expectNear(rt.offsetMin(), {50, -640});
    expectNear(rt.offsetMax(), {450, -40});

    // Lowering the lower-left corner (as the goals panel does for n goals) keeps the upper-right corner.
    const float lower = 925.8f - 260.0f * 3;
    rt.setOffsetMin({rt.offsetMin().x, lower});
    EXPECT_NEAR(rt.offsetMin().y, 145.8f, 1e-3f);
    EXPECT_NEAR(rt.offsetMin().x, 50.0f, 1e-3f);
    expectNear(rt.offsetMax(), {450, -40});
    EXPECT_NEAR(rt.sizeDelta.y, -40.0f - 145.8f, 1e-3f);

    rt.setOffsetMax({500, 0});
    EXPECT_NEAR(rt.offsetMin().y, 145.8f, 1e-3f);
    expectNear(rt.offsetMax(), {500, 0});
}

TEST_F(WidgetTest, StretchedRectangleFollowsItsParentAndTransformGivesCanvasPoint) {
    GameObject& panel = widget("Panel", nullptr, {0.5f, 0.5f}, {800, 400}, {100, 50});
    GameObject& inner = engine->createObject("Inner", &panel);
    auto& irt = inner.addComponent<RectTransform>();
    irt.stretchToParent();
    irt.setOffsetMin({10, 20});
    irt.setOffsetMax({-30, -40});
    canvas().layout();
    const qm::Rect r = irt.rect();
    EXPECT_NEAR(r.w, 800 - 10 - 30, 1e-3f);
    EXPECT_NEAR(r.h, 400 - 20 - 40, 1e-3f);
    // The pivot of the panel sits at the canvas centre moved by its position; the inner one 10 px in from
    // its left edge and 20 up from the bottom, around its own centre.
    expectNear(panel.transform().position(), {960 + 100, 540 + 50});
    expectNear(inner.transform().position(), {960 + 100 - 400 + 10 + r.w / 2, 540 + 50 - 200 + 20 + r.h / 2});
}

TEST_F(WidgetTest, MovingTheTransformMovesTheWidget) {
    GameObject& parent = widget("Parent", nullptr, {0.5f, 0.5f}, {300, 300});
    GameObject& child = widget("Child", &parent, {0.5f, 0.5f}, {150, 80});
    // Placed by its Transform before any layout (a label put at a local position under a picture).
    child.transform().localPosition = {0, -110};
    canvas().layout();
    expectNear(child.getComponent<RectTransform>()->anchoredPosition, {0, -110});
    expectNear(child.transform().position(), {960, 540 - 110});
    // Moved again later by the Transform (a tween, a copy made at a point).
    child.transform().setPosition({1000, 500});
    canvas().layout();
    expectNear(child.transform().position(), {1000, 500});
    expectNear(child.getComponent<RectTransform>()->anchoredPosition, {40, -40});
}

// --- grid

TEST_F(WidgetTest, GridPlacesChildrenInHierarchyOrderFromItsStartCorner) {
    struct Case {
        qm::GridLayout::Corner corner;
        qm::GridLayout::Axis axis;
        // Expected cell (column, row from the top) of children 0..4 in a 3-column grid.
        int cells[5][2];
    };
    using C = qm::GridLayout::Corner;
    using A = qm::GridLayout::Axis;
    const Case cases[] = {
        {C::UpperLeft, A::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {C::UpperRight, A::Horizontal, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
        {C::LowerLeft, A::Horizontal, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
        {C::UpperLeft, A::Vertical, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        GameObject& gridObj = widget("Grid", nullptr, {0, 1}, {330, 400});
        gridObj.getComponent<RectTransform>()->pivot = {0, 1};
        auto& grid = gridObj.addComponent<qm::GridLayout>();
        grid.cellSize = {100, 90};
        grid.spacing = {10, 20};
        grid.padding = {5, 0, 7, 0};
        grid.startCorner = c.corner;
        grid.startAxis = c.axis;
        grid.constraint = c.axis == A::Horizontal ? qm::GridLayout::Constraint::FixedColumnCount
                                                  : qm::GridLayout::Constraint::FixedRowCount;
        grid.constraintCount = c.axis == A::Horizontal ? 3 : 2;
        std::vector<GameObject*> kids;
        for (int i = 0; i < 5; ++i) kids.push_back(&widget("Cell", &gridObj, {0.5f, 0.5f}, {1, 1}));
        // A hidden child and one that opts out take no cell.
        widget("Hidden", &gridObj, {0.5f, 0.5f}, {1, 1}).setActive(false);
        widget("Free", &gridObj, {0.5f, 0.5f}, {1, 1}).addComponent<qm::LayoutElement>().ignoreLayout = true;
        canvas().layout();
        const Vec2 topLeft = gridObj.transform().position();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << "corner " << static_cast<int>(c.corner) << " axis "
                                            << static_cast<int>(c.axis) << " child " << i);
            const Vec2 centre = kids[static_cast<size_t>(i)]->transform().position();
            expectNear(centre, {topLeft.x + 5 + 50 + 110.0f * c.cells[i][0],
                                topLeft.y - 7 - 45 - 110.0f * c.cells[i][1]});
            expectNear(kids[static_cast<size_t>(i)]->getComponent<RectTransform>()->sizeDelta, {100, 90});
        }
        engine->destroyImmediate(&gridObj);
    }
}

TEST_F(WidgetTest, FlexibleGridFitsAsManyColumnsAsTheWidthHolds) {
    GameObject& gridObj = widget("Grid", nullptr, {0.5f, 0.5f}, {340, 600});
    auto& grid = gridObj.addComponent<qm::GridLayout>();
    grid.cellSize = {100, 100};
    grid.spacing = {20, 0};
    for (int i = 0; i < 7; ++i) widget("Cell", &gridObj, {0.5f, 0.5f}, {1, 1});
    canvas().layout();
    EXPECT_EQ(grid.columns(), 3);  // 3 × 100 + 2 × 20 = 340 fits exactly
    EXPECT_EQ(grid.rows(), 3);
}

// --- slider

TEST_F(WidgetTest, SliderClampsToItsRangeAndMovesItsFill) {
    GameObject& bar = widget("Bar", nullptr, {0.5f, 0.5f}, {1000, 100});
    GameObject& fill = engine->createObject("Fill", &bar);
    auto& fillRt = fill.addComponent<RectTransform>();
    fillRt.stretchToParent();
    auto& slider = bar.addComponent<qm::Slider>();
    slider.fillRect = qm::Handle<RectTransform>(&fillRt);
    std::vector<float> changes;
    slider.onValueChanged.addListener([&changes](float v) { changes.push_back(v); });

    slider.setValue(0.25f);
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    expectNear(fillRt.anchorMin, {0, 0});
    expectNear(fillRt.anchorMax, {0.25f, 1});
    canvas().layout();
    EXPECT_NEAR(fillRt.rect().w, 250, 1e-3f);

    slider.setValue(1.7f);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    slider.setValue(-3.0f);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    slider.setValue(0.0f);  // unchanged: no notification
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 0.0f}));

    slider.direction = qm::Slider::Direction::RightToLeft;
    slider.setValue(0.4f);
    expectNear(fillRt.anchorMin, {0.6f, 0});
    expectNear(fillRt.anchorMax, {1, 1});
    slider.direction = qm::Slider::Direction::BottomToTop;
    slider.setValue(0.5f);
    expectNear(fillRt.anchorMin, {0, 0});
    expectNear(fillRt.anchorMax, {1, 0.5f});
}

TEST_F(WidgetTest, InteractableSliderFollowsThePointerAndTheTimeBarDoesNot) {
    GameObject& bar = widget("Bar", nullptr, {0.5f, 0.5f}, {1000, 100});
    image(bar);
    auto& slider = bar.addComponent<qm::Slider>();
    driver->tapAt({960 + 250, 540});
    EXPECT_NEAR(slider.value(), 0.75f, 1e-3f);
    slider.interactable = false;
    driver->tapAt({960 - 500, 540});
    EXPECT_NEAR(slider.value(), 0.75f, 1e-3f);
}

// --- buttons

TEST_F(WidgetTest, ButtonShowsItsColourSetAndALockedButtonCanKeepItsAuthoredLook) {
    GameObject& o = widget("Button", nullptr, {0.5f, 0.5f}, {200, 100});
    auto& img = image(o);
    img.color = {0.5f, 1.0f, 1.0f, 1.0f};
    auto& b = o.addComponent<qm::Button>();
    b.colors.normalColor = {1, 1, 1, 1};
    b.colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    b.colors.colorMultiplier = 1.0f;
    b.colors.fadeDuration = 0.1f;
    driver->frame();
    EXPECT_EQ(img.displayedColor(), (Color{0.5f, 1, 1, 1}));

    b.setInteractable(false);
    EXPECT_EQ(b.currentState(), qm::Button::State::Disabled);
    driver->runFor(0.2f);  // the fade runs on real time
    const Color grey = img.displayedColor();
    EXPECT_NEAR(grey.r, 0.25f, 1e-3f);
    EXPECT_NEAR(grey.a, 0.5f, 1e-3f);

    // The locked level button: still not interactable, its disabled colour white, the rest of the set kept.
    qm::ColorBlock cb = b.colors;
    cb.disabledColor = Color::white();
    b.colors = cb;
    driver->frame();
    EXPECT_FALSE(b.interactable());
    EXPECT_EQ(img.displayedColor(), img.color);
    EXPECT_EQ(b.colors.normalColor, (Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(b.colors.fadeDuration, 0.1f);

    // A multiplier scales the tint (clamped when shown).
    b.colors.colorMultiplier = 0.5f;
    driver->frame();
    EXPECT_NEAR(img.displayedColor().g, 0.5f, 1e-3f);
}

TEST_F(WidgetTest, AClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    GameObject& ao = widget("A", nullptr, {0.5f, 0.5f}, {200, 100}, {-300, 0});
    GameObject& bo = widget("B", nullptr, {0.5f, 0.5f}, {200, 100}, {300, 0});
    image(ao);
    image(bo);
    // A label on the button does not stop the click reaching it.
    GameObject& caption = widget("Caption", &ao, {0.5f, 0.5f}, {180, 80});
    caption.addComponent<qm::UiText>().text = "Play";
    image(caption);  // an image child that does take the pointer: the press still reaches the button
    auto& a = ao.addComponent<qm::Button>();
    auto& b = bo.addComponent<qm::Button>();
    int clicksA = 0, clicksB = 0;
    a.onClick.addListener([&] { ++clicksA; });
    b.onClick.addListener([&] { ++clicksB; });
    const Vec2 onA{960 - 300, 540}, onB{960 + 300, 540}, nowhere{100, 100};

    driver->tapAt(onA);
    EXPECT_EQ(clicksA, 1);

    // Pressed on A, released on B: neither.
    driver->pointerDown(onA);
    driver->frame();
    driver->pointerUp(onB);
    driver->frame();
    // Pressed elsewhere, released on B: nothing.
    driver->pointerDown(nowhere);
    driver->frame();
    driver->pointerUp(onB);
    driver->frame();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    // Dragged off and back before the release still clicks; made not interactable while held does not.
    driver->pointerDown(onB);
    driver->frame();
    driver->pointerDrag(nowhere);
    driver->frame();
    driver->pointerDrag(onB);
    driver->frame();
    driver->pointerUp(onB);
    driver->frame();
    EXPECT_EQ(clicksB, 1);
    driver->pointerDown(onB);
    driver->frame();
    b.setInteractable(false);
    driver->pointerUp(onB);
    driver->frame();
    EXPECT_EQ(clicksB, 1);
    driver->tapAt(onB);
    EXPECT_EQ(clicksB, 1);
}

TEST_F(WidgetTest, AWatcherSeesThePointerAndCanTakeItAwayFromAPressedButton) {
    // A swipe area behind a button: it watches every pointer event and, once the pointer has moved far
    // enough, takes the pointer; the button then lets go without a click.
    struct Swipe : qm::Behaviour<Swipe> {
        std::vector<qm::PointerPhase> got;
        void onPointerDrag(const qm::PointerEvent& e) override { got.push_back(e.phase); }
        void onPointerUp(const qm::PointerEvent& e) override { got.push_back(e.phase); }
    };
    GameObject& area = widget("Area", nullptr, {0.5f, 0.5f}, {1000, 400});
    image(area);
    GameObject& bo = widget("Button", &area, {0.5f, 0.5f}, {200, 100});
    image(bo);
    auto& button = bo.addComponent<qm::Button>();
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    GameObject& swipeObj = engine->createObject("Swipe");
    auto& swipe = swipeObj.addComponent<Swipe>();

    struct Seen {
        qm::PointerPhase phase;
        GameObject* over;
        GameObject* target;
    };
    std::vector<Seen> seen;
    const int id = engine->addPointerWatcher([&](const qm::PointerEvent& e) {
        seen.push_back({e.phase, e.over, e.target});
        if (e.phase == qm::PointerPhase::Drag && e.position.x > 1100)
            engine->takePointer(e.pointerId, swipeObj);
    });

    // A short drag stays with the button and clicks; the watcher saw it all, with the button as holder.
    driver->drag({960, 540}, {1000, 540}, 2);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].phase, qm::PointerPhase::Down);
    EXPECT_EQ(seen[0].over, &bo);
    EXPECT_EQ(seen[0].target, &bo);
    EXPECT_EQ(seen[3].phase, qm::PointerPhase::Up);
    EXPECT_TRUE(swipe.got.empty());

    // A long one is taken: the button is released outside itself (no click, not left pressed), and the rest
    // of the drag and the release go to the new holder, even when released back over the button.
    seen.clear();
    driver->pointerDown({960, 540});
    driver->frame();
    driver->pointerDrag({1200, 540});
    driver->frame();
    EXPECT_EQ(button.currentState(), qm::Button::State::Selected) << "let go, no longer pressed";
    driver->pointerDrag({980, 540});
    driver->frame();
    driver->pointerUp({960, 540});
    driver->frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(swipe.got, (std::vector<qm::PointerPhase>{qm::PointerPhase::Drag, qm::PointerPhase::Drag,
                                                        qm::PointerPhase::Up}));
    EXPECT_EQ(seen.back().target, &swipeObj);

    // Removed, the watcher sees nothing more; the button works as before.
    engine->removePointerWatcher(id);
    seen.clear();
    driver->tapAt({960, 540});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, PersistentListenersFollowCopiesAndRuntimeOnesStayBehind) {
    struct Counter : qm::Behaviour<Counter> {
        int hits = 0;
        std::string last;
        void Hit() { ++hits; }
        void Named(std::string s) { last = std::move(s); }
    };
    GameObject& t = engine->createTemplate("ButtonTemplate");
    t.addComponent<RectTransform>();
    auto& counter = t.addComponent<Counter>();
    auto& b = t.addComponent<qm::Button>();
    b.onClick.addPersistentListener(counter, &Counter::Hit);
    b.onClick.addPersistentListener(counter, &Counter::Named, std::string("MainScene"));
    int runtime = 0;
    b.onClick.addListener([&runtime] { ++runtime; });

    GameObject* copy = engine->instantiate(&t, root);
    ASSERT_NE(copy, nullptr);
    copy->getComponent<qm::Button>()->onClick.invoke();
    EXPECT_EQ(copy->getComponent<Counter>()->hits, 1);
    EXPECT_EQ(copy->getComponent<Counter>()->last, "MainScene");
    EXPECT_EQ(counter.hits, 0);
    EXPECT_EQ(runtime, 0);
}

// --- which widget takes the pointer

TEST_F(WidgetTest, TopmostRaycastTargetTakesThePointerBeforeTheWorld) {
    // A world sprite that takes taps, under everything.
    struct Tappable : qm::Behaviour<Tappable> {
        int taps = 0;
        void onPointerDown(const qm::PointerEvent&) override { ++taps; }
    };
    GameObject& cam = engine->createObject("Camera");
    cam.addComponent<qm::Camera>();
    GameObject& tileObj = engine->createObject("Tile");
    auto& sr = tileObj.addComponent<qm::SpriteRenderer>();
    auto sprite = std::make_shared<qm::Sprite>();
    sprite->widthPx = sprite->heightPx = 100;
    sprite->pixelsPerUnit = 100;
    sr.sprite = sprite;
    auto& tile = tileObj.addComponent<Tappable>();

    GameObject& back = widget("Back", nullptr, {0.5f, 0.5f}, {600, 600});
    image(back);
    GameObject& front = widget("Front", nullptr, {0.5f, 0.5f}, {200, 200});
    image(front);
    GameObject& decoration = widget("Decoration", nullptr, {0.5f, 0.5f}, {400, 400});
    image(decoration, false);  // drawn on top but not a target
    EXPECT_EQ(engine->hitTest({960, 540}), &front);
    EXPECT_EQ(engine->hitTest({960 + 250, 540}), &back);

    // A later sibling's child is drawn over an earlier sibling.
    GameObject& child = widget("Child", &back, {0.5f, 0.5f}, {100, 100});
    image(child);
    EXPECT_EQ(engine->hitTest({960, 540}), &front);
    front.setActive(false);
    EXPECT_EQ(engine->hitTest({960, 540}), &child);

    // A canvas group that lets the pointer through, then a point no widget covers: the world answers.
    back.addComponent<qm::CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(engine->hitTest({960, 540}), &tileObj);
    driver->tapAt({960, 540});
    EXPECT_EQ(tile.taps, 1);
    EXPECT_EQ(engine->hitTest({100, 100}), nullptr);
}

TEST_F(WidgetTest, DigitsOnlyFieldKeepsOtherTextOut) {
    GameObject& o = widget("Field", nullptr, {0.5f, 0.5f}, {300, 80});
    image(o);
    auto& text = o.addComponent<qm::UiText>();
    auto& field = o.addComponent<qm::InputField>();
    field.textComponent = qm::Handle<qm::UiText>(&text);
    field.digitsOnly = true;
    field.characterLimit = 4;
    field.setText("1a2-b3");
    EXPECT_EQ(field.text(), "123");
    driver->tapAt({960, 540});
    ASSERT_TRUE(field.isFocused());
    qm::InputField::typeText("4x56");
    EXPECT_EQ(field.text(), "1234");
    qm::InputField::backspace();
    EXPECT_EQ(text.text, "123");
    std::string ended;
    field.onEndEdit.addListener([&ended](const std::string& s) { ended = s; });
    qm::InputField::submit();
    EXPECT_EQ(ended, "123");
    EXPECT_FALSE(field.isFocused());
}

}  // namespace

// --- layout shared by the hit tests of a frame, and components found by type

TEST_F(WidgetTest, HitTestsOfAFrameShareOneLayoutAndTheNextFrameSeesWhatMoved) {
    GameObject& button = widget("Button", nullptr, {0.5f, 0.5f}, {200, 200});
    image(button);
    EXPECT_EQ(engine->hitTest({960, 540}), &button);
    // Moved by game code after this frame's layout: the rest of the frame's hit tests see the old place...
    button.getComponent<RectTransform>()->anchoredPosition = {500, 0};
    EXPECT_EQ(engine->hitTest({960 + 500, 540}), nullptr);
    // ...and the next frame the new one; adding or switching objects counts at once.
    driver->frames(1, 0.02f);
    EXPECT_EQ(engine->hitTest({960 + 500, 540}), &button);
    EXPECT_EQ(engine->hitTest({960, 540}), nullptr);
    GameObject& cover = widget("Cover", nullptr, {0.5f, 0.5f}, {100, 100}, {500, 0});
    image(cover);
    EXPECT_EQ(engine->hitTest({960 + 500, 540}), &cover);
    cover.setActive(false);
    EXPECT_EQ(engine->hitTest({960 + 500, 540}), &button);
}

TEST_F(WidgetTest, ALayoutSeesEveryChangeToItsTreeMadeSinceTheLast) {
    // A canvas lists its tree for its layouts; each change below must make it look again.
    GameObject& panel = widget("Panel", nullptr, {0.5f, 0.5f}, {400, 400});
    GameObject& plain = engine->createObject("Plain", &panel);
    GameObject& mover = widget("Mover", nullptr, {0, 0}, {10, 10});
    GameObject& cell = widget("Cell", &panel, {0.5f, 0.5f}, {10, 10});
    auto& grid = panel.addComponent<qm::GridLayout>();
    grid.cellSize = {50, 50};
    canvas().layout();
    expectNear(mover.transform().position(), {0, 0});
    expectNear(cell.getComponent<RectTransform>()->sizeDelta, {50, 50});  // placed by the grid

    GameObject& late = widget("Late", &panel, {0, 0}, {10, 10});  // a child added
    late.addComponent<qm::LayoutElement>().ignoreLayout = true;
    auto& plainRect = plain.addComponent<RectTransform>();  // a rectangle added to a listed object
    plainRect.anchorMin = plainRect.anchorMax = {1, 1};
    plainRect.sizeDelta = {10, 10};
    plain.addComponent<qm::LayoutElement>().ignoreLayout = true;
    mover.setParent(&panel);  // moved under another widget
    mover.addComponent<qm::LayoutElement>().ignoreLayout = true;
    engine->destroy(&grid);  // a grid removed: the cell keeps what it is given from now on
    cell.getComponent<RectTransform>()->sizeDelta = {20, 20};
    canvas().layout();
    expectNear(late.transform().position(), {760, 340});
    expectNear(plain.transform().position(), {1160, 740});
    expectNear(mover.transform().position(), {760, 340});
    expectNear(cell.getComponent<RectTransform>()->sizeDelta, {20, 20});

    // A copy of the canvas lays out its own widgets, not the original's.
    GameObject* copy = engine->instantiate(root);
    ASSERT_NE(copy, nullptr);
    copy->find("Panel")->getComponent<RectTransform>()->anchoredPosition = {100, 0};
    copy->getComponent<qm::UiCanvas>()->layout();
    canvas().layout();
    expectNear(copy->find("Panel/Late")->transform().position(), {860, 340});
    expectNear(late.transform().position(), {760, 340});
}

struct Base : qm::Behaviour<Base> {};
struct Middle : qm::Behaviour<Middle, Base> {};
struct Leaf : qm::Behaviour<Leaf, Middle> {};

TEST_F(WidgetTest, ComponentsAreFoundByTheirOwnClassOrAnyClassTheyDeriveFrom) {
    GameObject& o = widget("Mixed", nullptr, {0.5f, 0.5f}, {10, 10});
    auto& group = o.addComponent<qm::CanvasGroup>();
    auto& text = o.addComponent<qm::UiText>();
    auto& sprite = o.addComponent<qm::SpriteRenderer>();
    auto& leaf = o.addComponent<Leaf>();
    struct Case {
        const char* what;
        const qm::Component* found;
        const qm::Component* expected;
    };
    const Case cases[] = {
        {"own class", o.getComponent<qm::UiText>(), &text},
        {"class between", o.getComponent<qm::UiGraphic>(), &text},
        {"first of a base", o.getComponent<qm::Drawable>(), &text},
        {"only one of its kind", o.getComponent<qm::SpriteRenderer>(), &sprite},
        {"a sibling class", o.getComponent<qm::UiImage>(), nullptr},
        {"no base in common", o.getComponent<qm::CanvasLayer>(), nullptr},
        {"game classes, two levels up", o.getComponent<Base>(), &leaf},
        {"game classes, one level up", o.getComponent<Middle>(), &leaf},
        {"the root", o.getComponent<qm::Component>(), o.getComponent<RectTransform>()},
        {"plain class", o.getComponent<qm::CanvasGroup>(), &group},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
    std::vector<qm::Drawable*> drawables;
    o.getComponents(drawables);
    EXPECT_EQ(drawables, (std::vector<qm::Drawable*>{&text, &sprite}));
    // A copy is of the class it was copied from.
    EXPECT_TRUE(leaf.clone()->componentType().is(Middle::kComponentType));
}
