// Every test runs without a display or a sound card, whoever starts the test program: SDL is pointed at its
// dummy drivers before main() unless the caller chose drivers itself.
#include <cstdlib>

namespace {
const bool g_headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
