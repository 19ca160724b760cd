// One reading of the monitor as the print mode reports it, and the four ways it is written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "monitor/AlarmRules.h"
#include "monitor/ReadingTable.h"
#include "settings/MonitorSettings.h"

struct PciLocation {
    uint8_t bus = 0;
    uint8_t device = 0;
    uint8_t function = 0;
};

struct AlarmState {
    bool armed = false;
    bool holds = false;
};

struct PrintReport {
    bool demo = false;              // the simulated board, not the hardware
    std::optional<PciLocation> pci; // where the monitor function was found
    bool read = false;              // the readings below are valid
    std::string error;              // why not, as one line
    MonitorSettings settings;       // as loaded from user.dat (thresholds in its unit)
    TickReadings readings;
    std::array<AlarmState, kAlarmCount> alarms{};
};

// 0, or 2 when an armed alarm holds, or 3 when nothing was read.
int ReportExitStatus(const PrintReport& report);

// One line per reading, as the dialog shows it, each armed alarm that holds marked.
std::string FormatText(const PrintReport& report);
// The JSON document, schema 1 (see the manual page).
std::string FormatJson(const PrintReport& report);
// The Prometheus text exposition (also valid OpenMetrics), as the node exporter's textfile
// collector reads it.
std::string FormatOpenMetrics(const PrintReport& report);
// One monitoring-plugin status line with performance data.
std::string FormatCheck(const PrintReport& report);

// Shortest text that reads back as the same number: the same digits on every build.
std::string NumberText(double value);
std::string NumberText(float value);
// "0000:BB:DD.F".
std::string PciText(const PciLocation& pci);
// A multi-line message as one line: each run of line ends becomes one space.
std::string OneLine(const std::string& text);
