#pragma once
// The world carousel of the level map: the worlds sit side by side on one horizontal strip and one of them
// is in view. The carousel slides the strip between worlds, colours the current world's page indicator, and
// offers a next-world and a previous-world button. When the map opens it slides from the strip's authored
// place to the world of the player's progress point.
//
// Slides move the strip's local x by 3800 × the fixed physics step each frame (not by frame time), then
// set it exactly on the target. While any slide runs the two buttons and swipes are ignored, so slides
// never overlap and the current world never runs past the last indicator.
//
// Swipe: a press that lands on the strip (the strip itself or anything under it that takes the pointer:
// give the strip a transparent image so its empty parts do) and then moves sideways takes the pointer, even
// from a level button it began on (that button then lets go without a click). The strip follows the
// pointer, at most one world either way (and with some give past the first and last world). On release, a
// drag beyond a fifth of a world's width, or a fast flick, runs the same slide as the next or previous
// button when there is such a world; anything else slides back to the current world.
#include <vector>

#include "platform/engine/input_event.h"
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/routine/routine.h"

namespace qm {
class RectTransform;
class UiImage;
}  // namespace qm

class CtrlSelectorMundo : public qm::Behaviour<CtrlSelectorMundo> {
  public:
    int mundoActual = 0;                         // the world to show when the map opens
    qm::Handle<qm::GameObject> gridIndicadores;  // scene: parent of the page indicators
    qm::Handle<qm::GameObject> gridWorlds;       // scene: the strip, one child per world
    qm::Handle<qm::GameObject> buttonNext;       // scene
    qm::Handle<qm::GameObject> buttonPrev;       // scene
    int numberOfWorlds = 0;
    // The strip's local x (in its parent's layout units) that brings each world into view.
    float posicionMundo1 = 31.0f;
    float posicionMundo2 = -1888.0f;
    float posicionMundo3 = -3795.0f;
    float posicionMundo4 = -5702.0f;
    float posicionMundo5 = -7584.0f;
    // The active images under gridIndicadores, in hierarchy order; index i belongs to world i + 1.
    std::vector<qm::Handle<qm::UiImage>> indicadores;
    qm::Handle<qm::RectTransform> gridWorldsRect;
    int posicionActual = 1;  // the world in view, from 1
    qm::Vec2 startPosition{};
    qm::Vec2 targetPos{};
    qm::Color selected{0.4f, 1.0f, 0.36f, 1.0f};

    // Bound to the next-world and previous-world buttons.
    void nextWorld();
    void prevWorld();

    qm::Routine moveToActual();
    qm::Routine moveToNext();
    qm::Routine moveToPrev();

    // True while a slide (opening, button, swipe or snap back) is running.
    bool isSliding() const;
    // True while the player drags the strip.
    bool isDragging() const { return run_.drag.dragging; }
    // The strip's local x that brings world `world` (1 to 5) into view.
    float positionOfWorld(int world) const;

    // Past this sideways distance (canvas units) a press on the strip becomes a drag.
    static constexpr float kDragStartDistance = 20.0f;
    // A release faster than this (canvas units per second) is a flick.
    static constexpr float kFlickSpeed = 1200.0f;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onPointerDrag(const qm::PointerEvent& e) override;
    void onPointerUp(const qm::PointerEvent& e) override;

  private:
    qm::Routine slide(bool leftward);
    qm::Routine moveBack();
    void runSlide(qm::Routine routine);
    // The strip's local position as laid out now.
    qm::Vec2 stripPosition() const;
    void setStripPosition(qm::Vec2 local);
    void colourAllWhite();
    void colourSelected(int index);
    void showButton(const qm::Handle<qm::GameObject>& button, bool shown);
    // A press, drag or release seen before it reaches its holder.
    void watchPointer(const qm::PointerEvent& e);
    // The pointer in the strip parent's frame.
    qm::Vec2 inStripParent(qm::Vec2 canvasPoint) const;
    void dragTo(const qm::PointerEvent& e);
    void release(const qm::PointerEvent& e);
    float pointerSpeed() const;

    struct Sample {
        double timeSec;
        float x;
    };
    struct Drag {
        bool tracking = false;  // a press on the strip, not yet a drag
        bool dragging = false;
        int pointerId = 0;
        qm::Vec2 pressCanvas{};
        qm::Vec2 pressParent{};
        float stripXAtPress = 0.0f;
        std::vector<Sample> samples;  // recent pointer x (canvas units), for the flick speed
    };
    // What belongs to one live carousel: a copy of the component starts with none of it.
    struct Running {
        Drag drag;
        qm::RoutineId slide = 0;
        int watcher = 0;
        Running() = default;
        Running(const Running&) {}
        Running& operator=(const Running&) { return *this; }
    };
    Running run_;
};
