#pragma once
// Internal to the physics layer: only src/platform/physics/*.cpp include this header.
//
// The trigger pairs the pass hands to delivery: which pairs overlap now, and this step's events in the order
// they are delivered.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm::physics_detail {

// A pair of colliders, keyed by their slots: the lower one in the high half.
inline uint64_t pairKey(uint32_t a, uint32_t b) {
    const uint32_t lo = a < b ? a : b;
    const uint32_t hi = a < b ? b : a;
    return (uint64_t{lo} << 32) | hi;
}
inline uint32_t keyLo(uint64_t k) {
    return static_cast<uint32_t>(k >> 32);
}
inline uint32_t keyHi(uint64_t k) {
    return static_cast<uint32_t>(k & 0xFFFFFFFFu);
}

inline bool containsKey(const std::vector<uint64_t>& sorted, uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}
inline bool eraseSorted(std::vector<uint64_t>& sorted, uint64_t key) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key);
    if (it == sorted.end() || *it != key) return false;
    sorted.erase(it);
    return true;
}

// CrossLeave: the leave of a pair that began and ended within one step, delivered after the stays.
enum class TriggerEventKind : uint8_t { Enter, Stay, Leave, CrossLeave };

// An event names its colliders by slot and by the slots' serials, so a slot given to another collider in the
// meantime is not mistaken for the one the event was about.
struct TriggerEvent {
    uint64_t key;
    uint32_t serialA, serialB;
    TriggerEventKind kind;
};

struct TriggerPairs {
    // Pairs that count as overlapping, sorted: those seen at the end of the last pass and, until their leave
    // is delivered, the crossings.
    std::vector<uint64_t> overlapping;
    // Pairs whose enter is queued but not yet delivered, sorted.
    std::vector<uint64_t> pendingEnters;
    // Pairs that met during the last step but no longer overlap at its end, sorted.
    std::vector<uint64_t> crossings;
    // The last pass's events, in delivery order.
    std::vector<TriggerEvent> events;
};

}  // namespace qm::physics_detail
