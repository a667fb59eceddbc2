#include "platform/ui/back_stack.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace qm {

namespace {

void collectButtons(const GameObject& o, bool isRoot, std::vector<Button*>& out) {
    if (!o.activeSelf() || o.isPendingDestroy()) return;
    // Another handler below the root is a panel of its own: its buttons are its own.
    if (!isRoot && o.getComponent<BackHandler>()) return;
    if (Button* b = o.getComponent<Button>(); b && b->isActiveAndEnabled() && b->isInteractable())
        out.push_back(b);
    for (const auto& child : o.children()) collectButtons(*child, false, out);
}

}  // namespace

void BackHandler::back() {
    if (onBack) {
        onBack();
        return;
    }
    Button* b = backButton.get();
    if (b && b->isActiveAndEnabled() && b->isInteractable()) b->onClick.invoke();
}

void BackHandler::focusButtons(std::vector<Button*>& out) const {
    if (focusRoots.empty()) {
        collectButtons(gameObject(), true, out);
        return;
    }
    for (const Handle<GameObject>& h : focusRoots)
        if (const GameObject* root = h.get(); root && root->activeInHierarchy()) collectButtons(*root, true, out);
}

std::vector<Button*> BackHandler::focusButtons() const {
    std::vector<Button*> out;
    focusButtons(out);
    return out;
}

void BackHandler::onEnable() {
    engine().backStack().join(*this);
}

void BackHandler::onDisable() {
    engine().backStack().leave(*this);
}

void BackStack::join(BackHandler& handler) {
    leave(handler);
    // After every handler of the same or a lower layer: the newest of a layer is its top.
    auto at = std::find_if(order_.begin(), order_.end(),
                           [&](const BackHandler* h) { return h->layer > handler.layer; });
    order_.insert(at, &handler);
}

void BackStack::leave(BackHandler& handler) {
    std::erase(order_, &handler);
}

bool BackStack::pressBack() {
    BackHandler* handler = top();
    if (!handler) return false;
    handler->back();
    return true;
}

}  // namespace qm
