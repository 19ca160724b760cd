// The voltage band is held in percent of nominal; alarms compare against factors.
#pragma once

#include <bit>
#include <cstdint>

// The limit times the single-precision 0.01, the product rounded once to single precision
// (125 gives exactly 1.25, 110 the float nearest 1.1). The product is formed exactly in
// integers: a double holds only 53 of its up to 56 bits, and rounding twice puts a few limits
// (1834308941 is one) one unit off.
constexpr float BandFactor(uint32_t limitPercent) {
    constexpr uint32_t kBits = std::bit_cast<uint32_t>(0.01f);
    constexpr uint64_t kMantissa = (kBits & 0x7FFFFFu) | 0x800000u;
    constexpr int kScale = 150 - static_cast<int>((kBits >> 23) & 0xFFu); // 0.01f = m / 2^scale
    return static_cast<float>(uint64_t{limitPercent} * kMantissa) /
           static_cast<float>(uint64_t{1} << kScale);
}
