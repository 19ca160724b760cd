// What a reload costs when "user.dat" has turned into something else while the program ran,
// and what LoadBoardConfig costs on a 100 MB "hmhard.dat" without keys. Each case checks
// that it got the settings the rules give, so a fast wrong answer shows as an error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "hw/BoardConfig.h"
#include "hw/SensorChip.h"
#include "platform/ports/PortIo.h"
#include "platform/sim/SimulatedBoard.h"
#include "platform/sim/TypicalBoard.h"
#include "settings/MonitorSettings.h"

namespace {

constexpr char kUserFile[] = "user.dat";
constexpr char kBoardFile[] = "hmhard.dat";
constexpr off_t kHugeSize = off_t{100} << 20;
constexpr uid_t kUnprivileged = 65534;

const std::string kCustom = "// Please don't edit and rename this file\r\n"
                            "CpuOverTemp = 71\r\nTempType = 1\r\nPollingInterval = 3\r\n";

// One scratch directory, the working directory for the program's life.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = std::filesystem::temp_directory_path() / "robustness-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.c_str(), 0711) != 0) {
            std::abort();
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

void EnterScratch() {
    static ScratchDirectory directory;
}

void Clear(const char* name) {
    std::error_code ignored;
    std::filesystem::remove_all(name, ignored);
}

void WriteText(const char* name, const std::string& text) {
    Clear(name);
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void MakeSparse(const char* name, off_t size) {
    Clear(name);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, size) != 0) {
        std::abort();
    }
    ::close(fd);
}

enum Change { Deleted, Truncated, Garbage, Directory, Fifo, LinkToDevZero, Unreadable, Unchanged };

const char* const kChangeNames[] = {"deleted", "truncated to empty", "64 KiB garbage", "directory",
                                    "FIFO",    "link to /dev/zero",  "unreadable",     "unchanged"};

void Apply(Change change) {
    WriteText(kUserFile, kCustom);
    switch (change) {
    case Deleted:
        Clear(kUserFile);
        break;
    case Truncated:
        WriteText(kUserFile, "");
        break;
    case Garbage:
        WriteText(kUserFile, std::string(1 << 16, '\xff'));
        break;
    case Directory:
        Clear(kUserFile);
        ::mkdir(kUserFile, 0755);
        break;
    case Fifo:
        Clear(kUserFile);
        ::mkfifo(kUserFile, 0644);
        break;
    case LinkToDevZero:
        Clear(kUserFile);
        ::symlink("/dev/zero", kUserFile);
        break;
    case Unreadable:
        ::chmod(kUserFile, 0);
        break;
    case Unchanged:
        break;
    }
}

// The polling index tells the three outcomes apart: 3 from the file, 0 for a file without
// the key, 1 (factory defaults) for a file that cannot be opened.
int32_t ExpectedPollIndex(Change change) {
    switch (change) {
    case Unchanged:
        return 3;
    case Truncated:
    case Garbage:
        return 0;
    default:
        return 1;
    }
}

void BM_ReloadChangedUserFile(benchmark::State& state) {
    EnterScratch();
    const auto change = static_cast<Change>(state.range(0));
    state.SetLabel(kChangeNames[change]);
    Apply(change);
    // Permission bits do not stop root; read as an unprivileged user instead.
    const bool dropped = change == Unreadable && ::geteuid() == 0 && ::seteuid(kUnprivileged) == 0;
    MonitorSettings settings;
    for (auto _ : state) {
        settings.LoadSettings(kUserFile);
        benchmark::DoNotOptimize(settings.m_nPollIndex);
    }
    if (dropped && ::seteuid(0) != 0) {
        std::abort();
    }
    if (settings.m_nPollIndex != ExpectedPollIndex(change)) {
        state.SkipWithError("reload did not give the settings the rules give");
    }
    Clear(kUserFile);
}
BENCHMARK(BM_ReloadChangedUserFile)->DenseRange(Deleted, Unchanged);

// A board file of 100 MB: sparse (every byte 0, so every token runs to its length limit) or
// comment lines; either way the nine opens read it to its end eight times.
void BM_LoadBoardConfigHugeFile(benchmark::State& state) {
    EnterScratch();
    const bool sparse = state.range(0) == 0;
    state.SetLabel(sparse ? "100 MiB of zero bytes" : "100 MiB of comment lines");
    if (sparse) {
        MakeSparse(kBoardFile, kHugeSize);
    } else {
        const std::string line = "// R1 = 10 is not a key inside a comment line\r\n";
        std::string block;
        while (block.size() < (1 << 20)) {
            block += line;
        }
        FILE* file = std::fopen(kBoardFile, "wb");
        for (off_t written = 0; file != nullptr && written < kHugeSize; written += block.size()) {
            std::fwrite(block.data(), 1, block.size(), file);
        }
        std::fclose(file);
    }
    platform::sim::SimulatedBoard board;
    platform::sim::BuildTypicalBoard(board);
    platform::SetPorts(&board);
    CSensorChip chip;
    int result = 0;
    for (auto _ : state) {
        BoardConfig = {};
        result = chip.LoadBoardConfig();
    }
    platform::SetPorts(nullptr);
    if (result != 1) {
        state.SkipWithError("a board file without keys was not rejected");
    }
    state.SetBytesProcessed(state.iterations() * 8 * static_cast<int64_t>(kHugeSize));
    Clear(kBoardFile);
}
BENCHMARK(BM_LoadBoardConfigHugeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
