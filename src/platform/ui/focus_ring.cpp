/*
 * Moves a highlight among the things a tap could reach and turns key commands into queued pointer
 * events. targets() builds the candidate list afresh on each call; keepFocus() then matches focus_
 * and lastRect_ to that list, and has to run before moveBy() or a tap on the focused thing, which
 * rely on both being current. navigate() does this for a command and update() repeats it while the
 * ring shows, so the ring follows things that move. A tap is split in two: tap() queues the press
 * and update() queues the release later, with pressed_ marking the time between.
 */
#include "platform/ui/focus_ring.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/viewport.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace qm {
namespace {

constexpr float kCanvasW = 1920.0f;
constexpr float kCanvasH = 1080.0f;

bool onScreen(Vec2 p) {
    return p.x >= 0.0f && p.x <= kCanvasW && p.y >= 0.0f && p.y <= kCanvasH;
}

// Gives the upright box round the widget's four corners, so a rotated widget gets its full extent.
// The layout is brought up to date first, or the corners could be those of an earlier layout.
// Without a RectTransform it returns false and leaves `out` untouched.
bool rectOf(GameObject& object, Rect& out) {
    auto* rt = object.getComponent<RectTransform>();
    if (!rt) return false;
    if (UiCanvas* canvas = UiCanvas::of(object)) canvas->layoutIfChanged();
    Vec2 c[4];
    rt->worldCorners(c);
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
                x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The row of each target of a list in reading order (rows are runs of the list).
std::vector<int> rowsOf(const std::vector<FocusTarget>& list) {
    std::vector<int> rows(list.size(), 0);
    int row = 0;
    size_t first = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        const Rect& a = list[first].rect;
        const Rect& b = list[i].rect;
        // Each target is compared with the first of its row, not with its neighbour, so small
        // steps cannot chain into one long row. With heights of 100 and middles at 900, 870 and
        // 840, the second joins row 0 (30 < 50), but the third starts row 1 (60 >= 50) though it
        // is only 30 below the second.
        if (a.center().y - b.center().y >= 0.5f * std::min(a.h, b.h)) {
            ++row;
            first = i;
        }
        rows[i] = row;
    }
    return rows;
}

// Sorts into reading order: by height (top first), then each row from the left.
void readingOrder(std::vector<FocusTarget>& list) {
    std::stable_sort(list.begin(), list.end(), [](const FocusTarget& a, const FocusTarget& b) {
        return a.rect.center().y > b.rect.center().y;
    });
    const std::vector<int> rows = rowsOf(list);
    size_t start = 0;
    // Runs one step past the end so that the last row is sorted too; the size check comes first,
    // since rows[i] does not exist there.
    for (size_t i = 1; i <= list.size(); ++i) {
        if (i < list.size() && rows[i] == rows[start]) continue;
        std::stable_sort(
            list.begin() + static_cast<long>(start), list.begin() + static_cast<long>(i),
            [](const FocusTarget& a, const FocusTarget& b) { return a.rect.center().x < b.rect.center().x; });
        start = i;
    }
}

// A tap at the target's middle would reach it (or a part of it): nothing is drawn over it that takes taps,
// such as the fade panels of a scene being left.
bool reachable(Engine& engine, const FocusTarget& t) {
    // Walks up from what was hit, because a tap on a button's middle often lands on a child such
    // as its label.
    for (GameObject* hit = engine.hitTest(t.rect.center()); hit; hit = hit->parent())
        if (hit == t.object.get()) return true;
    return false;
}

int indexOf(const std::vector<FocusTarget>& list, const GameObject* object) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].object.get() == object) return static_cast<int>(i);
    return -1;
}

}  // namespace

FocusRing& FocusRing::install(Engine& engine) {
    if (FocusRing* existing = of(engine)) return *existing;
    GameObject& object = engine.createObject("FocusRing");
    engine.dontDestroyOnLoad(object);
    return object.addComponent<FocusRing>();
}

FocusRing* FocusRing::of(Engine& engine) {
    // Null when the engine has no navigator or one of another type, so install() makes a ring in
    // both cases.
    return dynamic_cast<FocusRing*>(engine.focusNavigator());
}

void FocusRing::onEnable() {
    enlistLayer();
    engine().setFocusNavigator(this);
    // On a new screen the ring starts at its first thing, not near where it was on the last one.
    sceneListener_ = engine().addSceneLoadedListener([this](Scene&) { hadFocus_ = false; });
}

void FocusRing::onDisable() {
    // The listener captures `this`, so it must not outlive the time the ring is enabled.
    engine().removeSceneLoadedListener(sceneListener_);
    leaveLayers();
    // Cleared only while it is still this ring, so a navigator that has since taken the place
    // stays.
    if (engine().focusNavigator() == this) engine().setFocusNavigator(nullptr);
}

void FocusRing::onDestroy() {
    if (engine().focusNavigator() == this) engine().setFocusNavigator(nullptr);
}

std::vector<FocusTarget> FocusRing::targets() {
    std::vector<FocusTarget> list;
    const BackHandler* top = engine().backStack().top();
    if (top) {
        for (Button* b : top->focusButtons()) {
            FocusTarget t{Handle<GameObject>(&b->gameObject()), {}};
            if (rectOf(b->gameObject(), t.rect) && onScreen(t.rect.center()) && reachable(engine(), t))
                list.push_back(t);
        }
    }
    // With no handler at all the world still counts; a panel or overlay on top shuts it out.
    if (!top || top->layer == BackLayer::Scene)
        if (FocusWorldSource* source = engine().findObjectOfType<FocusWorldSource>()) {
            std::vector<FocusTarget> world;
            source->collectTargets(world);
            for (const FocusTarget& t : world)
                if (t.object.get() && onScreen(t.rect.center()) && reachable(engine(), t)) list.push_back(t);
        }
    readingOrder(list);
    return list;
}

void FocusRing::keepFocus(const std::vector<FocusTarget>& list) {
    const int at = indexOf(list, focus_.get());
    // Still listed: only the rectangle is refreshed, as the thing may have moved.
    if (at >= 0) {
        lastRect_ = list[static_cast<size_t>(at)].rect;
        hadFocus_ = true;
        return;
    }
    focus_.reset();
    // hadFocus_ and lastRect_ survive an empty list, so when targets come back the ring picks the
    // one nearest its old place.
    if (list.empty()) return;
    size_t best = 0;
    if (hadFocus_) {
        // What it was on went away: the nearest thing left.
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t i = 0; i < list.size(); ++i) {
            const Vec2 d = list[i].rect.center() - lastRect_.center();
            const float distance = d.x * d.x + d.y * d.y;
            // Squared distances order the same as real ones, and the strict comparison gives a tie
            // to the earlier one in reading order.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
    }
    focus_ = list[best].object;
    lastRect_ = list[best].rect;
    hadFocus_ = true;
}

void FocusRing::moveBy(NavCommand command, const std::vector<FocusTarget>& list) {
    const int n = static_cast<int>(list.size());
    const int at = indexOf(list, focus_.get());
    if (n == 0 || at < 0) return;
    int next = at;
    // Adding n keeps the remainder from going negative: with n = 5, Left from 0 gives (0 + 5 - 1)
    // % 5 = 4.
    if (command == NavCommand::Left) next = (at + n - 1) % n;
    if (command == NavCommand::Right) next = (at + 1) % n;
    if (command == NavCommand::Up || command == NavCommand::Down) {
        const std::vector<int> rows = rowsOf(list);
        const int want = rows[static_cast<size_t>(at)] + (command == NavCommand::Up ? -1 : 1);
        float bestDx = std::numeric_limits<float>::max();
        next = -1;
        for (int i = 0; i < n; ++i) {
            if (rows[static_cast<size_t>(i)] != want) continue;
            const float dx = std::fabs(list[static_cast<size_t>(i)].rect.center().x - lastRect_.center().x);
            if (dx < bestDx) {
                bestDx = dx;
                next = i;
            }
        }
        // Row numbers have no gaps, so this happens only above the first row (want = -1) or below
        // the last.
        if (next < 0) next = command == NavCommand::Up ? (at + n - 1) % n : (at + 1) % n;
    }
    focus_ = list[static_cast<size_t>(next)].object;
    lastRect_ = list[static_cast<size_t>(next)].rect;
}

void FocusRing::tap(GameObject& target, Vec2 point) {
    // Held from the queued press until update() queues its release; a tap asked for in between is
    // dropped, so presses and releases stay paired.
    if (pressed_.isSet()) return;  // one tap at a time
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.pointer.phase = PointerPhase::Down;
    e.pointer.position = point;
    e.directTarget = Handle<GameObject>(&target);
    e.fromFocus = true;
    engine().queueInput(e);
    pressed_ = Handle<GameObject>(&target);
    pressPoint_ = point;
    pressFrame_ = engine().time().frameCount;
}

void FocusRing::navigate(NavCommand command, int slot) {
    // A slot key taps without touching the ring: it neither shows nor moves it, and does nothing
    // while a panel or overlay is on top.
    if (command == NavCommand::PowerUp) {
        FocusWorldSource* source = engine().findObjectOfType<FocusWorldSource>();
        const BackHandler* top = engine().backStack().top();
        if (!source || (top && top->layer != BackLayer::Scene)) return;
        std::vector<Button*> bar;
        source->powerUpButtons(bar);
        if (slot < 0 || slot >= static_cast<int>(bar.size()) || !bar[static_cast<size_t>(slot)]) return;
        Button& b = *bar[static_cast<size_t>(slot)];
        Rect r;
        if (b.gameObject().activeInHierarchy() && b.isInteractable() && rectOf(b.gameObject(), r))
            tap(b.gameObject(), r.center());
        return;
    }
    const std::vector<FocusTarget> list = targets();
    const bool wasShown = shown_;
    shown_ = true;
    keepFocus(list);
    // This holds for every command that gets here, Activate included, so a hidden ring never taps
    // something the player cannot see marked. With an empty list shown_ stays true, and update()
    // takes up a target once there is one.
    if (!wasShown || !focus_.get()) return;  // the first move shows where the ring is
    switch (command) {
        case NavCommand::Activate:
            tap(*focus_.get(), lastRect_.center());
            break;
        case NavCommand::NextPowerUp:
        case NavCommand::PreviousPowerUp: {
            std::vector<Button*> bar;
            if (FocusWorldSource* source = engine().findObjectOfType<FocusWorldSource>())
                source->powerUpButtons(bar);
            std::vector<int> onBar;  // the bar's buttons the ring can go to, by their place in `list`
            for (Button* b : bar)
                if (const int i = b ? indexOf(list, &b->gameObject()) : -1; i >= 0) onBar.push_back(i);
            // Also guards the remainder by n below against zero.
            if (onBar.empty()) break;
            const int at = indexOf(list, focus_.get());
            auto it = std::find(onBar.begin(), onBar.end(), at);
            const int n = static_cast<int>(onBar.size());
            // From off the bar, Next enters at its first button and Previous at its last. On a bar
            // of three, Previous from 0 gives 0 + 2 = 2, and Next from 2 gives 3, which wraps to
            // 0.
            int k = it == onBar.end() ? (command == NavCommand::NextPowerUp ? 0 : n - 1)
                                      : static_cast<int>(it - onBar.begin()) +
                                            (command == NavCommand::NextPowerUp ? 1 : n - 1);
            k %= n;
            focus_ = list[static_cast<size_t>(onBar[static_cast<size_t>(k)])].object;
            lastRect_ = list[static_cast<size_t>(onBar[static_cast<size_t>(k)])].rect;
            break;
        }
        default:
            moveBy(command, list);
            break;
    }
}

void FocusRing::pointerUsed() {
    ++pointerUses_;
    // focus_ and lastRect_ are kept, so the next command can bring the ring back there.
    shown_ = false;
}

void FocusRing::update() {
    // A press queued in frame 10 is released in frame 11 at the earliest, whichever of navigate()
    // and update() runs first within a frame. The release uses the saved pressPoint_, since the
    // ring may have moved on.
    if (pressed_.isSet() && engine().time().frameCount > pressFrame_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Pointer;
        e.pointer.phase = PointerPhase::Up;
        e.pointer.position = pressPoint_;
        e.directTarget = pressed_;  // null when the press removed it: the release then lands where it is
        e.fromFocus = true;
        engine().queueInput(e);
        pressed_.reset();
    }
    if (shown_) keepFocus(targets());
}

void FocusRing::drawLayer(Renderer& renderer) {
    if (!shown_ || !focus_.get()) return;
    const Letterbox& box = renderer.viewport();
    const auto ring = [&](float grow, float thickness, Uint8 r, Uint8 g, Uint8 b) {
        const Rect& c = lastRect_;
        // Canvas y points up, so the top edge is c.y + c.h; in output coordinates the top has the
        // smaller y.
        const Vec2 topLeft = box.canvasToOutput({c.x - grow, c.y + c.h + grow});
        const Vec2 bottomRight = box.canvasToOutput({c.x + c.w + grow, c.y - grow});
        // At least one output pixel, so the ring does not vanish in a small window: 8 units at
        // scale 0.1 would be 0.8.
        const float t = std::max(1.0f, thickness * box.scale);
        const float w = bottomRight.x - topLeft.x, h = bottomRight.y - topLeft.y;
        SDL_SetRenderDrawBlendMode(renderer.sdl(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer.sdl(), r, g, b, 255);
        renderer.fillRect({topLeft.x, topLeft.y, w, t});
        renderer.fillRect({topLeft.x, bottomRight.y - t, w, t});
        renderer.fillRect({topLeft.x, topLeft.y, t, h});
        renderer.fillRect({bottomRight.x - t, topLeft.y, t, h});
    };
    // A dark edge round a bright ring, so it shows on light and dark pictures alike.
    ring(kThickness + 6.0f, kThickness + 6.0f, 40, 20, 60);
    // The dark band reaches from the target's edge to 14 units out, and this one covers 3 to 11,
    // leaving 3 dark units on both sides. It has to be drawn second, or the dark band would hide
    // it.
    ring(kThickness + 3.0f, kThickness, 255, 214, 40);
}

}  // namespace qm
