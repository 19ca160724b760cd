/*
 * These tests run CPciConfig against the simulated board. They check MakePciAddress's bit layout,
 * FindPciDevice's scan of buses 0 to 2 in bus, device, function order, and ReadPciByte and
 * ReadPciWord. Both read methods rescan for the function on every call, then write the
 * configuration address port and read one lane of the data port. Expected port logs are built with
 * ScanOps, so the scan's length and order are checked as well as the final reads.
 */
#include "tests/hw/HwTestSupport.h"

#include "platform/sim/TypicalBoard.h"

namespace hwtest {
namespace {

struct AddressCase {
    uint8_t bus, device, function, reg;
    uint32_t expected;
};

TEST(MakePciAddress, AddsTheFieldsBelowTheEnableBit) {
    // Example: bus 1, device 3, function 2, register 0x41 gives 0x80000000 + 0x10000 + 0x1800 +
    // 0x200 + 0x41 = 0x80011A41.
    const AddressCase cases[] = {
        {0, 0, 0, 0x00, 0x80000000u},
        {1, 3, 2, 0x41, 0x80011A41u}, // register's low bits stay in the address
        {0, 7, 4, 0x70, 0x80003C70u},
        {2, 31, 7, 0xFF, 0x8002FFFFu},
        {255, 0, 0, 0x00, 0x80FF0000u},
        {0, 32, 0, 0x00, 0x80010000u}, // added, not masked: device 32 spills into the bus
        {0, 0, 8, 0x00, 0x80000800u},  // function 8 spills into the device
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(CPciConfig::MakePciAddress(c.bus, c.device, c.function, c.reg), c.expected)
            << int{c.bus} << ":" << int{c.device} << "." << int{c.function} << " reg "
            << int{c.reg};
    }
}

class FindPciDeviceTest : public BoardTest {
protected:
    // Outputs start as a marker so that "untouched" can be checked.
    int Find(uint16_t vendor = kMonitorVendorId, uint16_t device = kMonitorDeviceId) {
        // 0xEE is a marker: a failed search must leave all three outputs at it.
        bus = dev = fn = 0xEE;
        return CPciConfig().FindPciDevice(vendor, device, bus, dev, fn);
    }
    uint8_t bus = 0, dev = 0, fn = 0;
};

// 768 probes is 3 buses × 32 devices × 8 functions, and no function answers, so the result is 0.
TEST_F(FindPciDeviceTest, EmptyBusIsScannedFully768ProbesInBusDeviceFunctionOrder) {
    EXPECT_EQ(Find(), 0);
    EXPECT_EQ(TakeLog(), ScanOps(768));
    EXPECT_EQ(bus, 0xEE);
    EXPECT_EQ(dev, 0xEE);
    EXPECT_EQ(fn, 0xEE);
}

TEST_F(FindPciDeviceTest, StopsAtTheProbeThatFindsTheFunction) {
    struct Location {
        uint8_t bus, device, function;
    };
    const Location locations[] = {{0, 0, 0}, {0, 7, 4}, {0, 31, 7}, {1, 0, 0}, {2, 31, 7}};
    for (const Location& at : locations) {
        SCOPED_TRACE(testing::Message()
                     << int{at.bus} << ":" << int{at.device} << "." << int{at.function});
        board.AddMonitorFunction(at.bus, at.device, at.function);
        board.ClearLog();
        EXPECT_EQ(Find(), 1);
        EXPECT_EQ(bus, at.bus);
        EXPECT_EQ(dev, at.device);
        EXPECT_EQ(fn, at.function);
        // The scan stops at the matching probe. For 0:7.4, ProbeNumber gives 7×8 + 4 + 1 = 61
        // probes.
        EXPECT_EQ(TakeLog(), ScanOps(ProbeNumber(at.bus, at.device, at.function), kMonitorIds));
        // Removed so that the next location holds the only matching function.
        board.RemoveFunction(at.bus, at.device, at.function);
    }
}

TEST_F(FindPciDeviceTest, FirstOfTwoFunctionsWithTheSameIdsWins) {
    struct Pair {
        uint8_t firstBus, firstDevice, firstFunction; // first in scan order
        uint8_t laterBus, laterDevice, laterFunction;
    };
    const Pair pairs[] = {
        {0, 9, 0, 1, 0, 0}, // lower bus wins over lower device
        {1, 2, 7, 1, 3, 0}, // lower device wins over lower function
        {2, 5, 1, 2, 5, 6}, // lower function
    };
    for (const Pair& p : pairs) {
        // A new board per pair keeps functions from earlier pairs out of the search.
        platform::sim::SimulatedBoard fresh;
        platform::SetPorts(&fresh);
        // Added in the opposite order, so the result cannot come from the insertion order.
        fresh.AddMonitorFunction(p.laterBus, p.laterDevice, p.laterFunction);
        fresh.AddMonitorFunction(p.firstBus, p.firstDevice, p.firstFunction);
        EXPECT_EQ(Find(), 1);
        EXPECT_EQ(bus, p.firstBus);
        EXPECT_EQ(dev, p.firstDevice);
        EXPECT_EQ(fn, p.firstFunction);
    }
}

TEST_F(FindPciDeviceTest, BothIdsMustMatch) {
    board.AddFunction(0, 0, 0, kMonitorVendorId, 0x1234);
    board.AddFunction(0, 1, 0, 0x1234, kMonitorDeviceId);
    // None of the three matches both IDs, the swapped pair included, so the search fails until
    // device 3 is added.
    board.AddFunction(0, 2, 0, kMonitorDeviceId, kMonitorVendorId); // IDs swapped
    EXPECT_EQ(Find(), 0);

    board.AddMonitorFunction(0, 3, 0);
    EXPECT_EQ(Find(), 1);
    EXPECT_EQ(dev, 3);
}

TEST_F(FindPciDeviceTest, FunctionOnBus3IsNotFound) {
    board.AddMonitorFunction(3, 0, 0);
    EXPECT_EQ(Find(), 0);
    // The scan covers buses 0 to 2 only, so a function on bus 3 still costs the full 768 probes
    // and is not found.
    EXPECT_EQ(board.OperationCount(), 768u * 2);
}

TEST_F(FindPciDeviceTest, FindsAnyIdsAskedFor) {
    board.AddFunction(1, 4, 2, 0xABCD, 0x0042);
    EXPECT_EQ(Find(0xABCD, 0x0042), 1);
    EXPECT_EQ(bus, 1);
    EXPECT_EQ(dev, 4);
    EXPECT_EQ(fn, 2);
}

// The port operations after the scan: the configuration reads proper.
class ConfigReadTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        monitor = &platform::sim::BuildTypicalBoard(board);
        // Each register from 0x40 to 0x7F gets its own value (0xA0 + offset, wrapping past 0xFF),
        // so a read of the wrong register shows up.
        for (int offset = 0x40; offset < 0x80; ++offset) {
            monitor->SetByte(static_cast<uint8_t>(offset), static_cast<uint8_t>(0xA0 + offset));
        }
        board.ClearLog();
    }

    // The log after the scan, which must be the typical board's 61 probes.
    std::vector<PortOp> OpsAfterScan() {
        std::vector<PortOp> ops = TakeLog();
        const std::vector<PortOp> scan = ScanOps(ProbeNumber(0, 7, 4), kMonitorIds);
        EXPECT_GE(ops.size(), scan.size());
        if (ops.size() < scan.size()) {
            return {};
        }
        // The log must begin with the 61-probe scan; only the operations after it are returned.
        EXPECT_TRUE(std::equal(scan.begin(), scan.end(), ops.begin()));
        return {ops.begin() + static_cast<std::ptrdiff_t>(scan.size()), ops.end()};
    }

    platform::sim::ConfigSpace* monitor = nullptr;
};

TEST_F(ConfigReadTest, ByteReadUsesTheDataPortOfTheRegistersLane) {
    const uint8_t registers[] = {0x40, 0x41, 0x42, 0x43, 0x74, 0x7F};
    for (uint8_t reg : registers) {
        SCOPED_TRACE(testing::Message() << "register " << int{reg});
        uint8_t value = 0;
        EXPECT_EQ(CPciConfig().ReadPciByte(kMonitorVendorId, kMonitorDeviceId, reg, value), 0);
        EXPECT_EQ(value, monitor->Byte(reg));
        const std::vector<PortOp> expected = {
            Write32(kPciAddressPort, 0x80003C00u | reg),
            Read(static_cast<uint16_t>(kPciDataPort + reg % 4), 1, monitor->Byte(reg))};
        EXPECT_EQ(OpsAfterScan(), expected);
    }
}

TEST_F(ConfigReadTest, WordReadUsesPort0xCFCOr0xCFE) {
    const uint8_t registers[] = {0x70, 0x72, 0x40, 0x7E};
    for (uint8_t reg : registers) {
        SCOPED_TRACE(testing::Message() << "register " << int{reg});
        uint16_t value = 0;
        EXPECT_EQ(CPciConfig().ReadPciWord(kMonitorVendorId, kMonitorDeviceId, reg, value), 0);
        EXPECT_EQ(value, monitor->Word(reg));
        const std::vector<PortOp> expected = {
            Write32(kPciAddressPort, 0x80003C00u | reg),
            Read(static_cast<uint16_t>(kPciDataPort + reg % 4), 2, monitor->Word(reg))};
        EXPECT_EQ(OpsAfterScan(), expected);
    }
}

TEST_F(ConfigReadTest, WordReadOfAnOddRegisterFailsAfterTheScanWithoutReading) {
    for (uint8_t reg : {uint8_t{0x71}, uint8_t{0x73}, uint8_t{0x41}}) {
        uint16_t value = 0xBEEF;
        // An odd register is rejected with -1 after the scan has found the function, with no
        // address write and the output left unchanged.
        EXPECT_EQ(CPciConfig().ReadPciWord(kMonitorVendorId, kMonitorDeviceId, reg, value), -1);
        EXPECT_EQ(value, 0xBEEF);
        EXPECT_TRUE(OpsAfterScan().empty());
    }
}

TEST_F(BoardTest, ReadsOfAnAbsentFunctionFailAfterAFullScan) {
    for (uint8_t reg : {uint8_t{0x70}, uint8_t{0x71}}) {
        SCOPED_TRACE(testing::Message() << "register " << int{reg});
        uint16_t word = 0xBEEF;
        // Absence takes precedence over the odd register.
        EXPECT_EQ(CPciConfig().ReadPciWord(kMonitorVendorId, kMonitorDeviceId, reg, word), 1);
        EXPECT_EQ(word, 0xBEEF);
        EXPECT_EQ(TakeLog(), ScanOps(768));

        uint8_t byte = 0xEE;
        EXPECT_EQ(CPciConfig().ReadPciByte(kMonitorVendorId, kMonitorDeviceId, reg, byte), 1);
        EXPECT_EQ(byte, 0xEE);
        EXPECT_EQ(TakeLog(), ScanOps(768));
    }
}

TEST_F(BoardTest, EveryReadScansAfresh) {
    ConfigSpace& first = board.AddMonitorFunction(0, 9, 0);
    first.SetByte(0x74, 0x11);
    uint8_t value = 0;
    ASSERT_EQ(CPciConfig().ReadPciByte(kMonitorVendorId, kMonitorDeviceId, 0x74, value), 0);
    EXPECT_EQ(value, 0x11);

    // Device 2 comes before device 9 in scan order, so this new function answers the second read,
    // which shows the first scan's result was not kept.
    board.AddMonitorFunction(0, 2, 0).SetByte(0x74, 0x22);
    ASSERT_EQ(CPciConfig().ReadPciByte(kMonitorVendorId, kMonitorDeviceId, 0x74, value), 0);
    EXPECT_EQ(value, 0x22);
}

} // namespace
} // namespace hwtest
