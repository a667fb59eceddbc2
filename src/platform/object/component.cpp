#include "platform/object/component.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/routine/routine.h"

namespace qm {

Component::Component(const Component& other)
    : Object(other), hooks_(other.hooks_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->engine()) owner_->engine()->refreshLiveness(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy()) {
        debuglog::write("routine not started: '" + (owner_ ? owner_->name : std::string("?")) +
                        "' is not active");
        return 0;
    }
    return engine().scheduler().start(id(), std::move(routine));
}

void Component::stopRoutine(RoutineId routineId) {
    if (owner_ && owner_->engine()) engine().scheduler().stop(routineId);
}

void Component::stopAllRoutines() {
    if (owner_ && owner_->engine()) engine().scheduler().stopOwnedBy(id());
}

void Component::invoke(float delaySec, std::function<void()> fn) {
    if (owner_ && owner_->engine()) engine().scheduler().callLater(id(), delaySec, std::move(fn));
}

}  // namespace qm
