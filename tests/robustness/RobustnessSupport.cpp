/*
 * Holds the shared robustness helpers: the scratch fixture, the custom settings text and a
 * deadline runner for loads that might block.
 */
#include "RobustnessSupport.h"

#include <future>
#include <thread>

namespace robustness {

void ScratchTest::SetUp() {
    ScratchDirectoryTest::SetUp();
    // The Fahrenheit flag is global, so it is reset before and after each test so that no test
    // sees another's value.
    g_bThresholdsInFahrenheit = 0;
}

void ScratchTest::TearDown() {
    g_bThresholdsInFahrenheit = 0;
    ScratchDirectoryTest::TearDown();
}

std::string CustomFileBytes() {
    return "// Please don't edit and rename this file\r\n"
           "CpuOverTemp = 71\r\nCpuHysTemp = 61\r\nSysOverTemp = 72\r\nSysHysTemp = 62\r\n"
           "TempType = 1\r\nPollingInterval = 3\r\nVoltageHighLimit = 110\r\n"
           "VoltageLowLimit = 90\r\nCpuOverAlarm = 1\r\nSysOverAlarm = 1\r\nCpuFanAlarm = 1\r\n"
           "SysFanAlarm = 1\r\nVoltAbnomalAlarm = 1\r\n";
}

bool FinishesWithin(std::chrono::milliseconds limit, const std::function<void()>& call,
                    const std::function<void()>& unblock) {
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    const bool finished = done.wait_for(limit) == std::future_status::ready;
    if (!finished) {
        unblock();
    }
    // The join runs even after a timeout, so a call that `unblock` cannot release still hangs
    // here.
    worker.join();
    return finished;
}

} // namespace robustness
