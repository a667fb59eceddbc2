#pragma once
// How high objects draw in the world, as the physics world needs it to tell which of several colliders under
// a tap is the topmost. Physics defines the key and asks for it; the drawing side (sprites) answers, so
// physics needs nothing from the drawing code.
#include <compare>
#include <optional>

namespace qm {

class GameObject;

// Sorting layer, then order within the layer: higher draws above.
struct DrawOrder {
    int layer = 0;
    int order = 0;
    auto operator<=>(const DrawOrder&) const = default;
};

class DrawOrderSource {
  public:
    // How the object itself draws; nullopt when nothing on it draws (the ranking then asks its parent).
    virtual std::optional<DrawOrder> drawOrderOf(const GameObject& object) const = 0;

  protected:
    DrawOrderSource() = default;
    DrawOrderSource(const DrawOrderSource&) = default;
    DrawOrderSource& operator=(const DrawOrderSource&) = default;
    ~DrawOrderSource() = default;
};

}  // namespace qm
