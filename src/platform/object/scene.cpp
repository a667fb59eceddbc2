/*
 * Looks up, takes in and hands back the root objects that a scene owns.
 */
#include "platform/object/scene.h"

namespace qm {

GameObject* Scene::findRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name == name) return r.get();
    return nullptr;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> object) {
    object->parent_ = nullptr;
    object->setSceneRecursive(this);
    roots_.push_back(std::move(object));
}

// The caller becomes the owner; null means the object was no root here. The object's scene pointer
// is left as it was.
std::unique_ptr<GameObject> Scene::releaseRoot(GameObject* object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == object) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

}  // namespace qm
