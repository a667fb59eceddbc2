#pragma once
// The game's window: landscape, resizable, fullscreen on F11, closed by its close button. Each frame it turns
// SDL's events into the engine's input: the mouse and touch screens as pointer events in canvas units (mapped
// through the letterbox, so a window of any size maps right), Escape (and the device back key) as the back
// key, a letter or digit pressed with Ctrl or Alt as a key chord (shortcuts), typed text to the focused input
// field, the arrows, Enter, Space and 1-5 and the gamepads' buttons as focus moves (sdl_input.h). Losing or
// regaining the focus (or, on a device, the app going to the background and back) is reported through
// onFocusChanged.
//
// Touch and mouse: SDL also makes mouse events out of touches; those are dropped, so one touch is one
// pointer. A touch is a pointer with an id from 1 up; the mouse is pointer 0 (left button only).
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine_system.h"
#include "platform/math/vec2.h"

namespace qm {

class Engine;
class Gamepads;

struct WindowOptions {
    std::string title = "Quillmoor";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Where the game has not drawn yet (as the window appears, before its first frame; room a resize
    // uncovers), the display shows this colour, if it can (see undrawn_fill.h). Unset: the display's own.
    std::optional<Color> undrawnColor;
};

class Window : public EngineSystem {
  public:
    explicit Window(const WindowOptions& options = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when SDL could not make the window or its renderer (logged).
    bool ok() const { return renderer_ != nullptr; }
    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& rendererName() const { return rendererName_; }

    void beginFrame(Engine& engine) override;
    // Handles one SDL event (beginFrame calls this for every queued event; tests push their own).
    void handleEvent(Engine& engine, const SDL_Event& event);

    // Called with false when the window loses the focus or the app goes to the background, with true when
    // it comes back. Unset: nothing is told.
    std::function<void(bool hasFocus)> onFocusChanged;
    // Called for every window event (exposed, resized, shown, focus...) and render reset: the window's
    // picture must be drawn again even if nothing in the game changed. Unset: nothing is told.
    std::function<void()> onRedrawNeeded;
    // Called after F11 switched full screen on or off (the player's choice, to keep). Unset: nothing is told.
    std::function<void(bool fullscreen)> onFullscreenSwitched;
    // Makes the window fit inside its display's usable area (smaller, keeping its shape, and moved in),
    // as it does at start and after leaving full screen.
    void fitOnDisplay();

    // False while the window is hidden or minimised: nothing drawn into it can be seen.
    bool isShowing() const;

    void toggleFullscreen();
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // The gamepads plugged in (null before the window is made).
    Gamepads* gamepads() const { return gamepads_.get(); }
    // Window coordinates (points, y down) to canvas units, through the current letterbox.
    Vec2 windowToCanvas(float x, float y) const;

  private:
    int fingerSlot(SDL_FingerID id, bool allocate);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    bool videoInit_ = false;
    // Full screen through the window manager, or as a borderless window over the display (without one).
    enum class Fullscreen { Off, Managed, Borderless } fullscreen_ = Fullscreen::Off;
    SDL_Rect windowed_{0, 0, 1280, 720};  // where the borderless full screen's window was before
    std::unique_ptr<Gamepads> gamepads_;
};

// The game needs a screen the player can see. Starts SDL's video and returns what to tell the player when it
// has none: SDL's video would not start, or SDL found no display and fell back on a hidden driver (offscreen,
// dummy) that nobody asked for through SDL_VIDEODRIVER (the tools and tests ask for dummy that way). Empty
// when there is a display; SDL's video then stays started for the window.
std::string visibleDisplayProblem();

}  // namespace qm
