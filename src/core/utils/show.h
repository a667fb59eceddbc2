#pragma once
// The small steps every controller takes on the objects the scene gave it: show or hide one that may be
// missing (a field the scene did not set, an object already destroyed), ask whether it is shown, play a sound
// effect through the run's sound manager when there is one (a test or a tool may run without it).
#include "core/sound/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/object/game_object.h"
#include "platform/object/handle.h"

namespace show {

inline void setShown(qm::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}
inline void setShown(const qm::Handle<qm::GameObject>& object, bool shown) {
    setShown(object.get(), shown);
}
// Shown by its own flag (its parents may still hide it).
inline bool shown(const qm::Handle<qm::GameObject>& object) {
    const qm::GameObject* o = object.get();
    return o && o->activeSelf();
}

inline void playSfx(const qm::AudioClipRef& clip, float volume) {
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playSfx(clip, volume);
}

}  // namespace show
