#include "platform/window/window.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/window/window_placement.h"
#include "platform/render/viewport.h"
#include "platform/ui/input_field.h"
#include "platform/window/sdl_input.h"
#include "platform/window/undrawn_fill.h"

namespace qm {

namespace {

// A letter or digit pressed with Ctrl or Alt held, as a chord; plain and shifted keys are typing.
std::optional<KeyChord> chordOf(const SDL_KeyboardEvent& key) {
    // The keycode names the key without its modifiers, so Ctrl+Shift+A gives key 'a' with ctrl and
    // shift set. The cast to char below is only used once the key is known to be a letter or
    // digit, which are ASCII.
    const SDL_Keycode sym = key.keysym.sym;
    const bool letter = sym >= SDLK_a && sym <= SDLK_z;
    const bool digit = sym >= SDLK_0 && sym <= SDLK_9;
    const Uint16 mod = key.keysym.mod;
    KeyChord chord{.key = static_cast<char>(sym),
                   .ctrl = (mod & KMOD_CTRL) != 0,
                   .shift = (mod & KMOD_SHIFT) != 0,
                   .alt = (mod & KMOD_ALT) != 0};
    if (!(letter || digit) || !(chord.ctrl || chord.alt)) return std::nullopt;
    return chord;
}

// True when GL can only be drawn by the CPU here: no GPU render node at all, or (with the window's GL
// renderer made) Mesa naming a software rasteriser. SDL's own software renderer then does the same work with
// less overhead, and presenting without framebuffer acceleration copies the picture to the display without
// the GL stack (which is also most of the memory a GL window takes).
bool noGpuRenderNode() {
    // With the error code, a missing /dev/dri gives an empty range instead of an exception, and so
    // counts as no render node.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
}
bool glRasterisesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Six characters match the OpenGL ES renderers' names as well. Other renderers stop here, as
    // there is no GL context to ask; for these, SDL made one current when it created the renderer.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name =
        getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, software)) return true;
    return false;
}

}  // namespace

// An empty string means a display was opened, and the subsystems then stay started; SDL counts
// starts, so the Window can start them again. An offscreen or dummy driver is a problem only when
// SDL chose it by itself: naming one in SDL_VIDEODRIVER is accepted.
std::string visibleDisplayProblem() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return std::string("no display could be opened (") + SDL_GetError() +
               "). Start the game from a desktop session, or set DISPLAY or WAYLAND_DISPLAY.";
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return "no display was found (DISPLAY and WAYLAND_DISPLAY are not set, or the display cannot be "
               "reached), so the game would run in a window nobody can see. Start it from a desktop session, "
               "or set DISPLAY or WAYLAND_DISPLAY.";
    }
    return {};
}

Window::Window(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS,
                "1");  // kept, and dropped below, so mice on touch laptops still work
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        debuglog::write(std::string("window: SDL video could not start: ") + SDL_GetError());
        return;
    }
    videoInit_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Made hidden and shown once it has its undrawn colour, so that it appears in that colour.
    if (options.undrawnColor) flags |= SDL_WINDOW_HIDDEN;
    // Sized and placed inside the display's usable area, so that a small screen shows all of it.
    SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                   options.width, options.height};
    SDL_Rect usable{};
    if (usableBounds(nullptr, usable)) place = placeWindow(options.width, options.height, usable);
    window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!window_) {
        debuglog::write(std::string("window: cannot open the window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window_, 160, 90);
    fitOnDisplay();
    if (options.fullscreen) setFullscreen(true);
    // A renderer the player (or a test) named through SDL_RENDER_DRIVER is kept as it is.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool chooseForUs = !(named && *named);
    if (chooseForUs && noGpuRenderNode()) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(
            window_, -1, SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (renderer_ && chooseForUs && glRasterisesInSoftware(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        debuglog::write(std::string("window: no renderer for the window: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) rendererName_ = info.name;
    if (options.undrawnColor) {
        fillUndrawnWith(window_, *options.undrawnColor);
        SDL_ShowWindow(window_);
    }
    SDL_StartTextInput();
    gamepads_ = std::make_unique<Gamepads>(true);
}

Window::~Window() {
    gamepads_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::toggleFullscreen() {
    setFullscreen(!isFullscreen());
}

void Window::setFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == isFullscreen()) return;
    // SDL's full-screen mode asks the window manager. Without one, SDL lays the picture out for the display
    // while the window keeps its size, and the picture is cropped. A window with a frame around it has a
    // manager that answers; one without is made a borderless window over the whole display instead, a move
    // and resize the X server does itself and reports back as the resize every layout follows.
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool managed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                         (top > 0 || left > 0 || bottom > 0 || right > 0);
    if (fullscreen && managed) {
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            debuglog::write(std::string("window: full screen could not be switched: ") + SDL_GetError());
            return;
        }
        fullscreen_ = Fullscreen::Managed;
        return;
    }
    if (fullscreen) {
        const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) != 0) {
            debuglog::write(std::string("window: full screen could not be switched: ") + SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_RaiseWindow(window_);
        fullscreen_ = Fullscreen::Borderless;
        return;
    }
    if (fullscreen_ == Fullscreen::Managed) {
        if (SDL_SetWindowFullscreen(window_, 0) != 0) {
            debuglog::write(std::string("window: full screen could not be switched: ") + SDL_GetError());
            return;
        }
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    fullscreen_ = Fullscreen::Off;
    // Back in a window: its old size may not fit the display it is on now (or at all).
    fitOnDisplay();
}

void Window::fitOnDisplay() {
    SDL_Rect usable{};
    if (!window_ || !usableBounds(window_, usable)) return;
    WindowFrame frame;
    // Known once the window manager has framed the window; zero before (or without one).
    SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &x, &y);
    const SDL_Rect fit = placeWindow(std::max(w, 1), std::max(h, 1), usable, frame);
    const bool inside = x - frame.left >= usable.x && y - frame.top >= usable.y &&
                        x + w + frame.right <= usable.x + usable.w && y + h + frame.bottom <= usable.y + usable.h;
    if (fit.w != w || fit.h != h) SDL_SetWindowSize(window_, fit.w, fit.h);
    if (!inside || fit.w != w || fit.h != h) SDL_SetWindowPosition(window_, fit.x, fit.y);
}

bool Window::isShowing() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

bool Window::isFullscreen() const {
    return window_ && fullscreen_ != Fullscreen::Off;
}

// Event positions are in window points, but the letterbox is worked out in output pixels. With an
// 800 by 450 window and a 1600 by 900 output, the point (100, 50) becomes pixel (200, 100) before
// it is mapped to the canvas. Without a renderer the two sizes are taken as equal.
Vec2 Window::windowToCanvas(float x, float y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    else {
        ow = ww;
        oh = wh;
    }
    // On high-density screens the output has more pixels than the window has points.
    const float sx = ww > 0 ? static_cast<float>(ow) / ww : 1.0f,
                sy = wh > 0 ? static_cast<float>(oh) / wh : 1.0f;
    return letterbox(ow, oh).outputToCanvas({x * sx, y * sy});
}

namespace {
#ifdef __EMSCRIPTEN__
// A phone's browser: the first finger on the screen plays; others that join it are ignored, so a palm or a
// second thumb cannot press a button or break a swipe.
constexpr int kFingerSlotsEnd = 2;
#else
constexpr int kFingerSlotsEnd = 8;
#endif
}  // namespace

int Window::fingerSlot(SDL_FingerID id, bool allocate) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    for (int slot = 1; slot < kFingerSlotsEnd; ++slot) {
        bool used = false;
        for (const auto& [f, s] : fingers_) used = used || s == slot;
        if (!used) {
            fingers_[id] = slot;
            return slot;
        }
    }
    return -1;  // more fingers than the engine follows: ignored
}

void Window::beginFrame(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(engine, e);
}

void Window::handleEvent(Engine& engine, const SDL_Event& e) {
    auto pointer = [&engine](PointerPhase phase, Vec2 canvas, int id) {
        InputEvent ev;
        ev.kind = InputEvent::Kind::Pointer;
        ev.pointer.phase = phase;
        ev.pointer.position = canvas;
        ev.pointer.pointerId = id;
        engine.queueInput(ev);
    };
    if (gamepads_ && gamepads_->handleEvent(engine, e)) return;
    switch (e.type) {
        case SDL_QUIT: {
            InputEvent ev;
            ev.kind = InputEvent::Kind::Quit;
            engine.queueInput(ev);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                if (!e.key.repeat) {
                    InputEvent ev;
                    ev.kind = InputEvent::Kind::BackKey;
                    engine.queueInput(ev);
                }
            } else if (e.key.keysym.sym == SDLK_F11) {
                if (!e.key.repeat) {
                    toggleFullscreen();
                    if (onFullscreenSwitched) onFullscreenSwitched(isFullscreen());
                }
            } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                InputField::backspace();
            } else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                       InputField::focused()) {
                InputField::submit();
            } else if (!InputField::focused() && handleNavigationKey(engine, e.key)) {
                // a focus move, a tap by the focus or a power-up key (while a field takes typing, its keys
                // are the field's)
            } else if (const auto chord = chordOf(e.key); chord && !e.key.repeat) {
                InputEvent ev;
                ev.kind = InputEvent::Kind::Chord;
                ev.chord = *chord;
                engine.queueInput(ev);
            }
            break;
        case SDL_TEXTINPUT:
            InputField::typeText(e.text.text);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (onRedrawNeeded) onRedrawNeeded();
            break;
        case SDL_WINDOWEVENT:
            // Shown, exposed, resized, moved, focus...: whatever it was, the next frame is drawn in full.
            if (onRedrawNeeded) onRedrawNeeded();
            if (onFocusChanged && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) onFocusChanged(false);
            if (onFocusChanged && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) onFocusChanged(true);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (onFocusChanged) onFocusChanged(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (onFocusChanged) onFocusChanged(true);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            pointer(PointerPhase::Down,
                    windowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            pointer(PointerPhase::Drag,
                    windowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            pointer(PointerPhase::Up,
                    windowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            int ww = 1, wh = 1;
            if (window_) SDL_GetWindowSize(window_, &ww, &wh);
            const Vec2 canvas = windowToCanvas(e.tfinger.x * ww, e.tfinger.y * wh);
            const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                       : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                                : PointerPhase::Drag;
            pointer(phase, canvas, slot);
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        default:
            break;
    }
}

}  // namespace qm
