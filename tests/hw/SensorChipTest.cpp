/*
 * Checks how CSensorChip finds the monitor's register window. Construction scans the simulated PCI
 * bus for the monitor function and reads the 16-bit word at offset 0x70 of its configuration
 * space. It stores that word with bit 0 cleared in the global g_MonitorBase, or kMonitorNotFound
 * when the function is absent or nothing is left. ReadRegister then reads one byte at
 * g_MonitorBase plus the index, or returns 0xFF without touching a port while the base is not
 * found.
 */
#include "tests/hw/HwTestSupport.h"

#include "platform/sim/TypicalBoard.h"

namespace hwtest {
namespace {

using platform::sim::kWindowBaseOffset;

TEST_F(BoardTest, ConstructionTakesTheBaseFromWord0x70WithBit0Cleared) {
    struct Case {
        uint16_t word;
        uint16_t expectedBase;
    };
    // A word whose only set bit is bit 0 clears to zero, which counts as not found (0xFFFF). The
    // word 0xFFFF itself clears to the usable base 0xFFFE.
    const Case cases[] = {
        {0x6001, 0x6000}, {0x6000, 0x6000}, {0x0401, 0x0400}, {0xFFFF, 0xFFFE},
        {0x0002, 0x0002}, {0x0001, 0xFFFF}, {0x0000, 0xFFFF}, // nothing left: not found
    };
    // On the otherwise empty fixture board, this function at bus 0, device 7, function 4 is the
    // only one the scan can find.
    ConfigSpace& monitor = board.AddMonitorFunction(0, 7, 4);
    for (const Case& c : cases) {
        monitor.SetWord(kWindowBaseOffset, c.word);
        g_MonitorBase = 0x1234; // whatever an earlier construction left
        CSensorChip chip;
        EXPECT_EQ(g_MonitorBase, c.expectedBase) << "word " << c.word;
    }
}

TEST_F(BoardTest, ConstructionPortSequenceIsTheScanThenOneWordRead) {
    platform::sim::BuildTypicalBoard(board);
    board.ClearLog();
    CSensorChip chip;
    std::vector<PortOp> expected = ScanOps(ProbeNumber(0, 7, 4), kMonitorIds);
    // Bus 0, device 7, function 4, offset 0x70: 0x80000000 | 7<<11 (0x3800) | 4<<8 (0x400) | 0x70
    // gives 0x80003C70.
    expected.push_back(Write32(kPciAddressPort, 0x80003C70u));
    expected.push_back(Read(kPciDataPort, 2, 0x6001));
    EXPECT_EQ(TakeLog(), expected);
}

TEST_F(BoardTest, MissingFunctionLeavesTheMonitorNotFound) {
    g_MonitorBase = 0x6000;
    CSensorChip chip;
    EXPECT_EQ(g_MonitorBase, kMonitorNotFound);
    // With no match the whole scan runs, and no configuration word is read after it.
    EXPECT_EQ(TakeLog(), ScanOps(768));
}

TEST_F(BoardTest, EachConstructionFindsTheBaseAfresh) {
    platform::sim::BuildTypicalBoard(board);
    { CSensorChip found; }
    EXPECT_EQ(g_MonitorBase, platform::sim::kTypicalWindowBase);

    board.RemoveFunction(0, 7, 4);
    { CSensorChip missing; }
    EXPECT_EQ(g_MonitorBase, kMonitorNotFound);

    board.AddMonitorFunction(1, 2, 3).SetWord(kWindowBaseOffset, 0x0501);
    { CSensorChip foundElsewhere; }
    EXPECT_EQ(g_MonitorBase, 0x0500);
}

TEST_F(BoardTest, ReadRegisterReadsOneByteAtBasePlusIndex) {
    struct Case {
        uint16_t base;
        uint8_t index;
        uint16_t port;
    };
    const Case cases[] = {
        {0x0400, 0x47, 0x0447}, {0x6000, 0x00, 0x6000},
        {0x6000, 0xFF, 0x60FF}, {0xFFF0, 0x20, 0x0010}, // the sum wraps in 16 bits
        {0xFFFE, 0x01, 0xFFFF},
    };
    CSensorChip chip; // on the empty board: base not found, no window
    board.ClearLog();
    for (const Case& c : cases) {
        g_MonitorBase = c.base; // recomputed from g_MonitorBase on every call
        // Nothing answers on the empty board, so every port in the table reads 0xFF.
        EXPECT_EQ(chip.ReadRegister(c.index), 0xFF);
        EXPECT_EQ(TakeLog(), std::vector<PortOp>{Read(c.port, 1, 0xFF)}) << "base " << c.base;
    }
}

TEST_F(BoardTest, ReadRegisterReturnsTheWindowsRegister) {
    platform::sim::BuildTypicalBoard(board);
    board.SetRegister(0x47, 0x5A);
    CSensorChip chip;
    EXPECT_EQ(chip.ReadRegister(0x47), 0x5A);
    board.SetRegister(0x47, 0xA5);
    EXPECT_EQ(chip.ReadRegister(0x47), 0xA5);
}

TEST_F(BoardTest, ReadRegisterWhileNotFoundTouchesNoPort) {
    CSensorChip chip;
    ASSERT_EQ(g_MonitorBase, kMonitorNotFound);
    board.ClearLog();
    for (int index = 0; index < 256; ++index) {
        EXPECT_EQ(chip.ReadRegister(static_cast<uint8_t>(index)), 0xFF);
    }
    // The count starts from the ClearLog above, so zero means not a single port read or write.
    EXPECT_EQ(board.OperationCount(), 0u);
}

} // namespace
} // namespace hwtest
