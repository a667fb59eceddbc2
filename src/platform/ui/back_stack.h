#pragma once
// The back key's one meaning: back out of the top thing on screen.
//
// Every screen and every panel or dialog that the back key (Escape on the desktop) can close carries a
// BackHandler. A handler is on its engine's back stack exactly while it is active and enabled (its object
// shown), so a panel joins the stack when it is shown and leaves it when it is hidden or removed. One press
// of the back key is handed to the topmost handler only, at once, while the frame's input is delivered
// (after the pointer events queued before it). Nothing else reads the key to act on it.
//
// Order, bottom to top: by layer first (a scene's own back rule at the bottom, then its panels and dialogs,
// then full-screen overlays such as a rewarded video), and within a layer by when each joined (the panel
// shown last is on top). A handler that joins again (hidden, then shown) moves to the top of its layer.
//
// A handler's action is `onBack` when set, else a click of `backButton` (the panel's close, "No" or home
// button) when that button is shown and interactable; a handler with neither swallows the press (it is on
// top, so nothing under it may act: a panel that must not be closed by the key still stops it).
//
// For keyboard and gamepad focus: BackStack::top() is the topmost handler, `focusButtons` lists the buttons
// that belong to it (shown and interactable, in hierarchy order, under `focusRoots` or the handler's own
// object, leaving out the subtrees of other handlers, which are panels of their own), and `backButton` is
// the one its back action presses.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {

class Button;
class Engine;

enum class BackLayer : std::uint8_t {
    Scene = 0,    // the scene's own rule, when nothing is open over it
    Panel = 1,    // panels and dialogs of a scene
    Overlay = 2,  // full-screen overlays over every scene (the rewarded video)
};

class BackHandler : public Behaviour<BackHandler> {
  public:
    BackLayer layer = BackLayer::Panel;
    // The back action. Unset: a click of backButton.
    std::function<void()> onBack;
    Handle<Button> backButton;
    // Where focusButtons looks, in this order; empty: this handler's object. A screen may span several
    // canvases (the level map's map and its controls).
    std::vector<Handle<GameObject>> focusRoots;

    // Runs the back action (what one press of the back key does while this handler is on top).
    void back();
    // The buttons that belong to this handler, bottom to top of the hierarchy: shown, interactable, under
    // focusRoots (or this object), outside the subtree of any other BackHandler below that root.
    void focusButtons(std::vector<Button*>& out) const;
    std::vector<Button*> focusButtons() const;

    void onEnable() override;
    void onDisable() override;
};

// One per engine (Engine::backStack()).
class BackStack {
  public:
    // Bottom to top.
    const std::vector<BackHandler*>& handlers() const { return order_; }
    // The handler that the next press of the back key goes to, or null when none is on the stack.
    BackHandler* top() const { return order_.empty() ? nullptr : order_.back(); }
    // Hands one press to the top handler; false when there was none.
    bool pressBack();

    // Called by BackHandler as it is enabled and disabled.
    void join(BackHandler& handler);
    void leave(BackHandler& handler);

  private:
    std::vector<BackHandler*> order_;
};

}  // namespace qm
