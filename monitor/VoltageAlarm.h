// The voltage alarm's text: one line for every rail outside its band.
#pragma once

#include <array>
#include <string>

#include "monitor/AlarmTexts.h"

// Rail readings as a tick holds them, already rounded to single precision, in the order of
// kRailAlarms.
using RailReadings = std::array<float, kRailCount>;

// Each bound is the single-precision factor times the double nominal, in double precision; a
// reading equal to a bound is inside. The upper bound is tested first and a rail adds at most
// one line. Empty when every rail is inside its band.
std::string ComposeVoltageAlarmText(const RailReadings& volts, float highFactor, float lowFactor);
