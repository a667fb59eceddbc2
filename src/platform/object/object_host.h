#pragma once
// What scene objects tell the world that runs them. Objects reach their host through their scene; the engine
// is the one host, and runs the lifecycle hooks that follow from each change.
namespace qm {

class Component;
class GameObject;

class ObjectHost {
  public:
    // A component was added to an object of one of this host's scenes.
    virtual void componentAdded(Component& component) = 0;
    // A component's own enabled flag changed.
    virtual void enabledChanged(Component& component) = 0;
    // An object's active flag or its parent changed: the liveness of everything below it may follow.
    virtual void hierarchyChanged(GameObject& object) = 0;
    // An object asked to lose one of its components.
    virtual void componentRemoved(Component& component) = 0;

  protected:
    ObjectHost() = default;
    ObjectHost(const ObjectHost&) = default;
    ObjectHost& operator=(const ObjectHost&) = default;
    ~ObjectHost() = default;
};

}  // namespace qm
