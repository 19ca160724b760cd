// A board description of 100 MB that holds none of the keys: LoadBoardConfig reads it to the
// end nine times, ends, rejects it as a file without resistor values, and touches neither the
// board record nor the hardware.
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "RobustnessSupport.h"
#include "hw/BoardConfig.h"
#include "hw/SensorChip.h"
#include "platform/ports/PortIo.h"
#include "platform/sim/SimulatedBoard.h"
#include "platform/sim/TypicalBoard.h"

namespace robustness {
namespace {

constexpr off_t kHugeSize = off_t{100} << 20;

// A sparse file: no disk space, and every byte reads as 0, a character that is neither a
// blank nor a line end, so each pass of the scan runs into its length limits.
void MakeSparseFile(const char* name, off_t size) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::close(fd), 0);
}

class HugeBoardFileTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        platform::sim::BuildTypicalBoard(board);
        platform::SetPorts(&board);
        BoardConfig = {};
    }
    void TearDown() override {
        platform::SetPorts(nullptr);
        g_MonitorBase = 0xFFFF;
        BoardConfig = {};
        ScratchTest::TearDown();
    }
    platform::sim::SimulatedBoard board;
};

TEST_F(HugeBoardFileTest, HundredMegabytesWithoutKeysIsRejected) {
    ASSERT_NO_FATAL_FAILURE(MakeSparseFile("hmhard.dat", kHugeSize));
    CSensorChip chip;
    const uint64_t portOperations = board.OperationCount();
    const BoardConfigRecord before = BoardConfig;

    EXPECT_EQ(chip.LoadBoardConfig(), 1);

    EXPECT_EQ(BoardConfig, before);
    EXPECT_EQ(board.OperationCount(), portOperations) << "a rejected file reached the hardware";
}

// The same size of ordinary text lines, every one of them a comment, behind valid pin keys.
TEST_F(HugeBoardFileTest, HundredMegabytesOfCommentsAfterThePinsIsRejected) {
    {
        std::string text = "CPU_TEMP_PIN = 2\r\nCPU_FAN_PIN = 2\r\n";
        const std::string comment = "// R1 = 10 is not a key inside a comment line\r\n";
        FILE* file = std::fopen("hmhard.dat", "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        for (off_t written = 0; written < kHugeSize; written += comment.size()) {
            std::fwrite(comment.data(), 1, comment.size(), file);
        }
        ASSERT_EQ(std::fclose(file), 0);
    }
    CSensorChip chip;
    const uint64_t portOperations = board.OperationCount();

    EXPECT_EQ(chip.LoadBoardConfig(), 1);

    EXPECT_EQ(BoardConfig.CpuTempRegister, 0x21);
    EXPECT_EQ(BoardConfig.CpuFanCountRegister, 0x2A);
    EXPECT_EQ(BoardConfig.R1, 0.0f);
    EXPECT_EQ(board.OperationCount(), portOperations);
}

} // namespace
} // namespace robustness
