#include "core/level/level_controller.h"

#include "platform/engine/engine.h"

void LevelController::awake() {
    if (!levelController) {
        levelController = qm::Handle<LevelController>(this);
        engine().dontDestroyOnLoad(gameObject());
    } else if (levelController.get() != this) {
        engine().destroy(&gameObject());
    }
}

void LevelController::onDestroy() {
    if (levelController.get() == this) levelController.reset();
}
