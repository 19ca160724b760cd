// A board description over 1 MiB counts as a file that cannot be opened: LoadBoardConfig
// rejects it at once, without scanning it, and touches neither the board record nor the
// hardware. One of exactly 1 MiB is still read.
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

constexpr char kValidBoard[] = "CPU_TEMP_PIN = 2\r\nSYSTEM_TEMP_PIN = 1\r\nCPU_FAN_PIN = 2\r\n"
                               "SYSTEM_FAN_PIN = 1\r\nR1 = 33\r\nR2 = 7.5\r\nR3 = 6.8\r\n"
                               "R4 = 10\r\n";

// A valid description followed by comment lines, exactly `size` bytes in all.
void MakePaddedBoardFile(off_t size) {
    std::string text = kValidBoard;
    const std::string comment = "// R1 = 10 is not a key inside a comment line\r\n";
    while (static_cast<off_t>(text.size() + comment.size()) <= size) {
        text += comment;
    }
    text += std::string(static_cast<size_t>(size) - text.size(), '-');
    WriteBytes("hmhard.dat", text);
}

TEST_F(HugeBoardFileTest, OneMebibyteIsReadOneByteMoreIsRejected) {
    constexpr off_t kMebibyte = off_t{1} << 20;
    ASSERT_NO_FATAL_FAILURE(MakePaddedBoardFile(kMebibyte));
    CSensorChip chip;
    EXPECT_NE(chip.LoadBoardConfig(), 1);
    EXPECT_EQ(BoardConfig.CpuTempRegister, 0x21);
    EXPECT_EQ(BoardConfig.R4, 10.0f);

    BoardConfig = {};
    ASSERT_NO_FATAL_FAILURE(MakePaddedBoardFile(kMebibyte + 1));
    const uint64_t portOperations = board.OperationCount();
    EXPECT_EQ(chip.LoadBoardConfig(), 1);
    EXPECT_EQ(BoardConfig, BoardConfigRecord{});
    EXPECT_EQ(board.OperationCount(), portOperations) << "a rejected file reached the hardware";
}

} // namespace
} // namespace robustness
