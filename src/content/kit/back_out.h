#pragma once
// A shown panel takes the back key (platform/ui/back_stack.h): one press does what the panel's own way out
// does (its close, "No", resume or home button), and nothing under it acts.
#include <functional>

#include "platform/ui/back_stack.h"

namespace qm {
class Button;
class GameObject;
}  // namespace qm

namespace kit {

// The press clicks `button` (only while it is shown and interactable).
qm::BackHandler& backOut(qm::GameObject& panel, qm::Button& button);
// The press runs `action`.
qm::BackHandler& backOut(qm::GameObject& panel, std::function<void()> action);

}  // namespace kit
