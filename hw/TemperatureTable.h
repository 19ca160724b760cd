// Degrees Celsius of the temperature inputs' raw readings: entry i belongs to raw value
// 243 - i (entry 0 is raw 243 = 110 degC, entry 228 is raw 15 = -50 degC).
#pragma once

#include <cstdint>

inline constexpr int kTemperatureTableSize = 229;
inline constexpr uint8_t kTemperatureTableTopRaw = 243;
inline constexpr uint8_t kTemperatureTableBottomRaw = 15;
// Entry of raw 75, 0 degC: what raw values outside the table read as.
inline constexpr int kTemperatureTableZeroEntry = 168;

extern const int16_t kTemperatureTable[kTemperatureTableSize];
