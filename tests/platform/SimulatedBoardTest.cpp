/*
 * Tests a simulated board that answers port reads and writes. An address latch at
 * kConfigAddressPort chooses a function's 256-byte configuration space, and the data ports read
 * from it. A monitor function's base word opens a 256-port register window. Each test gets a fresh
 * board from the fixture, adds functions, latches an address with Out32, then reads with In8, In16
 * or In32. Reads look the function up at read time, so functions added or removed after the latch
 * still count. The board also logs each operation, and ConfigSpace keeps words and doublewords
 * little-endian.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/sim/SimulatedBoard.h"
#include "platform/sim/TypicalBoard.h"

namespace platform::sim {
namespace {

// Builds the latch value: enable bit 31, bus in bits 23-16, device from bit 11, function from bit
// 8, register in the low byte. Nothing masks the fields, so callers keep device below 32 and
// function below 8. Example: Address(0, 7, 4, 0x70) = 0x80000000 | 0x3800 | 0x400 | 0x70 =
// 0x80003C70.
constexpr uint32_t Address(uint8_t bus, uint8_t device, uint8_t function, uint8_t reg) {
    return 0x80000000u | uint32_t{bus} << 16 | uint32_t{device} << 11 | uint32_t{function} << 8 |
           reg;
}

class SimulatedBoardTest : public ::testing::Test {
protected:
    SimulatedBoard board;
};

TEST_F(SimulatedBoardTest, DataPortsReadAllOnesWithoutAFunction) {
    board.Out32(kConfigAddressPort, Address(0, 0, 0, 0));
    EXPECT_EQ(board.In32(kConfigDataPort), 0xFFFFFFFFu);
    for (uint16_t port = kConfigDataPort; port <= kConfigDataPort + 3; ++port) {
        EXPECT_EQ(board.In8(port), 0xFF);
        EXPECT_EQ(board.In16(port), 0xFFFF);
    }
}

TEST_F(SimulatedBoardTest, AddressLatchReadsBack) {
    // 0x80003C73 is Address(0, 7, 4, 0x73); the latch returns all 32 bits as written, including
    // the register's two low bits.
    board.Out32(kConfigAddressPort, 0x80003C73u);
    EXPECT_EQ(board.In32(kConfigAddressPort), 0x80003C73u);
}

TEST_F(SimulatedBoardTest, DataPortOffsetSelectsTheByteOrWordOfTheLatchedDoubleword) {
    // The vendor goes in the low word of offset 0 and the device in the high word, which is why
    // offset 0 reads 0x22221111 further down.
    ConfigSpace& function = board.AddFunction(0, 7, 4, 0x1111, 0x2222);
    function.SetDword(0x40, 0x44332211u);
    // The register's two low bits in the latch do not move the doubleword.
    for (uint8_t reg : {uint8_t{0x40}, uint8_t{0x43}}) {
        board.Out32(kConfigAddressPort, Address(0, 7, 4, reg));
        EXPECT_EQ(board.In32(kConfigDataPort), 0x44332211u);
        EXPECT_EQ(board.In8(0xCFC), 0x11);
        EXPECT_EQ(board.In8(0xCFD), 0x22);
        EXPECT_EQ(board.In8(0xCFE), 0x33);
        EXPECT_EQ(board.In8(0xCFF), 0x44);
        // A 16-bit read takes two byte lanes, low port first: lanes 0x11 and 0x22 give 0x2211.
        EXPECT_EQ(board.In16(0xCFC), 0x2211);
        EXPECT_EQ(board.In16(0xCFE), 0x4433);
        EXPECT_EQ(board.In16(0xCFF), 0xFF44); // the lane past 0xCFF is no data port
    }
    board.Out32(kConfigAddressPort, Address(0, 7, 4, 0x00));
    EXPECT_EQ(board.In32(kConfigDataPort), 0x22221111u);
}

TEST_F(SimulatedBoardTest, EnableBitClearReadsAllOnes) {
    // The latch value 0 would name function 0/0/0 if bit 31 were set; only the enable bit
    // separates the two reads below.
    board.AddFunction(0, 0, 0, 0x1111, 0x2222);
    board.Out32(kConfigAddressPort, 0x00000000u);
    EXPECT_EQ(board.In32(kConfigDataPort), 0xFFFFFFFFu);
    EXPECT_EQ(board.In8(kConfigDataPort), 0xFF);
    board.Out32(kConfigAddressPort, 0x80000000u);
    EXPECT_EQ(board.In32(kConfigDataPort), 0x22221111u);
}

TEST_F(SimulatedBoardTest, FunctionsSitAtAnyBusDeviceAndFunction) {
    struct Place {
        uint8_t bus, device, function;
    };
    const Place places[] = {{0, 0, 0}, {2, 31, 7}, {3, 1, 1}, {200, 16, 5}, {255, 31, 7}};
    for (const Place& p : places) {
        // Each function's vendor is its bus and its device ID is device << 8 | function, so offset
        // 0 identifies the place. For {2, 31, 7} that reads 0x1F07 << 16 | 2 = 0x1F070002.
        board.AddFunction(p.bus, p.device, p.function, p.bus, uint16_t(p.device << 8 | p.function));
    }
    for (const Place& p : places) {
        board.Out32(kConfigAddressPort, Address(p.bus, p.device, p.function, 0));
        EXPECT_EQ(board.In32(kConfigDataPort), uint32_t(p.device << 8 | p.function) << 16 | p.bus);
    }
    // Neighbours stay empty.
    board.Out32(kConfigAddressPort, Address(2, 31, 6, 0));
    EXPECT_EQ(board.In32(kConfigDataPort), 0xFFFFFFFFu);
    // Device 32 and function 8 are each one past the range the latch can encode.
    EXPECT_THROW(board.AddFunction(0, 32, 0, 1, 1), std::out_of_range);
    EXPECT_THROW(board.AddFunction(0, 0, 8, 1, 1), std::out_of_range);
}

TEST_F(SimulatedBoardTest, AddingReplacingAndRemovingTakeEffectOnTheLatchedAddress) {
    // The address is latched before any function exists there, so the reads below show the lookup
    // happens at read time.
    board.Out32(kConfigAddressPort, Address(1, 2, 3, 0));
    board.AddFunction(1, 2, 3, 0xAAAA, 0xBBBB);
    EXPECT_EQ(board.In32(kConfigDataPort), 0xBBBBAAAAu);
    // AddFunction at an occupied place replaces the function instead of failing.
    board.AddFunction(1, 2, 3, 0xCCCC, 0xDDDD);
    EXPECT_EQ(board.In32(kConfigDataPort), 0xDDDDCCCCu);
    board.RemoveFunction(1, 2, 3);
    EXPECT_EQ(board.In32(kConfigDataPort), 0xFFFFFFFFu);
    EXPECT_EQ(board.FindFunction(1, 2, 3), nullptr);
}

TEST_F(SimulatedBoardTest, RegisterWindowFollowsTheBaseWordOfItsFunction) {
    // SetRegister fills the window's 256 registers with i ^ 0x5A, so each value differs from its
    // index, and a read shows which register answered.
    ConfigSpace& monitor = board.AddMonitorFunction(0, 7, 4);
    for (int i = 0; i < 256; ++i) {
        board.SetRegister(static_cast<uint8_t>(i), static_cast<uint8_t>(i ^ 0x5A));
    }
    struct Case {
        uint16_t word;
        uint16_t port;
        uint8_t expected;
    };
    // The base is the word with bit 0 masked off: 0x6001 opens 0x6000-0x60FF, and 0x0400 works
    // with bit 0 clear. A masked base of 0 opens no window, so 0x0001 and 0x0000 read all ones.
    // 0xFF01 places register 0xFF at port 0xFFFF.
    const Case cases[] = {
        {0x6001, 0x6000, 0x00 ^ 0x5A}, {0x6001, 0x6047, 0x47 ^ 0x5A},
        {0x6001, 0x60FF, 0xFF ^ 0x5A}, {0x6001, 0x5FFF, 0xFF}, // below the window
        {0x6001, 0x6100, 0xFF},                                // above it
        {0x0400, 0x0447, 0x47 ^ 0x5A}, {0x0001, 0x0000, 0xFF}, // no base, no window
        {0x0000, 0x0047, 0xFF},        {0xFF01, 0xFFFF, 0xFF ^ 0x5A},
    };
    for (const Case& c : cases) {
        monitor.SetWord(kWindowBaseOffset, c.word);
        EXPECT_EQ(board.In8(c.port), c.expected) << "word " << c.word << " port " << c.port;
    }
    monitor.SetWord(kWindowBaseOffset, 0x6001);
    // A 16-bit window read joins registers 0x10 and 0x11, low port in the low byte.
    EXPECT_EQ(board.In16(0x6010), ((0x11 ^ 0x5A) << 8) | (0x10 ^ 0x5A));
    board.RemoveFunction(0, 7, 4);
    EXPECT_EQ(board.In8(0x6010), 0xFF);
}

TEST_F(SimulatedBoardTest, WritesOtherThanTheAddressAreDropped) {
    ConfigSpace& function = board.AddFunction(0, 0, 0, 0x1111, 0x2222);
    board.Out32(kConfigAddressPort, Address(0, 0, 0, 0));
    // A data-port write changes neither the function's configuration space nor the latch.
    board.Out32(kConfigDataPort, 0x12345678u);
    EXPECT_EQ(function.Dword(0), 0x22221111u);
    EXPECT_EQ(board.In32(kConfigAddressPort), Address(0, 0, 0, 0));
}

TEST_F(SimulatedBoardTest, LogRecordsEveryOperationAndCanBeSwitchedOff) {
    // BuildTypicalBoard's offset 0x70 at 0/7/4 reads 0x6001, so its window starts at 0x6000. Port
    // 0x6040 is then register 0x40.
    BuildTypicalBoard(board);
    board.Out32(kConfigAddressPort, Address(0, 7, 4, 0x70));
    board.In16(0xCFC);
    board.In8(0x6040);
    // An unmapped port reads all ones and is still logged.
    board.In32(0x1234);
    const std::vector<PortOp> expected = {
        {PortOpKind::Write, 0xCF8, 4, Address(0, 7, 4, 0x70)},
        {PortOpKind::Read, 0xCFC, 2, 0x6001},
        {PortOpKind::Read, 0x6040, 1, 0x01},
        {PortOpKind::Read, 0x1234, 4, 0xFFFFFFFFu},
    };
    EXPECT_EQ(board.Log(), expected);
    EXPECT_EQ(board.OperationCount(), 4u);

    // ClearLog also resets the count, to 2 after the two operations below. With logging off,
    // operations are counted but not recorded.
    board.ClearLog();
    board.SetLogging(false);
    board.In8(0x6040);
    board.Out32(kConfigAddressPort, 0);
    EXPECT_TRUE(board.Log().empty());
    EXPECT_EQ(board.OperationCount(), 2u);
}

TEST_F(SimulatedBoardTest, TypicalBoardIsSetUpLikeFirmwareLeavesIt) {
    ConfigSpace& monitor = BuildTypicalBoard(board);
    EXPECT_EQ(board.FindFunction(0, 7, 4), &monitor);
    EXPECT_EQ(monitor.Dword(0), uint32_t{kMonitorDeviceId} << 16 | kMonitorVendorId);
    // Bit 0 of the base word is masked, as in the window test, before comparing with
    // kTypicalWindowBase.
    EXPECT_EQ(monitor.Word(kWindowBaseOffset) & 0xFFFE, kTypicalWindowBase);
    EXPECT_EQ(monitor.Byte(kEnableOffset) & 1, 1);
    EXPECT_EQ(board.In8(kTypicalWindowBase + kStartRegister) & 1, 1);
}

TEST(ConfigSpace, WordsAndDoublewordsAreLittleEndian) {
    ConfigSpace space;
    space.SetDword(0x10, 0xA1B2C3D4u);
    EXPECT_EQ(space.Byte(0x10), 0xD4);
    EXPECT_EQ(space.Byte(0x13), 0xA1);
    EXPECT_EQ(space.Word(0x12), 0xA1B2);
    // The high byte of a word at 0xFF lands at offset 0x00, not past the space.
    space.SetWord(0xFF, 0x1234); // wraps within the 256 bytes
    EXPECT_EQ(space.Byte(0xFF), 0x34);
    EXPECT_EQ(space.Byte(0x00), 0x12);
}

} // namespace
} // namespace platform::sim
