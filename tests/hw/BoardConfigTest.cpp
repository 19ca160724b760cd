/*
 * These tests cover CSensorChip::LoadBoardConfig, which reads hmhard.dat from the current
 * directory into the global BoardConfig record and returns 0, 1 or 2. Each test runs inside a
 * ScratchDirectory, with the typical simulated board installed through BoardTest. BoardFile builds
 * the file text from the parallel key and value tables, with overrides for each case, and
 * ValidRecord is the record the unmodified file must give. The cases show that a bad or missing
 * entry gives 1, that a failed hardware check gives 2, and that a file fault wins over an absent
 * monitor. The port logs pin down the exact order of the scan, the configuration byte read and the
 * window register read.
 */
#include "tests/hw/HwTestSupport.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "platform/sim/TypicalBoard.h"

namespace hwtest {
namespace {

using Overrides = std::map<std::string, std::optional<std::string>>; // nullopt: key left out

// BoardFile writes the keys in this order; the entry of kValidValues at the same index is each
// key's valid value.
const char* const kKeys[] = {
    "CPU_TEMP_PIN", "SYSTEM_TEMP_PIN", "CPU_FAN_PIN", "SYSTEM_FAN_PIN", "R1", "R2", "R3", "R4"};
// Pins 1 and 2 select input 1 or 2 of the chip. R1 to R4 are the four resistor values that
// ValidRecord holds as floats.
const char* const kValidValues[] = {"1", "2", "1", "2", "33", "7.5", "15", "10"};

// A board description with a comment line and CR LF line ends; `overrides` replaces or leaves
// out entries of the valid file.
std::string BoardFile(const Overrides& overrides = {}) {
    std::string text = "// board description of the test board\r\n";
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        // A key without an override keeps its valid value. An override holding nullopt empties the
        // value, so the check below writes no line for that key.
        std::optional<std::string> value = kValidValues[i];
        if (auto it = overrides.find(kKeys[i]); it != overrides.end()) {
            value = it->second;
        }
        if (value) {
            text += std::string(kKeys[i]) + " = " + *value + "\r\n";
        }
    }
    return text;
}

BoardConfigRecord ValidRecord() {
    // Aggregate order, matching PrintTo: the CPU and system temperature registers, then the CPU
    // fan's count register, divisor mask and shift, then the system fan's, then R1 to R4. Pin 1
    // maps to 0x20 and to 0x29 with bits 5-4, and pin 2 maps to 0x21 and to 0x2A with bits 7-6.
    return {0x20, 0x21, 0x29, 0x30, 4, 0x2A, 0xC0, 6, 33.0f, 7.5f, 15.0f, 10.0f};
}

class LoadBoardConfigTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The returned ConfigSpace is the monitor function's configuration space, kept so that
        // tests can set byte 0x74.
        monitor = &platform::sim::BuildTypicalBoard(board);
        // Constructing a chip locates the monitor and stores the window base in g_MonitorBase,
        // which the assertion checks. Clearing the log afterwards leaves only each test's own port
        // operations.
        CSensorChip locate;
        ASSERT_EQ(g_MonitorBase, platform::sim::kTypicalWindowBase);
        board.ClearLog();
    }

    int Load(const std::string& text) {
        // Zeroing BoardConfig first means any field the file does not set stays 0, which the
        // expected records rely on.
        BoardConfig = {};
        scratch.WriteFile("hmhard.dat", text);
        return CSensorChip().LoadBoardConfig();
    }

    ScratchDirectory scratch;
    ConfigSpace* monitor = nullptr;
};

struct FileCase {
    const char* what;
    Overrides overrides;
    int result;
    // How the fields differ from those of the valid file.
    std::function<void(BoardConfigRecord&)> adjust;
};

// Adjustment for cases whose record equals the valid file's.
void Same(BoardConfigRecord&) {}

TEST_F(LoadBoardConfigTest, FileContentsDecideResultAndFields) {
    // Absent pin keys only leave their fields at 0 with result 0, while a pin outside 1..2, a
    // non-number, or an absent, zero or unrepresentable resistor gives 1. Pin "1.5" reads as 1
    // because the integer conversion stops at the dot, and "1.5e1" is 15, the valid R3.
    const FileCase cases[] = {
        {"all keys valid", {}, 0, Same},
        {"pin 1.5 reads as 1", {{"CPU_TEMP_PIN", "1.5"}}, 0, Same},
        {"both temperatures on input 1",
         {{"SYSTEM_TEMP_PIN", "1"}},
         0,
         [](BoardConfigRecord& r) { r.SysTempRegister = 0x20; }},
        {"both fans on input 2",
         {{"CPU_FAN_PIN", "2"}},
         0,
         [](BoardConfigRecord& r) {
             // Pin 2 for the CPU fan gives it the same count register and divisor bits as the
             // system fan.
             r.CpuFanCountRegister = 0x2A;
             r.CpuFanDivisorMask = 0xC0;
             r.CpuFanDivisorShift = 6;
         }},
        {"system fan absent",
         {{"SYSTEM_FAN_PIN", std::nullopt}},
         0,
         [](BoardConfigRecord& r) {
             r.SysFanCountRegister = r.SysFanDivisorMask = r.SysFanDivisorShift = 0;
         }},
        {"no pin keys at all",
         {{"CPU_TEMP_PIN", std::nullopt},
          {"SYSTEM_TEMP_PIN", std::nullopt},
          {"CPU_FAN_PIN", std::nullopt},
          {"SYSTEM_FAN_PIN", std::nullopt}},
         0,
         [](BoardConfigRecord& r) { r = {0, 0, 0, 0, 0, 0, 0, 0, r.R1, r.R2, r.R3, r.R4}; }},
        {"negative resistor", {{"R1", "-33"}}, 0, [](BoardConfigRecord& r) { r.R1 = -33.0f; }},
        {"exponent form", {{"R3", "1.5e1"}}, 0, Same},
        {"pin 3", {{"CPU_TEMP_PIN", "3"}}, 1, [](BoardConfigRecord& r) { r.CpuTempRegister = 0; }},
        {"pin 0",
         {{"SYSTEM_TEMP_PIN", "0"}},
         1,
         [](BoardConfigRecord& r) { r.SysTempRegister = 0; }},
        {"pin -1",
         {{"CPU_FAN_PIN", "-1"}},
         1,
         [](BoardConfigRecord& r) {
             // A rejected pin selects no input, so all three fan fields keep the zero that Load
             // started from.
             r.CpuFanCountRegister = r.CpuFanDivisorMask = r.CpuFanDivisorShift = 0;
         }},
        {"pin as a word",
         {{"SYSTEM_FAN_PIN", "two"}},
         1,
         [](BoardConfigRecord& r) {
             r.SysFanCountRegister = r.SysFanDivisorMask = r.SysFanDivisorShift = 0;
         }},
        {"R2 zero", {{"R2", "0"}}, 1, [](BoardConfigRecord& r) { r.R2 = 0.0f; }},
        {"R2 0.0", {{"R2", "0.0"}}, 1, [](BoardConfigRecord& r) { r.R2 = 0.0f; }},
        {"R2 a word", {{"R2", "seven"}}, 1, [](BoardConfigRecord& r) { r.R2 = 0.0f; }},
        {"R2 absent", {{"R2", std::nullopt}}, 1, [](BoardConfigRecord& r) { r.R2 = 0.0f; }},
        {"R4 absent", {{"R4", std::nullopt}}, 1, [](BoardConfigRecord& r) { r.R4 = 0.0f; }},
        // Values that do not survive narrowing to single precision would make the voltage
        // readings divide by zero or infinity.
        {"R4 below float range", {{"R4", "1e-50"}}, 1, [](BoardConfigRecord& r) { r.R4 = 0.0f; }},
        {"R1 beyond float range",
         {{"R1", "1e99"}},
         1,
         [](BoardConfigRecord& r) { r.R1 = std::numeric_limits<float>::infinity(); }},
        // An early error does not stop the later lookups.
        {"bad pin and bad resistor",
         {{"CPU_TEMP_PIN", "7"}, {"R1", "0"}},
         1,
         [](BoardConfigRecord& r) {
             r.CpuTempRegister = 0;
             r.R1 = 0.0f;
         }},
    };
    // Each case starts from a zeroed record through Load, and the expected record is ValidRecord
    // changed by the case's adjust.
    for (const FileCase& c : cases) {
        EXPECT_EQ(Load(BoardFile(c.overrides)), c.result) << c.what;
        BoardConfigRecord expected = ValidRecord();
        c.adjust(expected);
        EXPECT_EQ(BoardConfig, expected) << c.what;
    }
}

TEST_F(LoadBoardConfigTest, KeysInLowerCaseAreFound) {
    std::string text;
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        std::string key = kKeys[i];
        for (char& ch : key) {
            // The cast to unsigned char keeps std::tolower's argument within its defined range.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        text += key + " = " + kValidValues[i] + "\n";
    }
    EXPECT_EQ(Load(text), 0);
    EXPECT_EQ(BoardConfig, ValidRecord());
}

// Load is bypassed here because it zeroes BoardConfig, and this test needs a preset field to
// survive a rejected key.
TEST_F(LoadBoardConfigTest, InvalidFileKeepsValuesAKeyDidNotSet) {
    scratch.WriteFile("hmhard.dat", BoardFile({{"CPU_TEMP_PIN", "3"}}));
    BoardConfig = {};
    BoardConfig.CpuTempRegister = 0x21;
    EXPECT_EQ(CSensorChip().LoadBoardConfig(), 1);
    EXPECT_EQ(BoardConfig.CpuTempRegister, 0x21);
}

// The chip is constructed before the log is cleared, so the log holds only the load's own
// operations.
TEST_F(LoadBoardConfigTest, ValidFileOnReadyHardwareReadsConfigByte0x74ThenRegister0x40) {
    scratch.WriteFile("hmhard.dat", BoardFile());
    CSensorChip chip;
    board.ClearLog();
    EXPECT_EQ(chip.LoadBoardConfig(), 0);
    std::vector<PortOp> expected = ScanOps(ProbeNumber(0, 7, 4), kMonitorIds);
    // 0x80003C74 is 0x80000000, plus device 7 shifted left 11 (0x3800), plus function 4 shifted
    // left 8 (0x400), plus register 0x74.
    expected.push_back(Write32(kPciAddressPort, 0x80003C74u));
    expected.push_back(Read(kPciDataPort, 1, 0x01));
    expected.push_back(Read(platform::sim::kTypicalWindowBase + 0x40, 1, 0x01));
    EXPECT_EQ(TakeLog(), expected);
}

TEST_F(LoadBoardConfigTest, HardwareCheckNeedsBit0OfBothBytes) {
    struct Case {
        uint8_t enableByte;    // configuration byte 0x74
        uint8_t startRegister; // window register 0x40
        int result;
    };
    // Only bit 0 of each byte counts: 0xFF/0xFF passes and 0xFE fails.
    const Case cases[] = {
        {0x01, 0x01, 0}, {0xFF, 0xFF, 0}, {0x00, 0x01, 2},
        {0xFE, 0x01, 2}, {0x01, 0x00, 2}, {0x01, 0xFE, 2},
    };
    for (const Case& c : cases) {
        // The enable byte lives in PCI configuration space, while register 0x40 lives in the I/O
        // window the board simulates.
        monitor->SetByte(0x74, c.enableByte);
        board.SetRegister(0x40, c.startRegister);
        EXPECT_EQ(Load(BoardFile()), c.result)
            << "0x74 = " << int{c.enableByte} << ", 0x40 = " << int{c.startRegister};
    }
}

TEST_F(LoadBoardConfigTest, MissingFileTouchesNeitherFieldsNorHardware) {
    BoardConfig = ValidRecord();
    // Nothing is written to the empty scratch directory, so the load finds no file, returns 1 and
    // leaves the preset record as it was.
    EXPECT_EQ(CSensorChip().LoadBoardConfig(), 1);
    EXPECT_EQ(BoardConfig, ValidRecord());
    // Only the construction's own scan and base read; no configuration byte, no register.
    EXPECT_EQ(board.OperationCount(), ProbeNumber(0, 7, 4) * 2u + 2u);
}

TEST_F(LoadBoardConfigTest, FileThatIsNotARegularFileCountsAsMissing) {
    // A directory named hmhard.dat stands where the file would be.
    std::filesystem::create_directory(scratch.Path() / "hmhard.dat");
    CSensorChip chip;
    board.ClearLog();
    EXPECT_EQ(chip.LoadBoardConfig(), 1);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(BoardConfig, BoardConfigRecord{});
}

TEST_F(LoadBoardConfigTest, MonitorAbsentGivesResult2WithoutReadingARegister) {
    // With the function removed before construction, the chip finds no base.
    board.RemoveFunction(0, 7, 4);
    scratch.WriteFile("hmhard.dat", BoardFile());
    CSensorChip chip;
    ASSERT_EQ(g_MonitorBase, kMonitorNotFound);
    board.ClearLog();
    EXPECT_EQ(chip.LoadBoardConfig(), 2);
    // The full 768-probe scan belongs to the configuration byte read, which fails, so the window
    // register is never read.
    EXPECT_EQ(TakeLog(), ScanOps(768)); // the configuration byte's scan, nothing after it
}

TEST_F(LoadBoardConfigTest, FunctionGoneSinceLocationGivesResult2) {
    board.RemoveFunction(0, 7, 4); // g_MonitorBase still holds the base found in SetUp
    // Load constructs a fresh chip, and the configuration byte read then finds no function.
    EXPECT_EQ(Load(BoardFile()), 2);
}

TEST_F(LoadBoardConfigTest, FileFaultsComeBeforeHardwareFaults) {
    board.RemoveFunction(0, 7, 4);
    // R3 = 0 makes the file invalid, and the empty log shows the load returns before touching the
    // hardware at all.
    scratch.WriteFile("hmhard.dat", BoardFile({{"R3", "0"}}));
    CSensorChip chip;
    board.ClearLog();
    EXPECT_EQ(chip.LoadBoardConfig(), 1);
    EXPECT_TRUE(TakeLog().empty());
}

} // namespace
} // namespace hwtest
