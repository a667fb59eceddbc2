#pragma once
// A subsystem plugged into the frame: physics, drawing, audio, the window's input pump. Each phase is
// optional. Systems are not owned by the engine; they must outlive it or be removed first.
namespace qm {

class Engine;

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Start of a frame, before input events are delivered (a window pumps its events here).
    virtual void beginFrame(Engine&) {}
    // After the components' physics-step hooks, once per fixed step (the world step and trigger events).
    virtual void fixedStep(Engine&, float /*dt*/) {}
    // After routines, to draw the frame.
    virtual void render(Engine&) {}
    // Before a scene's objects are torn down by a scene load, and after the new scene is built.
    virtual void sceneUnloading(Engine&) {}
    virtual void sceneLoaded(Engine&) {}
};

}  // namespace qm
