#pragma once
// Lifecycle hooks a component class may define. The framework only calls (and only keeps list entries for)
// the hooks a class actually overrides, worked out from the class's type when the component is made.
#include <cstdint>

namespace qm {

enum Hook : uint32_t {
    kHookAwake = 1u << 0,
    kHookOnEnable = 1u << 1,
    kHookOnDisable = 1u << 2,
    kHookStart = 1u << 3,
    kHookUpdate = 1u << 4,
    kHookFixedUpdate = 1u << 5,
    kHookTriggerEnter = 1u << 6,
    kHookTriggerStay = 1u << 7,
    kHookTriggerExit = 1u << 8,
    kHookPointerDown = 1u << 9,
    kHookPointerDrag = 1u << 10,
    kHookPointerUp = 1u << 11,
    kHookOnDestroy = 1u << 12,
};

}  // namespace qm
