/*
 * Checks the demo board, a typical simulated board whose registers move one step at each Advance
 * call or scan start. A scan start is a write of 0x80000000 (bus 0, device 0, function 0, offset
 * 0) to the configuration address port. Equal step counts give equal registers, and it counts
 * operations without logging them.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/sim/DemoBoard.h"
#include "platform/sim/TypicalBoard.h"

namespace platform::sim {
namespace {

// Snapshot of all 256 window registers, taken from the board's own state.
std::array<uint8_t, 256> Registers(DemoBoard& demo) {
    std::array<uint8_t, 256> registers{};
    for (int i = 0; i < 256; ++i) {
        registers[i] = demo.Board().Register(static_cast<uint8_t>(i));
    }
    return registers;
}

TEST(DemoBoard, StepsAtTheFirstProbeOfEachScanOnly) {
    DemoBoard demo;
    EXPECT_EQ(demo.Step(), 0u);
    demo.Out32(kConfigAddressPort, 0x80003C70u); // a configuration read, not a scan start
    demo.Out32(0x80, 0x80000000u);               // the right value at another port
    EXPECT_EQ(demo.Step(), 0u);
    demo.Out32(kConfigAddressPort, 0x80000000u);
    EXPECT_EQ(demo.Step(), 1u);
    demo.Advance();
    EXPECT_EQ(demo.Step(), 2u);
}

TEST(DemoBoard, SameStepsGiveTheSameRegistersAndTheyMove) {
    DemoBoard first;
    DemoBoard second;
    std::set<std::array<uint8_t, 256>> distinct;
    for (int step = 0; step < 100; ++step) {
        EXPECT_EQ(Registers(first), Registers(second)) << "step " << step;
        distinct.insert(Registers(first));
        first.Advance();
        // One board steps by Advance and the other by scan starts, and both must stay equal.
        second.Out32(kConfigAddressPort, 0x80000000u);
    }
    EXPECT_GT(distinct.size(), 10u);
}

TEST(DemoBoard, IsATypicalBoardThatKeepsNoLog) {
    DemoBoard demo;
    demo.Out32(kConfigAddressPort, 0x80003C70u);
    EXPECT_EQ(demo.In16(kConfigDataPort) & 0xFFFE, kTypicalWindowBase);
    EXPECT_EQ(demo.In8(kTypicalWindowBase + kStartRegister) & 1, 1);
    EXPECT_TRUE(demo.Board().Log().empty());
    // The Out32, In16 and In8 above are counted although none is logged.
    EXPECT_EQ(demo.Board().OperationCount(), 3u);
}

} // namespace
} // namespace platform::sim
