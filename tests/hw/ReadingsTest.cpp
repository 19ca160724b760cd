#include "tests/hw/HwTestSupport.h"

#include <cstdio>
#include <functional>

#include "arith/ExactArithmetic.h"
#include "platform/sim/TypicalBoard.h"
#include "tests/support/NumberTables.h"

namespace hwtest {
namespace {

constexpr uint16_t kBase = platform::sim::kTypicalWindowBase;

// Degrees Celsius for every raw byte, row = high hex digit, column = low hex digit.
// clang-format off
constexpr int kCelsiusByRaw[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -50,  // 0x00
    -49, -47, -45, -43, -41, -39, -38, -37, -35, -34, -33, -32, -31, -30, -29, -28,  // 0x10
    -27, -26, -25, -24, -24, -23, -22, -21, -20, -20, -19, -18, -17, -17, -16, -15,  // 0x20
    -15, -14, -14, -13, -12, -12, -11, -11, -10, -9, -9, -8, -8, -7, -7, -6,  // 0x30
    -6, -5, -5, -4, -4, -3, -3, -2, -2, -1, -1, 0, 0, 1, 1, 1,  // 0x40
    3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 9,  // 0x50
    9, 9, 10, 10, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 15, 15,  // 0x60
    16, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 21, 22, 22,  // 0x70
    22, 23, 23, 24, 24, 25, 25, 26, 26, 26, 27, 27, 27, 28, 28, 29,  // 0x80
    29, 30, 30, 30, 31, 31, 32, 32, 33, 33, 34, 34, 35, 35, 35, 36,  // 0x90
    36, 37, 37, 38, 38, 39, 39, 40, 40, 41, 41, 42, 42, 43, 43, 44,  // 0xA0
    44, 45, 45, 46, 46, 47, 48, 48, 49, 49, 50, 51, 51, 52, 52, 53,  // 0xB0
    53, 54, 55, 55, 56, 57, 57, 58, 59, 59, 60, 61, 62, 62, 63, 64,  // 0xC0
    65, 66, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,  // 0xD0
    80, 81, 83, 84, 85, 86, 88, 89, 91, 92, 94, 96, 97, 99, 101, 103,  // 0xE0
    105, 107, 109, 110, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0xF0
};
// clang-format on

TEST(RawToCelsius, EveryRawByteGivesTheDocumentedDegrees) {
    CSensorChip chip; // on the default empty bus
    for (int raw = 0; raw < 256; ++raw) {
        EXPECT_EQ(chip.RawToCelsius(static_cast<uint8_t>(raw)), kCelsiusByRaw[raw])
            << "raw " << raw;
    }
}

class ReadingsTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        platform::sim::BuildTypicalBoard(board);
        CSensorChip locate;
        ASSERT_EQ(g_MonitorBase, kBase);
        board.ClearLog();
    }

    // Six decimals, the precision the readings are documented to.
    static std::string Six(double volts) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", volts);
        return text;
    }

    CSensorChip chip;
};

TEST_F(ReadingsTest, TemperaturesReadTheRegisterTheBoardNames) {
    board.SetRegister(0x20, 0xB5); // 47
    board.SetRegister(0x21, 0x50); // 3
    const std::pair<uint8_t, uint8_t> wirings[] = {{0x20, 0x21}, {0x21, 0x20}, {0x21, 0x21}};
    for (auto [cpu, sys] : wirings) {
        BoardConfig.CpuTempRegister = cpu;
        BoardConfig.SysTempRegister = sys;
        EXPECT_EQ(chip.GetCpuTemp(), kCelsiusByRaw[board.Register(cpu)]);
        EXPECT_EQ(chip.GetSysTemp(), kCelsiusByRaw[board.Register(sys)]);
        const std::vector<PortOp> expected = {Read(kBase + cpu, 1, board.Register(cpu)),
                                              Read(kBase + sys, 1, board.Register(sys))};
        EXPECT_EQ(TakeLog(), expected);
    }
}

TEST_F(ReadingsTest, UnsetTemperatureRegisterReadsRegister0) {
    board.SetRegister(0x00, 0xF3);
    EXPECT_EQ(chip.GetCpuTemp(), 110);
    EXPECT_EQ(TakeLog(), std::vector<PortOp>{Read(kBase, 1, 0xF3)});
}

TEST_F(ReadingsTest, EveryCallReadsTheChipAgain) {
    BoardConfig.CpuTempRegister = 0x20;
    board.SetRegister(0x20, 0xB5);
    const int before = chip.GetCpuTemp();
    board.SetRegister(0x20, 0xC0);
    EXPECT_NE(chip.GetCpuTemp(), before);

    board.SetRegister(0x23, 100);
    const double lower = chip.GetV25();
    board.SetRegister(0x23, 101);
    EXPECT_GT(chip.GetV25(), lower);
}

struct VoltageCase {
    const char* reading;
    std::function<double(CSensorChip&)> read;
    uint8_t reg;
    uint8_t byte;
    const char* expected;
};

TEST_F(ReadingsTest, VoltagesMatchTheDocumentedValuesToSixDecimals) {
    // R3 = R4 and R1 = R2: both large rails divide by 2.
    BoardConfig.R1 = BoardConfig.R2 = BoardConfig.R3 = BoardConfig.R4 = 10.0f;
    const VoltageCase cases[] = {
        {"VCore", &CSensorChip::GetVCore, 0x22, 65, "0.836187"},
        {"VCore", &CSensorChip::GetVCore, 0x22, 64, "3.868436"}, // taken as 320
        {"VCore", &CSensorChip::GetVCore, 0x22, 0, "3.107401"},
        {"VCore", &CSensorChip::GetVCore, 0x22, 255, "3.095510"},
        {"V25", &CSensorChip::GetV25, 0x23, 0, "0.063261"},
        {"V25", &CSensorChip::GetV25, 0x23, 205, "2.500951"},
        {"V33", &CSensorChip::GetV33, 0x24, 203, "3.302892"},
        {"V33", &CSensorChip::GetV33, 0x24, 255, "4.127347"},
        {"V50", &CSensorChip::GetV50, 0x25, 128, "2.536530"},
        {"V50", &CSensorChip::GetV50, 0x25, 255, "4.952816"},
        {"V12", &CSensorChip::GetV12, 0x26, 128, "2.536530"},
        {"V12", &CSensorChip::GetV12, 0x26, 255, "4.952816"},
    };
    for (const VoltageCase& c : cases) {
        board.SetRegister(c.reg, c.byte);
        EXPECT_EQ(Six(c.read(chip)), c.expected) << c.reading << " byte " << int{c.byte};
        EXPECT_EQ(TakeLog(), std::vector<PortOp>{Read(kBase + c.reg, 1, c.byte)}) << c.reading;
    }
}

// The committed table holds every reading worked out in exact arithmetic, rounded once per
// step: the readings must agree with it bit for bit, on every FPU.
TEST_F(ReadingsTest, VoltagesAreBitExactForEveryByte) {
    BoardConfig.R1 = 33.0f;
    BoardConfig.R2 = 7.5f;
    BoardConfig.R3 = 15.0f;
    BoardConfig.R4 = 4.7f; // not exact in single precision: the widened value counts
    using Reading = double (CSensorChip::*)();
    const Reading readings[] = {&CSensorChip::GetVCore, &CSensorChip::GetV25, &CSensorChip::GetV33,
                                &CSensorChip::GetV50, &CSensorChip::GetV12};
    for (const testsupport::ReadingsRow& row : testsupport::ReadingsTable()) {
        for (uint8_t reg = 0x22; reg <= 0x26; ++reg) {
            board.SetRegister(reg, static_cast<uint8_t>(row.byte));
        }
        for (int rail = 0; rail < 5; ++rail) {
            const double volts = (chip.*readings[rail])();
            EXPECT_EQ(testsupport::BitsOf(volts), row.volts[rail])
                << "byte " << row.byte << " rail " << rail;
            if (rail > 0) { // the supervised rails, as a tick holds them
                EXPECT_EQ(testsupport::BitsOf(exact::ToFloat(volts)), row.rails[rail - 1])
                    << "byte " << row.byte << " rail " << rail;
            }
        }
    }
}

struct FanCase {
    uint8_t divisors; // register 0x47
    uint8_t count;
    int rpm;
};

// Fan input 1 counts in 0x29 with divisor bits 5-4, fan input 2 in 0x2A with bits 7-6.
void WireFans(uint8_t cpuInput, uint8_t sysInput) {
    const auto wire = [](uint8_t input, uint8_t& count, uint8_t& mask, uint8_t& shift) {
        count = input == 1 ? 0x29 : 0x2A;
        mask = input == 1 ? 0x30 : 0xC0;
        shift = input == 1 ? 4 : 6;
    };
    wire(cpuInput, BoardConfig.CpuFanCountRegister, BoardConfig.CpuFanDivisorMask,
         BoardConfig.CpuFanDivisorShift);
    wire(sysInput, BoardConfig.SysFanCountRegister, BoardConfig.SysFanDivisorMask,
         BoardConfig.SysFanDivisorShift);
}

TEST_F(ReadingsTest, FanSpeedDividesTheConstantByDivisorThenCount) {
    WireFans(1, 2);
    // Divisor exponent d in bits 5-4 for the CPU fan (input 1), bits 7-6 for the system fan.
    const FanCase cases[] = {
        {0x00, 1, 1310700}, {0x30, 255, 642},  {0x30, 200, 819}, {0x10, 145, 4519},
        {0x20, 255, 1285},  {0x00, 255, 5140}, {0x30, 0, 0},     {0x00, 0, 0},
        {0xCF, 100, 13107}, // bits 7-6 and 3-0 belong to others
    };
    for (const FanCase& c : cases) {
        board.SetRegister(0x47, c.divisors);
        board.SetRegister(0x29, c.count);
        EXPECT_EQ(chip.GetCpuFanRpm(), c.rpm)
            << "0x47 " << int{c.divisors} << " count " << int{c.count};
        // The divisor register is read first, even when the count turns out to be 0.
        const std::vector<PortOp> expected = {Read(kBase + 0x47, 1, c.divisors),
                                              Read(kBase + 0x29, 1, c.count)};
        EXPECT_EQ(TakeLog(), expected);
    }
    const FanCase systemCases[] = {{0xC0, 255, 642}, {0x30, 100, 13107}, {0x40, 100, 6553}};
    for (const FanCase& c : systemCases) {
        board.SetRegister(0x47, c.divisors);
        board.SetRegister(0x2A, c.count);
        EXPECT_EQ(chip.GetSysFanRpm(), c.rpm) << "0x47 " << int{c.divisors};
    }
}

TEST_F(ReadingsTest, EachFanHearsOnlyItsOwnDivisorBits) {
    board.SetRegister(0x29, 100);
    board.SetRegister(0x2A, 100);
    WireFans(2, 1);
    board.SetRegister(0x47, 0x30); // d = 3 for input 1 only
    EXPECT_EQ(chip.GetCpuFanRpm(), 13107);
    EXPECT_EQ(chip.GetSysFanRpm(), 1638);
    board.SetRegister(0x47, 0xC0); // d = 3 for input 2 only
    EXPECT_EQ(chip.GetCpuFanRpm(), 1638);
    EXPECT_EQ(chip.GetSysFanRpm(), 13107);
}

TEST_F(ReadingsTest, UnsetFanWiringReadsRegister0WithDivisor1) {
    board.SetRegister(0x47, 0xFF);
    board.SetRegister(0x00, 10);
    EXPECT_EQ(chip.GetSysFanRpm(), 131070);
}

TEST_F(ReadingsTest, OutlandishDivisorWiringGivesZeroInsteadOfUndefinedShifts) {
    board.SetRegister(0x47, 0xFF);
    board.SetRegister(0x29, 1);
    BoardConfig.CpuFanCountRegister = 0x29;
    BoardConfig.CpuFanDivisorMask = 0xFF;
    BoardConfig.CpuFanDivisorShift = 0; // d = 255
    EXPECT_EQ(chip.GetCpuFanRpm(), 0);
    BoardConfig.CpuFanDivisorShift = 200; // shifts every bit out: d = 0
    EXPECT_EQ(chip.GetCpuFanRpm(), 1310700);
}

} // namespace
} // namespace hwtest
