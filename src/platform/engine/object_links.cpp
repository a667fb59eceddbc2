// What scene objects reach through their engine: the engine itself, and the routines and delayed calls kept
// by its scheduler. Defined here, beside the engine, so that object/ needs nothing of engine/ or routine/.
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/routine/routine.h"

namespace qm {

Engine& Scene::engine() const {
    // The engine makes every scene and is its host.
    return static_cast<Engine&>(host_);
}

Engine* GameObject::engine() const {
    return scene_ ? &scene_->engine() : nullptr;
}

Engine& Component::engine() const {
    return *owner_->engine();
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
