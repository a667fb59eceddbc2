#pragma once
// A scene: a named set of root objects. The engine keeps the active scene, the scene of objects that survive
// scene loads, and a store for templates (never live: nothing in it runs). Only the engine makes scenes; it
// is their host.
#include <memory>
#include <string>
#include <vector>

#include "platform/object/game_object.h"

namespace qm {

class Engine;
class ObjectHost;

class Scene {
  public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool isLive() const { return live_; }
    // The engine that owns this scene (defined with the engine, the host of every scene).
    Engine& engine() const;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* findRoot(std::string_view name) const;

  private:
    friend class GameObject;
    friend class Engine;

    Scene(ObjectHost& host, std::string name, bool live) : host_(host), name_(std::move(name)), live_(live) {}
    ObjectHost& host() const { return host_; }
    void adoptRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> releaseRoot(GameObject* object);

    ObjectHost& host_;
    std::string name_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace qm
