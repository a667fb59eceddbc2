#pragma once
// Internal to the physics layer: only src/platform/physics/*.cpp include this header.
//
// The trigger pass: after each Box2D step, which trigger pairs overlap, and how that differs from the step
// before. The plan of the algorithm heads trigger_pass.cpp.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/trigger_pairs.h"

class b2Body;
struct b2Transform;

namespace qm::physics_detail {

struct WorldState;

class TriggerPass {
  public:
    explicit TriggerPass(WorldState& w);

    // Finds this step's overlaps and queues the differences with the last step's as events (w.triggers).
    void run();

    // --- what the last run did
    size_t boxPairs() const { return boxPairs_; }      // boxes that met
    size_t shapeTests() const { return shapeTests_; }  // exact shape tests
    size_t sweepTests() const { return sweepTests_; }  // time-of-impact tests

  private:
    // One active shape: its box over the step and at its end, and what pairing needs.
    struct SweepItem {
        float minX, minY, maxX, maxY;              // swept over the step
        float endMinX, endMinY, endMaxX, endMaxY;  // at the end of the step, skin included
        float dx, dy;                              // the body's motion during the step
        float skin;                                // the shape's radius (a polygon's skin)
        const b2Body* body;
        uint32_t slot;
        uint16_t category, mask;
        uint8_t flags;
    };
    // What the sweep's inner loop reads of an item.
    struct SweepKey {
        float minY, maxY, minX, maxX;
        const b2Body* body;
        uint32_t item;
        uint32_t rank;  // place in the sorted order
        uint16_t category, mask;
        uint8_t flags;
    };

    void collectItems();
    void addItem(uint32_t slot, const b2Transform& xf, const b2Transform* turnedFrom, float dx, float dy,
                 bool isStatic, bool upright);
    void sortAlongY();
    // Shapes that pair alike (same category, mask and trigger flag), in sorted order.
    struct Group {
        uint16_t category = 0, mask = 0;
        bool trigger = false;
        std::vector<SweepKey> keys;
    };
    static constexpr size_t kMaxGroups = 16;

    void sweep();
    void sweepAll();
    void sweepWithin(const std::vector<SweepKey>& keys);
    void sweepAcross(const std::vector<SweepKey>& a, const std::vector<SweepKey>& b);
    void consider(const SweepKey& earlier, const SweepKey& later);
    void testPair(const SweepItem& a, const SweepItem& b);
    bool touchingAtEnd(const SweepItem& a, const SweepItem& b) const;
    bool metDuringStep(const SweepItem& a, const SweepItem& b);
    void queueDifferences();
    void settleOverlapping();

    WorldState& w_;
    std::vector<SweepItem> items_;
    std::vector<uint64_t> order_;  // items by the bottom of their box (sortKey)
    std::vector<SweepKey> keys_;   // the items in that order
    Group groups_[kMaxGroups];
    size_t groupCount_ = 0;
    std::vector<uint64_t> found_;  // pairs overlapping at the end of this step
    std::vector<TriggerEvent> stays_;
    std::vector<uint64_t> merged_;
    std::vector<uint32_t> lastOrder_;  // the last step's shapes (slots) in their sorted order
    uint64_t runs_ = 0;
    size_t boxPairs_ = 0, shapeTests_ = 0, sweepTests_ = 0;
};

}  // namespace qm::physics_detail
