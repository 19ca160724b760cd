// The two temperature units and whole-degree conversions between them, integer division
// truncating toward zero.
#pragma once

#include <cstdint>

// Values of the unit setting (TempType).
inline constexpr int32_t kCelsius = 0;
inline constexpr int32_t kFahrenheit = 1;

// The products wrap in 32 bits as the displayed values always have; the unsigned detour
// keeps that wrap defined instead of overflowing a signed int.
constexpr int32_t CelsiusToFahrenheit(int32_t celsius) {
    return static_cast<int32_t>(9u * static_cast<uint32_t>(celsius)) / 5 + 32;
}

constexpr int32_t FahrenheitToCelsius(int32_t fahrenheit) {
    uint32_t aboveFreezing = static_cast<uint32_t>(fahrenheit) - 32u;
    return static_cast<int32_t>(5u * aboveFreezing) / 9;
}
