// The shipped example board description, on its own and together with the demo board.
#include "tests/hw/HwTestSupport.h"

#include <filesystem>
#include <set>

#include "platform/sim/DemoBoard.h"
#include "platform/sim/TypicalBoard.h"

namespace hwtest {
namespace {

using platform::sim::DemoBoard;

// The path comes from the HWMON_SOURCE_DIR macro, so the test reads the copy kept in the examples
// directory of the source tree.
const std::filesystem::path kExampleFile =
    std::filesystem::path(HWMON_SOURCE_DIR) / "examples" / "hmhard.dat";

// The record the example file must produce: the same pin wiring as the valid test file, and
// resistor values equal to the DemoBoard constants.
const BoardConfigRecord kDemoWiring = {
    0x20,           0x21,              // CPU on temperature input 1, system on input 2
    0x29,           0x30,           4, // CPU fan on fan input 1
    0x2A,           0xC0,           6, // system fan on fan input 2
    DemoBoard::kR1, DemoBoard::kR2, DemoBoard::kR3,
    DemoBoard::kR4,
};

class ExampleBoardFileTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The file is copied under the name LoadBoardConfig looks for, into the scratch directory
        // that is current during the test.
        std::filesystem::copy_file(kExampleFile, scratch.Path() / "hmhard.dat");
    }
    ScratchDirectory scratch;
};

TEST_F(ExampleBoardFileTest, LoadsOnTheTypicalBoardWithEveryKeyVisible) {
    platform::sim::BuildTypicalBoard(board);
    CSensorChip chip;
    EXPECT_EQ(chip.LoadBoardConfig(), 0);
    EXPECT_EQ(BoardConfig, kDemoWiring);
}

TEST_F(ExampleBoardFileTest, DemoBoardReadingsStayPlausibleAndMove) {
    DemoBoard demo;
    // The demo board replaces the fixture's board as the process's ports; TearDown clears them
    // again.
    platform::SetPorts(&demo);
    ASSERT_EQ(CSensorChip().LoadBoardConfig(), 0);

    std::set<double> seen[9];
    for (int tick = 0; tick < 300; ++tick) {
        const uint64_t step = demo.Step();
        CSensorChip chip;
        // Step() must rise by exactly one across the construction, so each chip constructed
        // advances the demo once and the readings can change between ticks.
        EXPECT_EQ(demo.Step(), step + 1) << "one step per construction";
        const double readings[9] = {double(chip.GetCpuTemp()),
                                    double(chip.GetSysTemp()),
                                    double(chip.GetCpuFanRpm()),
                                    double(chip.GetSysFanRpm()),
                                    chip.GetVCore(),
                                    chip.GetV25(),
                                    chip.GetV33(),
                                    chip.GetV50(),
                                    chip.GetV12()};
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        EXPECT_GE(readings[0], 45);
        EXPECT_LE(readings[0], 50);
        EXPECT_GE(readings[1], 38);
        EXPECT_LE(readings[1], 42);
        EXPECT_GE(readings[2], 3000);
        EXPECT_LE(readings[2], 6000);
        EXPECT_GE(readings[3], 1500);
        EXPECT_LE(readings[3], 4000);
        EXPECT_GE(readings[4], 1.7);
        EXPECT_LE(readings[4], 2.0);
        const double nominal[] = {2.5, 3.3, 5.0, 12.0};
        // Each supervised rail must lie within 2% of its nominal value, for example 12 V within
        // 0.24 V.
        for (int rail = 0; rail < 4; ++rail) {
            EXPECT_NEAR(readings[5 + rail], nominal[rail], nominal[rail] * 0.02) << "rail " << rail;
        }
        for (int i = 0; i < 9; ++i) {
            seen[i].insert(readings[i]);
        }
    }
    // Every reading must take more than one distinct value over the 300 ticks, or the demo is not
    // moving it.
    for (int i = 0; i < 9; ++i) {
        EXPECT_GT(seen[i].size(), 1u) << "reading " << i << " never moves";
    }
}

} // namespace
} // namespace hwtest
