/*
 * Puts a new BackHandler on a panel, wired either to a button or to a function, and returns it so
 * the caller can adjust it further.
 */
#include "content/kit/back_out.h"

#include "platform/object/game_object.h"
#include "platform/ui/button.h"

namespace kit {

qm::BackHandler& backOut(qm::GameObject& panel, qm::Button& button) {
    auto& handler = panel.addComponent<qm::BackHandler>();
    handler.backButton = qm::Handle<qm::Button>(&button);
    return handler;
}

qm::BackHandler& backOut(qm::GameObject& panel, std::function<void()> action) {
    auto& handler = panel.addComponent<qm::BackHandler>();
    handler.onBack = std::move(action);
    return handler;
}

}  // namespace kit
