#include "powerups/power_up_magic_touch.h"

#include "core/bus/notification_center.h"
#include "core/bus/notification_names.h"
#include "core/sound/sound_manager.h"
#include "platform/physics/collider.h"

void PowerUpMagicTouch::awake() {
    touchCollider = getComponent<qm::CircleCollider>();
}

void PowerUpMagicTouch::onTriggerStay(qm::Collider& other) {
    qm::CircleCollider* area = touchCollider.get();
    // Switched off after its first tile: stays of the same step that are still to come find it off.
    if (!area || !area->enabled()) return;
    qm::GameObject& o = other.gameObject();
    if (o.tag != "Respawn") return;
    area->setEnabled(false);
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playSfx(efectoRompeSfx, 0.1f);
    Bus().PostNotification(this, msg::OneTapOnePoint, qm::Handle<qm::GameObject>(&o));
}
