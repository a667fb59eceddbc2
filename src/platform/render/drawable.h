#pragma once
// What the renderer draws, as the drawn kinds see it. The renderer knows no kind by name: each frame it walks
// the canvas layers and the world's drawables listed here, and each kind draws itself, so a new kind (a
// trail, a gauge) needs no change to the renderer.
//
//   Drawable     a component that draws itself: in the world through the main camera (`drawInWorld`, once it
//                has enlisted), or in canvas units under a canvas layer (`drawInCanvas`). Both draw nothing
//                unless the kind says otherwise.
//   CanvasLayer  the root of a tree drawn in canvas units (the interface canvas is one): it walks its
//                own tree and draws the drawables in it. Layers with a negative layerOrder go under the
//                world.
//
// A frame: every enabled canvas layer is prepared (lower layerOrder first, ties in the order they were
// enabled); the layers of negative order are drawn; then the world: every enlisted drawable not under a
// canvas layer and visible to the camera, by its WorldSortKey (layer, then order, then kindOrder), ties in
// the order they enlisted; then the other layers. Main thread only.
#include <vector>

#include "platform/object/component.h"

namespace qm {

class Camera;
class Renderer;

class Drawable : public Component {
  public:
    QM_COMPONENT_BASE(Drawable, Component);

    struct WorldSortKey {
        int layer = 0;  // higher layers draw above
        int order = 0;  // within a layer, higher draws above
        // At equal layer and order, lower kinds draw first (sprites 0, particle effects 1).
        int kindOrder = 0;
    };

    // In the world: whether there is anything to draw through `camera` now (a picture, in view); only then
    // are worldSortKey and drawInWorld asked.
    virtual bool visibleInWorld(const Camera& /*camera*/) const { return false; }
    virtual WorldSortKey worldSortKey() const { return {}; }
    virtual void drawInWorld(Renderer& /*renderer*/, const Camera& /*camera*/) const {}
    // Under a canvas layer, in canvas units, for active and enabled drawables in hierarchy order.
    // `groupAlpha` is what the layer multiplies into everything below a point of its tree (the canvas groups
    // above).
    virtual void drawInCanvas(Renderer& /*renderer*/, float /*groupAlpha*/) const {}

    // Every enlisted drawable, in the order they enlisted.
    static const std::vector<Drawable*>& worldDrawables();

  protected:
    // Kinds drawn in the world call these from their onEnable and onDisable.
    void enlistInWorld();
    void leaveWorld();
};

class CanvasLayer : public Component {
  public:
    QM_COMPONENT_BASE(CanvasLayer, Component);

    virtual int layerOrder() const = 0;
    // Before anything of the frame is drawn (lay the tree out).
    virtual void prepareLayer() {}
    // Draws the layer's tree.
    virtual void drawLayer(Renderer& renderer) = 0;

    // The enabled layers, in drawing order.
    static std::vector<CanvasLayer*> enabledLayers();
    // The layer an object belongs to (the nearest on it or above it, enabled or not), or null. What belongs
    // to a layer is drawn by it, never in the world.
    static CanvasLayer* of(const GameObject& object);

  protected:
    // Layer kinds call these from their onEnable and onDisable.
    void enlistLayer();
    void leaveLayers();
};

}  // namespace qm
