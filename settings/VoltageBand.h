// The voltage band is held in percent of nominal; alarms compare against factors.
#pragma once

#include <cstdint>

#include "arith/ExactArithmetic.h"

// The limit times the single-precision 0.01, the product rounded once to single precision
// (125 gives exactly 1.25, 110 the float nearest 1.1). Rounding twice, through a double, puts
// a few limits (1834308941 is one) one unit off. Every floating-point step after that is exact.
inline float BandFactor(uint32_t limitPercent) {
    return exact::MultiplyToFloat(limitPercent, 0.01f);
}
