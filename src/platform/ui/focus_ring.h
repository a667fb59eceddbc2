#pragma once
// The focus ring: play without a pointer. The keyboard's and the gamepads' moves (NavCommand) move a ring
// between the things a tap could reach on the topmost panel or screen, and their tap key taps the one it is
// on; the back key is the back stack's (back_stack.h), never handled here.
//
// What it moves between: the buttons of the back stack's top handler (BackHandler::focusButtons) whose middle
// lies on the screen where a tap would reach them (nothing that takes taps drawn over it, such as a leaving
// scene's fade panels), and, while that handler is a scene's own (nothing is open over the screen), what the
// scene's FocusWorldSource adds: the tiles of a level. In reading order (rows from the top, each from the
// left; two things are in one row when their middles are nearer in height than half the lower one's
// height): Left and Right go to the previous and the next one, round from the last to the first; Up and Down
// go to the nearest one in the row above or below (the nearest across first), or, when there is none, to the
// previous or the next one. So Left and Right alone reach everything.
//
// The tap is the pointer's: a press on the focused thing's middle, and its release a frame later (as
// pointer events marked fromFocus, so a recorded level replays it like any tap). The power-up keys (1 to 5)
// tap the bar's slots at once; the shoulder buttons move the ring along the bar.
//
// The ring shows from the first move on, and hides as soon as the pointer is used (the first move after
// that shows it again where it was, without moving). When what it was on goes away (a tile cleared, a panel
// closed), it goes to the nearest thing left; on a new screen, to its first thing.
#include <vector>

#include "platform/engine/input_event.h"
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/render/drawable.h"

namespace qm {

class Button;
class Engine;

struct FocusTarget {
    Handle<GameObject> object;
    Rect rect;  // on the canvas (units, y up)
};

// What a scene adds to the focus besides its buttons, while nothing is open over it: the tiles of a level,
// and the power-up bar's slots for the power-up keys. One per scene at most.
class FocusWorldSource : public Component {
  public:
    QM_COMPONENT_BASE(FocusWorldSource, Component);
    virtual void collectTargets(std::vector<FocusTarget>& out) = 0;
    // The power-up bar's buttons, slot 0 first (shown or not); empty: the scene has no bar.
    virtual void powerUpButtons(std::vector<Button*>& out) = 0;
};

class FocusRing : public Behaviour<FocusRing, CanvasLayer>, public FocusNavigator {
  public:
    // Makes the engine's ring: an object that survives scene loads, the engine's focus navigator.
    static FocusRing& install(Engine& engine);
    static FocusRing* of(Engine& engine);

    bool shown() const { return shown_; }
    // What the ring is on (null when nothing).
    GameObject* focused() const { return focus_.get(); }
    // Everything the ring can go to now, in reading order.
    std::vector<FocusTarget> targets();

    // Pointer events a pointer made (not the ring's own taps) since the ring was made.
    long pointerUses() const { return pointerUses_; }

    void navigate(NavCommand command, int slot) override;
    void pointerUsed() override;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    int layerOrder() const override { return 100000; }  // over every canvas
    void drawLayer(Renderer& renderer) override;

    // The ring's thickness, canvas units.
    static constexpr float kThickness = 8.0f;

  private:
    void moveBy(NavCommand command, const std::vector<FocusTarget>& list);
    void tap(GameObject& target, Vec2 point);
    void keepFocus(const std::vector<FocusTarget>& list);

    bool shown_ = false;
    long pointerUses_ = 0;
    Handle<GameObject> focus_;
    Rect lastRect_{};
    bool hadFocus_ = false;  // lastRect_ is where the ring was on this screen
    int sceneListener_ = 0;
    // A tap made for a key: pressed in `pressFrame_`, released in a later frame.
    Handle<GameObject> pressed_;
    Vec2 pressPoint_{};
    long pressFrame_ = -1;
};

}  // namespace qm
