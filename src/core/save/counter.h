#pragma once
// The stocks and counters of the saved state grow by adding; they stop at the largest value an int holds
// (and, taken down, at the smallest) instead of overflowing.
#include <cstdint>
#include <limits>

inline void addToCounter(int& counter, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(counter) + amount;
    if (sum > std::numeric_limits<int>::max()) {
        counter = std::numeric_limits<int>::max();
    } else if (sum < std::numeric_limits<int>::min()) {
        counter = std::numeric_limits<int>::min();
    } else {
        counter = static_cast<int>(sum);
    }
}
