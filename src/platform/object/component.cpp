/*
 * Implements a component's copying, its access to the owner's transform and its enabled switch.
 */
#include "platform/object/component.h"

#include "platform/object/object_host.h"

namespace qm {

// Owner, lifecycle flags and update slots keep their defaults, so a copy starts unattached and not
// yet awake.
Component::Component(const Component& other)
    : Object(other), hooks_(other.hooks_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (ObjectHost* h = owner_ ? owner_->host() : nullptr) h->enabledChanged(*this);
}

}  // namespace qm
