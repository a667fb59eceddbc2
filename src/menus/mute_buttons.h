#pragma once
// The sound and music buttons that the main menu and the pause panel both carry: an "on" and an "off" button
// in one place, the one matching the saved mute flag shown. Each component keeps its four buttons (set in the
// scene); these helpers do the showing and the switching for both.
#include <string_view>

#include "platform/object/game_object.h"
#include "platform/object/handle.h"

struct MuteButtons {
    const qm::Handle<qm::GameObject>& sfxOn;
    const qm::Handle<qm::GameObject>& sfxOff;
    const qm::Handle<qm::GameObject>& musicOn;
    const qm::Handle<qm::GameObject>& musicOff;

    // Shows the buttons that match the saved mute flags (both "on" without a saved state).
    void show() const;
    // Switches the effects (or music) mute through the sound manager, which saves, then shows the buttons.
    // Without a sound manager nothing changes and a line naming `owner` is logged.
    void switchSfx(std::string_view owner) const;
    void switchMusic(std::string_view owner) const;
};
