// The voltage band is held in percent of nominal; alarms compare against factors.
#pragma once

#include <cstdint>

// The limit times the single-precision 0.01, the product rounded once to single precision
// (125 gives exactly 1.25, 110 the float nearest 1.1).
constexpr float BandFactor(uint32_t limitPercent) {
    return static_cast<float>(static_cast<double>(limitPercent) * static_cast<double>(0.01f));
}
