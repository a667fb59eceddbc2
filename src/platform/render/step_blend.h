#pragma once
// Frames drawn between two fixed steps. The game moves in steps of 0.02 s while a display refreshes at its
// own rate (60, 75, 144 Hz...): a frame drawn part of the way to the next step shows every moving object,
// its local position, rotation and scale, blended between where the last two steps left it, so that motion
// looks even at any refresh rate. Drawing only: once the frame is drawn every object is put back exactly as
// the last step left it, so play (and a replay) never sees a blended value.
//
// Nothing blends across a jump. An object not seen live at the step before (new, or shown since), one
// switched off and on again or moved under another parent in between, or marked with Transform::jump, shows
// at its new place at once; after a scene load (clear) nothing blends until two steps have been seen.
//
// Widgets are recorded after their canvas has laid them out (their Transform is where the layout put them),
// and blended after the frame's own layout, so a layout never sees a blended value either.
#include <cstdint>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/object/object_registry.h"

namespace qm {

class Engine;
class GameObject;

class StepBlend {
  public:
    // After each step: records the place of every live object of the engine's scenes.
    void captureStep(Engine& engine);
    // Forgets every place recorded (a scene load): nothing blends from before it.
    void clear();

    // Puts each object that moved in the last step `alpha` of the way from its place at the step before
    // (0) to its place at the last step (1). Objects moved since the last capture are left alone.
    void apply(float alpha);
    // Puts them back where the last step left them (bit for bit). Does nothing unless apply ran.
    void restore();

    // The objects that moved in the last step (and so are blended); a change far under a pixel (a layout's
    // float noise) does not count.
    size_t movingCount() const { return moving_.size(); }

    struct Place {
        Vec2 position{};
        float rotationDeg = 0.0f;
        Vec2 scale{1.0f, 1.0f};
        bool operator==(const Place&) const = default;
    };
    // The place `alpha` of the way from `from` to `to`; a rotation takes the shorter way round.
    static Place between(const Place& from, const Place& to, float alpha);

  private:
    struct Record {
        uint32_t generation = 0;  // of the registry slot, so a freed and reused slot is not taken for it
        uint32_t jumps = 0;
        uint64_t step = 0;  // the capture that saw it last
        Place place;
    };
    struct Moving {
        ObjectId id;
        Place from, to;
        bool blended = false;  // put between by the last apply
    };
    void record(GameObject& object);

    std::vector<Record> records_;  // by registry slot
    std::vector<Moving> moving_;
    uint64_t step_ = 0;
    bool applied_ = false;
};

}  // namespace qm
