// The voltage band is held in percent of nominal; alarms compare against factors.
#pragma once

#include <bit>
#include <cstdint>

// The limit times the single-precision 0.01, the product rounded once to single precision
// (125 gives exactly 1.25, 110 the float nearest 1.1). A double holds only 53 of the
// product's up to 56 bits, and rounding twice puts a few limits (1834308941 is one) one unit
// off; so the product is formed exactly in integers and rounded there, to nearest, ties to
// even. Every floating-point step after that is exact.
constexpr float BandFactor(uint32_t limitPercent) {
    constexpr uint32_t kBits = std::bit_cast<uint32_t>(0.01f);
    constexpr uint64_t kMantissa = (kBits & 0x7FFFFFu) | 0x800000u;
    constexpr int kScale = 150 - static_cast<int>((kBits >> 23) & 0xFFu); // 0.01f = m / 2^scale
    constexpr int kFloatDigits = 24;

    uint64_t product = uint64_t{limitPercent} * kMantissa;
    int dropped = std::bit_width(product) - kFloatDigits;
    if (dropped > 0) {
        const uint64_t rest = product & ((uint64_t{1} << dropped) - 1);
        const uint64_t half = uint64_t{1} << (dropped - 1);
        product >>= dropped;
        if (rest > half || (rest == half && (product & 1u) != 0)) {
            ++product; // at most 2^24, still exact in a float
        }
    } else {
        dropped = 0;
    }
    const int exponent = dropped - kScale; // between -30 and 2
    const float scale = exponent >= 0 ? static_cast<float>(1u << exponent)
                                      : 1.0f / static_cast<float>(1u << -exponent);
    return static_cast<float>(product) * scale;
}
