// What one timer tick costs the program on the simulated board: a CSensorChip construction
// (the PCI scan) plus the nine readings. Reported per port operation, since on real hardware
// each port cycle costs about a microsecond and the program's own share must stay small.
#include <benchmark/benchmark.h>

#include "hw/BoardConfig.h"
#include "hw/SensorChip.h"
#include "platform/ports/PortIo.h"
#include "platform/sim/DemoBoard.h"
#include "platform/sim/SimulatedBoard.h"
#include "platform/sim/TypicalBoard.h"

namespace {

void Tick() {
    CSensorChip chip;
    benchmark::DoNotOptimize(chip.GetCpuTemp());
    benchmark::DoNotOptimize(chip.GetSysTemp());
    benchmark::DoNotOptimize(chip.GetCpuFanRpm());
    benchmark::DoNotOptimize(chip.GetSysFanRpm());
    benchmark::DoNotOptimize(chip.GetVCore());
    benchmark::DoNotOptimize(chip.GetV25());
    benchmark::DoNotOptimize(chip.GetV33());
    benchmark::DoNotOptimize(chip.GetV50());
    benchmark::DoNotOptimize(chip.GetV12());
}

void RunTicks(benchmark::State& state, platform::sim::SimulatedBoard& board) {
    board.SetLogging(false);
    // The demo board's wiring, as examples/hmhard.dat gives it.
    BoardConfig = {0x20,
                   0x21,
                   0x29,
                   0x30,
                   4,
                   0x2A,
                   0xC0,
                   6,
                   platform::sim::DemoBoard::kR1,
                   platform::sim::DemoBoard::kR2,
                   platform::sim::DemoBoard::kR3,
                   platform::sim::DemoBoard::kR4};
    platform::SetPorts(&board);
    const uint64_t before = board.OperationCount();
    for (auto _ : state) {
        Tick();
    }
    const auto portOps = static_cast<double>(board.OperationCount() - before);
    platform::SetPorts(nullptr);
    BoardConfig = {};

    state.SetItemsProcessed(static_cast<int64_t>(portOps));
    state.counters["port_ops"] = benchmark::Counter(portOps, benchmark::Counter::kAvgIterations);
    // Seconds per port operation (shown with an SI prefix, e.g. "3n" for 3 ns).
    state.counters["time_per_port_op"] =
        benchmark::Counter(portOps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TickFunctionAt0_7_4(benchmark::State& state) {
    platform::sim::SimulatedBoard typical;
    platform::sim::BuildTypicalBoard(typical);
    RunTicks(state, typical);
}

void BM_TickNoFunction(benchmark::State& state) {
    platform::sim::SimulatedBoard empty;
    RunTicks(state, empty);
}

BENCHMARK(BM_TickFunctionAt0_7_4);
BENCHMARK(BM_TickNoFunction);

} // namespace

BENCHMARK_MAIN();
