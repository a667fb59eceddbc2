/*
 * Drives a horizontal strip of worlds from three inputs: the opening slide in start, the next and
 * previous buttons, and a swipe. Each of them ends in runSlide, which starts one of the moveTo
 * routines or moveBack; these set startPosition and targetPos and then wait for slide to move the
 * strip. A swipe starts in watchPointer, which takes the pointer once the move is clearly
 * sideways; from then on onPointerDrag and onPointerUp feed dragTo and release. The shared state
 * is posicionActual, changed only when a slide has ended, and run_, which holds the drag, the
 * slide's id and the watcher.
 */
#include "menus/ctrl_selector_mundo.h"

#include <cmath>

#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr float kSlideSpeed = 3800.0f;  // strip units per second of fixed step, taken once per frame
constexpr float kSwipeFraction = 0.2f;  // of a world's width: a drag this long moves a world
constexpr float kGivePastTheEnds =
    1.0f / 3.0f;                         // of the pointer's travel, before the first or after the last
constexpr double kFlickWindowSec = 0.1;  // the pointer speed at release is measured over this much time

bool isUnder(const qm::GameObject* object, const qm::GameObject* ancestor) {
    for (const qm::GameObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

float CtrlSelectorMundo::positionOfWorld(int world) const {
    switch (world) {
        case 1:
            return posicionMundo1;
        case 2:
            return posicionMundo2;
        case 3:
            return posicionMundo3;
        case 4:
            return posicionMundo4;
        default:
            // Out-of-range worlds are clamped: 0 gives world 1's place and 6 gives world 5's.
            return world < 1 ? posicionMundo1 : posicionMundo5;
    }
}

void CtrlSelectorMundo::awake() {
    if (qm::GameObject* strip = gridWorlds.get()) gridWorldsRect = strip->getComponent<qm::RectTransform>();
}

void CtrlSelectorMundo::onEnable() {
    if (run_.watcher != 0) return;
    // The callback holds a handle, not a bare this, so that a call after the component is gone
    // finds nothing and does nothing.
    qm::Handle<CtrlSelectorMundo> self(this);
    run_.watcher = engine().addPointerWatcher([self](const qm::PointerEvent& e) {
        if (CtrlSelectorMundo* selector = self.get()) selector->watchPointer(e);
    });
}

void CtrlSelectorMundo::onDisable() {
    if (run_.watcher != 0) engine().removePointerWatcher(run_.watcher);
    run_.watcher = 0;
    // A drag cut off here would otherwise stay set, and watchPointer would refuse every later
    // press.
    run_.drag = Drag{};
}

void CtrlSelectorMundo::start() {
    showButton(buttonNext, true);
    // Counted before the catalogue is read, because with every level completed the map opens on
    // the last world, which is this number.
    numberOfWorlds = gridWorlds ? static_cast<int>(gridWorlds->childCount()) : 0;
    if (LevelController* catalogue = LevelController::levelController.get()) {
        const Level* first = firstUncompletedLevel(catalogue->levels);
        mundoActual = first ? first->numWorld : numberOfWorlds;
    } else {
        qm::debuglog::write("world selector: no level catalogue; the map opens on world 1");
        mundoActual = 1;
    }
    runSlide(moveToActual());
}

bool CtrlSelectorMundo::isSliding() const {
    return run_.slide != 0 && engine().scheduler().isRunning(run_.slide);
}

void CtrlSelectorMundo::runSlide(qm::Routine routine) {
    // Only the newest id is kept, and isSliding knows no other, so a slide must not be started
    // while one is running.
    run_.slide = startRoutine(std::move(routine));
}

void CtrlSelectorMundo::nextWorld() {
    // posicionActual still names the old world until a slide ends, so a second call during a slide
    // would aim at the same world and then count it twice.
    if (isSliding() || run_.drag.dragging || posicionActual >= numberOfWorlds) return;
    showButton(buttonNext, false);
    showButton(buttonPrev, false);
    runSlide(moveToNext());
}

void CtrlSelectorMundo::prevWorld() {
    if (isSliding() || run_.drag.dragging || posicionActual <= 1) return;
    showButton(buttonNext, false);
    showButton(buttonPrev, false);
    runSlide(moveToPrev());
}

// --- the slides

qm::Routine CtrlSelectorMundo::slide(bool leftward) {
    float x = startPosition.x;
    // With a fixed step of 0.02 s this is 76 units a frame, so the 1919 units from world 1 (31) to
    // world 2 (-1888) take 26 frames.
    const float step = kSlideSpeed * engine().time().fixedDeltaTime;
    // A start already at or past the target skips the loop, and the strip is put on the target at
    // once.
    while (leftward ? x > targetPos.x : x < targetPos.x) {
        setStripPosition({x, stripPosition().y});
        co_await qm::nextFrame();
        x += leftward ? -step : step;
    }
    // The last step seldom lands on the target: from 31, 25 steps of 76 reach -1869 and the next
    // would give -1945, so the exact place is written here.
    setStripPosition(targetPos);
}

qm::Routine CtrlSelectorMundo::moveToActual() {
    numberOfWorlds = gridWorlds ? static_cast<int>(gridWorlds->childCount()) : 0;
    indicadores.clear();
    if (qm::GameObject* grid = gridIndicadores.get()) {
        std::vector<qm::UiImage*> images;
        grid->getComponentsInChildren(images);
        for (qm::UiImage* image : images) indicadores.emplace_back(image);
    }
    if (mundoActual == 1) showButton(buttonPrev, false);
    colourAllWhite();
    startPosition = stripPosition();
    if (mundoActual >= 1 && mundoActual <= 5) targetPos = {positionOfWorld(mundoActual), startPosition.y};
    qm::Routine s = slide(true);
    co_await std::move(s);
    posicionActual = mundoActual;
    colourSelected(posicionActual - 1);
    if (posicionActual == numberOfWorlds) showButton(buttonNext, false);
    if (posicionActual != 1) showButton(buttonPrev, true);
}

qm::Routine CtrlSelectorMundo::moveToNext() {
    colourAllWhite();
    startPosition = stripPosition();
    if (posicionActual >= 1 && posicionActual <= 4)
        targetPos = {positionOfWorld(posicionActual + 1), startPosition.y};
    qm::Routine s = slide(true);
    co_await std::move(s);
    // posicionActual is still the old world here, and indicators count from 0: leaving world 2,
    // index 2 is world 3's indicator.
    colourSelected(posicionActual);
    ++posicionActual;
    showButton(buttonNext, posicionActual != numberOfWorlds);
    if (posicionActual > 1) showButton(buttonPrev, true);
}

qm::Routine CtrlSelectorMundo::moveToPrev() {
    colourAllWhite();
    startPosition = stripPosition();
    if (posicionActual >= 2 && posicionActual <= 5)
        targetPos = {positionOfWorld(posicionActual - 1), startPosition.y};
    qm::Routine s = slide(false);
    co_await std::move(s);
    // Lowered before colouring, unlike in moveToNext, so the index is the new world less one: from
    // world 3 to 2, index 1.
    --posicionActual;
    colourSelected(posicionActual - 1);
    showButton(buttonPrev, posicionActual != 1);
    if (posicionActual < numberOfWorlds) showButton(buttonNext, true);
}

// Back to the world in view after a swipe too short to move; indicators and buttons stay as they are.
qm::Routine CtrlSelectorMundo::moveBack() {
    startPosition = stripPosition();
    targetPos = {positionOfWorld(posicionActual), startPosition.y};
    // The strip may have been pulled either way: released at -2000 with world 2 in view (-1888),
    // it has to go right, so leftward is false.
    qm::Routine s = slide(startPosition.x > targetPos.x);
    co_await std::move(s);
}

// --- the strip, the indicators and the buttons

qm::Vec2 CtrlSelectorMundo::stripPosition() const {
    qm::GameObject* strip = gridWorlds.get();
    if (!strip) return {};
    // A widget's Transform holds its laid-out place only after a layout pass: bring it up to date first.
    if (qm::RectTransform* rect = gridWorldsRect.get()) rect->syncTransform();
    return strip->transform().localPosition;
}

void CtrlSelectorMundo::setStripPosition(qm::Vec2 local) {
    if (qm::GameObject* strip = gridWorlds.get()) strip->transform().localPosition = local;
}

void CtrlSelectorMundo::colourAllWhite() {
    for (auto& indicator : indicadores)
        if (qm::UiImage* image = indicator.get()) image->color = qm::Color::white();
}

void CtrlSelectorMundo::colourSelected(int index) {
    if (index < 0 || index >= static_cast<int>(indicadores.size())) return;
    if (qm::UiImage* image = indicadores[static_cast<size_t>(index)].get()) image->color = selected;
}

void CtrlSelectorMundo::showButton(const qm::Handle<qm::GameObject>& button, bool shown) {
    if (qm::GameObject* b = button.get()) b->setActive(shown);
}

// --- swipes

qm::Vec2 CtrlSelectorMundo::inStripParent(qm::Vec2 canvasPoint) const {
    const qm::GameObject* strip = gridWorlds.get();
    const qm::GameObject* parent = strip ? strip->parent() : nullptr;
    return parent ? parent->transform().inverseTransformPoint(canvasPoint) : canvasPoint;
}

void CtrlSelectorMundo::watchPointer(const qm::PointerEvent& e) {
    Drag& d = run_.drag;
    switch (e.phase) {
        case qm::PointerPhase::Down: {
            // A press during a slide or while another press is followed is ignored, so a second
            // finger cannot take over the swipe.
            if (d.tracking || d.dragging || isSliding()) return;
            const qm::GameObject* strip = gridWorlds.get();
            if (!strip || !isUnder(e.over, strip)) return;
            d = Drag{};
            d.tracking = true;
            d.pointerId = e.pointerId;
            d.pressCanvas = e.position;
            d.pressParent = inStripParent(e.position);
            d.stripXAtPress = stripPosition().x;
            d.samples.push_back({engine().time().unscaledTime, e.position.x});
            return;
        }
        case qm::PointerPhase::Drag: {
            if (!d.tracking || d.dragging || e.pointerId != d.pointerId) return;
            if (isSliding()) {
                d.tracking = false;
                return;
            }
            const qm::Vec2 moved = e.position - d.pressCanvas;
            // At least 20 units sideways and no less sideways than up or down: a move of (25, 10)
            // starts the drag, (25, 30) gives the press up, and (10, 5) keeps waiting.
            if (std::fabs(moved.x) >= kDragStartDistance && std::fabs(moved.x) >= std::fabs(moved.y)) {
                d.dragging = true;
                // The rest of the drag and the release come to this object's hooks; a level button the
                // press began on lets go without a click.
                engine().takePointer(e.pointerId, gameObject());
            } else if (std::fabs(moved.y) >= kDragStartDistance) {
                d.tracking = false;  // an upward or downward move is no swipe
            }
            return;
        }
        case qm::PointerPhase::Up:
            if (!d.dragging && e.pointerId == d.pointerId) d.tracking = false;
            return;
    }
}

void CtrlSelectorMundo::onPointerDrag(const qm::PointerEvent& e) {
    if (run_.drag.dragging && e.pointerId == run_.drag.pointerId) dragTo(e);
}

void CtrlSelectorMundo::onPointerUp(const qm::PointerEvent& e) {
    if (run_.drag.dragging && e.pointerId == run_.drag.pointerId) release(e);
}

void CtrlSelectorMundo::dragTo(const qm::PointerEvent& e) {
    Drag& d = run_.drag;
    const double now = engine().time().unscaledTime;
    // With samples at 0.00, 0.05 and 0.12 s and this one at 0.16, the first is dropped, because
    // 0.05 is already 0.11 s old; the speed is then measured from 0.05.
    d.samples.push_back({now, e.position.x});
    // Keep the samples of the last window, and the one just before it to measure from.
    while (d.samples.size() > 2 && now - d.samples[1].timeSec >= kFlickWindowSec)
        d.samples.erase(d.samples.begin());

    // Measured from the press and not from the last event, so nothing adds up and the strip stays
    // under the finger even after it was held at a limit.
    float x = d.stripXAtPress + (inStripParent(e.position).x - d.pressParent.x);
    const float here = positionOfWorld(posicionActual);
    const bool hasNext = posicionActual < numberOfWorlds && posicionActual < 5;
    const bool hasPrev = posicionActual > 1;
    // At most one world either way; past the first or the last world the strip gives a little.
    const float leftmost = hasNext ? positionOfWorld(posicionActual + 1) : here;
    const float rightmost = hasPrev ? positionOfWorld(posicionActual - 1) : here;
    if (x < leftmost) x = hasNext ? leftmost : leftmost - (leftmost - x) * kGivePastTheEnds;
    // Pulled to 331 in world 1, whose place is 31, the strip stops at 31 + 300 / 3 = 131.
    if (x > rightmost) x = hasPrev ? rightmost : rightmost + (x - rightmost) * kGivePastTheEnds;
    setStripPosition({x, stripPosition().y});
}

float CtrlSelectorMundo::pointerSpeed() const {
    const auto& samples = run_.drag.samples;
    if (samples.size() < 2) return 0.0f;
    const double dt = samples.back().timeSec - samples.front().timeSec;
    return dt > 0.0 ? static_cast<float>((samples.back().x - samples.front().x) / dt) : 0.0f;
}

void CtrlSelectorMundo::release(const qm::PointerEvent& e) {
    // The release point is a sample too, so a pause before letting go lengthens the time measured
    // and lowers the speed.
    dragTo(e);
    const float speed = pointerSpeed();
    // Cleared after the speed is read from its samples, and before nextWorld or prevWorld, which
    // do nothing while a drag is on.
    run_.drag = Drag{};

    const float here = positionOfWorld(posicionActual);
    const float moved = stripPosition().x - here;
    const bool hasNext = posicionActual < numberOfWorlds && posicionActual < 5;
    const bool hasPrev = posicionActual > 1;
    // The strip moves left to bring the next world in, right for the previous one.
    if (moved < 0.0f && hasNext) {
        // From world 1 to 2 the width is 31 + 1888 = 1919, so a drag of about 384 units is enough;
        // a shorter one needs the flick, in the same direction.
        const float width = here - positionOfWorld(posicionActual + 1);
        if (-moved >= width * kSwipeFraction || speed <= -kFlickSpeed) {
            nextWorld();
            return;
        }
    } else if (moved > 0.0f && hasPrev) {
        const float width = positionOfWorld(posicionActual - 1) - here;
        if (moved >= width * kSwipeFraction || speed >= kFlickSpeed) {
            prevWorld();
            return;
        }
    }
    runSlide(moveBack());
}
