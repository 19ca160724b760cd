// Shared fixtures of the hardware tests: a simulated board installed as the process's ports,
// with the process-wide monitor state put back to its start-up values around each test, and
// a scratch directory to run file-reading code in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "hw/BoardConfig.h"
#include "hw/PciConfig.h"
#include "hw/SensorChip.h"
#include "platform/ports/PortIo.h"
#include "platform/sim/SimulatedBoard.h"
#include "tests/support/ScratchDirectory.h"

// Field by field, so a failed comparison of two records reads plainly.
inline void PrintTo(const BoardConfigRecord& r, std::ostream* out) {
    *out << "{CpuTemp " << int{r.CpuTempRegister} << ", SysTemp " << int{r.SysTempRegister}
         << ", CpuFan " << int{r.CpuFanCountRegister} << "/" << int{r.CpuFanDivisorMask} << "/"
         << int{r.CpuFanDivisorShift} << ", SysFan " << int{r.SysFanCountRegister} << "/"
         << int{r.SysFanDivisorMask} << "/" << int{r.SysFanDivisorShift} << ", R1 " << r.R1
         << ", R2 " << r.R2 << ", R3 " << r.R3 << ", R4 " << r.R4 << "}";
}

namespace hwtest {

using platform::sim::ConfigSpace;
using platform::sim::PortOp;
using platform::sim::PortOpKind;

inline PortOp Write32(uint16_t port, uint32_t value) {
    return {PortOpKind::Write, port, 4, value};
}
inline PortOp Read(uint16_t port, uint8_t width, uint32_t value) {
    return {PortOpKind::Read, port, width, value};
}

// The two port operations of one probe of the device scan, on a bus where it finds nothing
// unless `ids` says otherwise.
inline void AppendProbe(std::vector<PortOp>& ops, uint8_t bus, uint8_t device, uint8_t function,
                        uint32_t ids = 0xFFFFFFFFu) {
    ops.push_back(Write32(kPciAddressPort, CPciConfig::MakePciAddress(bus, device, function, 0)));
    ops.push_back(Read(kPciDataPort, 4, ids));
}

// Every probe of a scan up to and including the probe number `probes` (1-based), the last
// one answering with `lastIds`.
inline std::vector<PortOp> ScanOps(int probes, uint32_t lastIds = 0xFFFFFFFFu) {
    std::vector<PortOp> ops;
    for (int i = 0; i < probes; ++i) {
        const uint32_t ids = i + 1 == probes ? lastIds : 0xFFFFFFFFu;
        AppendProbe(ops, static_cast<uint8_t>(i / 256), static_cast<uint8_t>(i / 8 % 32),
                    static_cast<uint8_t>(i % 8), ids);
    }
    return ops;
}

inline int ProbeNumber(uint8_t bus, uint8_t device, uint8_t function) {
    return bus * 256 + device * 8 + function + 1;
}

inline constexpr uint32_t kMonitorIds = uint32_t{kMonitorDeviceId} << 16 | kMonitorVendorId;

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_MonitorBase = kMonitorNotFound;
        BoardConfig = {};
        platform::SetPorts(&board);
    }
    void TearDown() override {
        platform::SetPorts(nullptr);
        g_MonitorBase = kMonitorNotFound;
        BoardConfig = {};
    }

    // The operations logged since the last call.
    std::vector<PortOp> TakeLog() {
        std::vector<PortOp> ops = board.Log();
        board.ClearLog();
        return ops;
    }

    platform::sim::SimulatedBoard board;
};

// Tests that read the board description run inside a fresh empty directory, since the
// file is found by a relative name.
using testsupport::ScratchDirectory;

} // namespace hwtest
