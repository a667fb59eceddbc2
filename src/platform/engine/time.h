#pragma once
// The engine's clocks. Game time advances by real frame time × timeScale (0 pauses it); unscaled time by
// the real frame time; the physics step is fixed.
namespace qm {

struct Time {
    float deltaTime = 0.0f;          // game seconds this frame (fixedDeltaTime inside a physics step)
    float unscaledDeltaTime = 0.0f;  // real seconds this frame
    double time = 0.0;               // game seconds since start
    double unscaledTime = 0.0;       // real seconds since start
    double fixedTime = 0.0;          // game time of the last physics step
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame (a hitch) is counted as this much game time
    long frameCount = 0;
    int targetFrameRate = -1;  // -1: as fast as the display allows
    bool inFixedStep = false;
};

}  // namespace qm
