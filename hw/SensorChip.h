// The monitoring chip. Stateless: every construction finds the monitoring function afresh and
// publishes the base of its register window in g_MonitorBase, and every reading reads the
// chip afresh through that window.
#pragma once

#include <cstdint>

#include "hw/MonitorIds.h"

// Base of the chip's register window; kMonitorNotFound (0xFFFF) while not found.
extern uint16_t g_MonitorBase;

class CSensorChip {
public:
    // Scans the PCI bus for the monitoring function and sets g_MonitorBase from its
    // configuration word 0x70, or to 0xFFFF when there is none or the base is 0.
    CSensorChip();

    // The register at g_MonitorBase + index (16-bit sum). While the monitor is not found no
    // port is touched and 0xFF is returned, as an absent device would read.
    uint8_t ReadRegister(uint8_t index);

    // Whole degrees Celsius; raw values outside 15-243 give 0.
    int RawToCelsius(uint8_t raw);

    int GetCpuTemp();
    int GetSysTemp();
    // RPM, 0 when the fan gives no count.
    int GetCpuFanRpm();
    int GetSysFanRpm();
    // Volts.
    double GetVCore();
    double GetV25();
    double GetV33();
    double GetV50();
    double GetV12();

    // Reads "hmhard.dat" in the current directory into BoardConfig and checks that the
    // firmware set the monitor up. 0 ready, 1 board file missing or invalid, 2 monitor absent
    // or not initialised.
    int LoadBoardConfig();
};
