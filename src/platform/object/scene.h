#pragma once
// A scene: a named set of root objects. The engine keeps the active scene, the scene of objects that survive
// scene loads, and a store for templates (never live: nothing in it runs).
#include <memory>
#include <string>
#include <vector>

#include "platform/object/game_object.h"

namespace qm {

class Engine;

class Scene {
  public:
    Scene(Engine& engine, std::string name, bool live)
        : engine_(engine), name_(std::move(name)), live_(live) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool isLive() const { return live_; }
    Engine& engine() const { return engine_; }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* findRoot(std::string_view name) const;

  private:
    friend class GameObject;
    friend class Engine;

    void adoptRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> releaseRoot(GameObject* object);

    Engine& engine_;
    std::string name_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace qm
