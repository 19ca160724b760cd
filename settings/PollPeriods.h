// Polling periods offered by the interval list, in the list's order.
#pragma once

#include <cstdint>

inline constexpr int32_t kPollPeriodCount = 7;
inline constexpr int32_t kPollPeriods[kPollPeriodCount] = {2000,  5000,   10000,  30000,
                                                           60000, 600000, 1800000};

// Brings any index into the table: above it means the longest period, below it the shortest.
constexpr int32_t ClampPollIndex(int32_t index) {
    if (index < 0) {
        return 0;
    }
    return index >= kPollPeriodCount ? kPollPeriodCount - 1 : index;
}

// Milliseconds for an interval-list index; an index outside the table is clamped first.
constexpr int32_t PollPeriodForIndex(int32_t index) {
    return kPollPeriods[ClampPollIndex(index)];
}
