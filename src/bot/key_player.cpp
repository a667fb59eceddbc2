/*
 * Turns a campaign tap at a canvas point into a series of key or gamepad events that move the
 * focus ring to the object under that point. tapAt() only picks the target; beforeFrame() then
 * reads the ring afresh on every call and sends at most one key, until the ring stands on the
 * target and the tap key ends the walk. pressAt() and releaseAt() choose between this and the
 * pointer by looking up the player registered in the engine's context.
 */
#include "bot/key_player.h"

#include <cmath>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/headless_driver.h"
#include "platform/ui/focus_ring.h"

namespace bot {
namespace {

// Kept in the engine's context so that of() can find the player. The link can outlast the player,
// so its pointer may be null.
struct KeyPlayerLink {
    KeyPlayer* player = nullptr;
};

int indexOf(const std::vector<qm::FocusTarget>& list, const qm::GameObject* object) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].object.get() == object) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool inputDeviceFromName(const char* name, InputDevice& out) {
    if (std::strcmp(name, "pointer") == 0) out = InputDevice::Pointer;
    else if (std::strcmp(name, "keys") == 0) out = InputDevice::Keys;
    else if (std::strcmp(name, "pad") == 0) out = InputDevice::Pad;
    else return false;
    return true;
}

KeyPlayer::KeyPlayer(qm::Engine& engine, InputDevice device) : engine_(engine), device_(device) {
    engine_.context().replace<KeyPlayerLink>(KeyPlayerLink{this});
}

KeyPlayer::~KeyPlayer() {
    // Clears the link only if it still names this player: a newer one may have replaced it and
    // must stay registered.
    if (KeyPlayerLink* link = engine_.context().find<KeyPlayerLink>(); link && link->player == this)
        link->player = nullptr;
}

KeyPlayer* KeyPlayer::of(qm::Engine& engine) {
    const KeyPlayerLink* link = engine.context().find<KeyPlayerLink>();
    return link ? link->player : nullptr;
}

void KeyPlayer::tapAt(qm::Vec2 point) {
    qm::FocusRing* ring = qm::FocusRing::of(engine_);
    if (!ring) return;
    const std::vector<qm::FocusTarget> list = ring->targets();
    // What a pointer there would hit, or the thing it belongs to, among what the ring can reach.
    for (qm::GameObject* hit = engine_.hitTest(point); hit; hit = hit->parent())
        if (indexOf(list, hit) >= 0) {
            // A new target replaces an unfinished walk, which is not counted as given up, and the
            // key budget starts again.
            target_ = qm::Handle<qm::GameObject>(hit);
            walkKeys_ = 0;
            return;
        }
    // Nothing reachable there (a tap beside every target): no key can make it.
    ++givenUp_;
}

void KeyPlayer::press(Key key) {
    ++keys_;
    ++walkKeys_;
    SDL_Event e{};
    if (device_ == InputDevice::Pad) {
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.state = SDL_PRESSED;
        // Indexed by Key, as is kKeys below, so both must keep the enum's order: Up is 0 and Tap
        // is 4.
        constexpr SDL_GameControllerButton kButtons[] = {
            SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
            SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A};
        e.cbutton.button = static_cast<Uint8>(kButtons[static_cast<int>(key)]);
        pads_.handleEvent(engine_, e);
    } else {
        e.type = SDL_KEYDOWN;
        e.key.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        constexpr SDL_Keycode kKeys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN};
        e.key.keysym.sym = kKeys[static_cast<int>(key)];
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
        qm::handleNavigationKey(engine_, e.key);
    }
}

void KeyPlayer::beforeFrame() {
    qm::GameObject* target = target_.get();
    qm::FocusRing* ring = qm::FocusRing::of(engine_);
    if (!target || !ring) {
        target_.reset();
        return;
    }
    const std::vector<qm::FocusTarget> list = ring->targets();
    const int to = indexOf(list, target);
    if (to < 0 || walkKeys_ >= kMostKeys) {
        target_.reset();  // gone, or out of reach
        ++givenUp_;
        return;
    }
    if (!ring->shown()) {
        press(Key::Up);  // the first key shows the ring where it is
        return;
    }
    // Stays -1 when the focused object is not among the targets; Right is then pressed below,
    // since there is no rectangle to steer from.
    const int at = indexOf(list, ring->focused());
    if (at == to) {
        press(Key::Tap);
        ++taps_;
        target_.reset();
        return;
    }
    if (at < 0 || walkKeys_ >= kPatientKeys) {
        press(Key::Right);
        return;
    }
    const qm::Rect& a = list[static_cast<size_t>(at)].rect;
    const qm::Rect& b = list[static_cast<size_t>(to)].rect;
    // Centres at least half the smaller height apart count as different rows. With heights 40 and
    // 60 the limit is 20: a dy of 25 presses Up, while a dy of 10 is the same row, where list
    // order decides between Left and Right.
    const float dy = b.center().y - a.center().y;
    if (std::fabs(dy) >= 0.5f * std::min(a.h, b.h))
        press(dy > 0 ? Key::Up : Key::Down);
    else
        press(to > at ? Key::Right : Key::Left);
}

void pressAt(qm::Engine& engine, qm::Vec2 point) {
    if (KeyPlayer* keys = KeyPlayer::of(engine))
        keys->tapAt(point);
    else
        qm::HeadlessDriver(engine).pointerDown(point);
}

// Looks the player up again, so one must not be added or removed between a press and its release.
void releaseAt(qm::Engine& engine, qm::Vec2 point) {
    if (!KeyPlayer::of(engine)) qm::HeadlessDriver(engine).pointerUp(point);
}

}  // namespace bot
