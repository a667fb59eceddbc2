/*
 * Translates SDL key presses and controller events into navigation and back events, which are
 * queued on the engine and not acted on here. The key handler keeps no state between calls. The
 * gamepad side keeps the open pads by joystick instance id, and each pad's stick lean by id and
 * axis, so an unplugged pad has to leave both maps. The boolean results tell the caller whether
 * the event was taken, even when nothing was queued for it.
 */
#include "platform/window/sdl_input.h"

#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace qm {
namespace {

// The slot carries meaning only with PowerUp; the other commands leave it at 0.
void queueNav(Engine& engine, NavCommand command, int slot = 0) {
    InputEvent e;
    e.kind = InputEvent::Kind::Navigate;
    e.nav = command;
    e.slot = slot;
    engine.queueInput(e);
}

void queueBack(Engine& engine) {
    InputEvent e;
    e.kind = InputEvent::Kind::BackKey;
    engine.queueInput(e);
}

}  // namespace

bool handleNavigationKey(Engine& engine, const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN) return false;
    const SDL_Keycode sym = key.keysym.sym;
    // Shift and the lock keys are not in this mask, so the focus keys still work while Num Lock or
    // Caps Lock is on. A chord with Ctrl, Alt or GUI is left to the caller.
    if ((key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return false;
    switch (sym) {
        // Arrows do not look at the repeat flag, so a held arrow goes on moving the focus at the
        // keyboard's repeat rate.
        case SDLK_UP:
            queueNav(engine, NavCommand::Up);
            return true;
        case SDLK_DOWN:
            queueNav(engine, NavCommand::Down);
            return true;
        case SDLK_LEFT:
            queueNav(engine, NavCommand::Left);
            return true;
        case SDLK_RIGHT:
            queueNav(engine, NavCommand::Right);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (key.repeat) return true;  // held down: one tap
            queueNav(engine, NavCommand::Activate);
            return true;
        default:
            break;
    }
    // Slots count from 0 and the keys from 1: the 3 key gives slot 2. The -1 that stays for other
    // keys hands them back to the caller.
    int slot = -1;
    if (sym >= SDLK_1 && sym <= SDLK_5) slot = static_cast<int>(sym - SDLK_1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_5) slot = static_cast<int>(sym - SDLK_KP_1);
    if (slot < 0) return false;
    // A repeat of a held digit is still reported as taken, but queues nothing.
    if (!key.repeat) queueNav(engine, NavCommand::PowerUp, slot);
    return true;
}

Gamepads::Gamepads(bool start) {
    if (!start) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        debuglog::write(std::string("gamepads: SDL's game controller support could not start: ") +
                        SDL_GetError());
        return;
    }
    started_ = true;
    // Pads already plugged in come as "added" events once the subsystem runs.
}

Gamepads::~Gamepads() {
    // Pads are closed while the subsystem still runs; quitting it first would leave these handles
    // dangling. The quit is made only if this object's own start succeeded, since SDL counts
    // starts and quits.
    for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int Gamepads::addMappingsFrom(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps a path that cannot be examined from throwing; it counts as no
    // file.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
    const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (added < 0)
        debuglog::write("gamepads: the mappings in " + path + " could not be read: " + SDL_GetError());
    else
        debuglog::write("gamepads: " + std::to_string(added) + " mappings from " + path);
    return added;
}

bool Gamepads::handleEvent(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                debuglog::write(std::string("gamepads: a pad was plugged in but cannot be opened: ") +
                                SDL_GetError());
                return true;
            }
            // An "added" event carries a device index, while "removed" and axis events carry the
            // instance id. The pad is therefore stored under its instance id, or later events
            // would not find it.
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts the opens of a device, so closing here gives back only the second open
            // and the stored handle stays valid.
            if (open_.count(id)) {
                SDL_GameControllerClose(pad);  // already open (SDL may tell of a pad twice at start)
                return true;
            }
            open_[id] = pad;
            const char* name = SDL_GameControllerName(pad);
            debuglog::write(std::string("gamepads: ") + (name ? name : "a pad") + " plugged in");
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(e.cdevice.which);
            if (it == open_.end()) return true;
            SDL_GameControllerClose(it->second);
            open_.erase(it);
            // The lean map is keyed by pad and axis, so this drops both of the pad's axes.
            std::erase_if(lean_, [&](const auto& l) { return l.first.first == e.cdevice.which; });
            debuglog::write("gamepads: a pad was unplugged");
            if (onUnplugged) onUnplugged();
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    queueNav(engine, NavCommand::Up);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    queueNav(engine, NavCommand::Down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    queueNav(engine, NavCommand::Left);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    queueNav(engine, NavCommand::Right);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    queueNav(engine, NavCommand::Activate);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    queueBack(engine);
                    break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    queueNav(engine, NavCommand::PreviousPowerUp);
                    break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                    queueNav(engine, NavCommand::NextPowerUp);
                    break;
                default:
                    break;
            }
            // Buttons without a command count as handled too.
            return true;
        case SDL_CONTROLLERBUTTONUP:
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const int axis = e.caxis.axis;
            if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
            // A first event for this pad and axis creates the entry at 0, that is, centred.
            int& lean = lean_[{e.caxis.which, axis}];
            const int v = e.caxis.value;
            // Two thresholds keep a stick trembling near one limit from moving the focus
            // repeatedly. A reading of 17000 queues one move, 9000 keeps the lean, 7000 clears it,
            // and only then can 16000 or more queue another.
            if (lean == 0 && (v >= kStickPress || v <= -kStickPress)) {
                lean = v > 0 ? 1 : -1;
                // SDL's stick axes grow to the right and downwards.
                if (axis == SDL_CONTROLLER_AXIS_LEFTX)
                    queueNav(engine, lean > 0 ? NavCommand::Right : NavCommand::Left);
                else
                    queueNav(engine, lean > 0 ? NavCommand::Down : NavCommand::Up);
            } else if (lean != 0 && v < kStickRelease && v > -kStickRelease) {
                lean = 0;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace qm
