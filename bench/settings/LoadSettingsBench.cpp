// Cost of loading the settings: one test open and thirteen lookups, each re-opening and
// re-scanning the file. Run with --benchmark_repetitions=N for medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/KeyValueFile.h"
#include "settings/MonitorSettings.h"

namespace {

constexpr int kLookupsPerLoad = 13;

// A scratch directory holding a full "user.dat" as a save writes it, for the program's life.
class SettingsDirectory {
public:
    SettingsDirectory() {
        std::string pattern = std::filesystem::temp_directory_path() / "settings-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
        MonitorSettings settings;
        settings.LoadSettings(kUserSettingsFile); // factory defaults
        settings.m_nPollIndex = 3;
        settings.m_bVoltAlarm = 1;
        settings.SaveSettings();
    }
    ~SettingsDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

SettingsDirectory& Directory() {
    static SettingsDirectory directory;
    return directory;
}

void BM_LoadSettingsFullFile(benchmark::State& state) {
    Directory();
    MonitorSettings settings;
    for (auto _ : state) {
        settings.LoadSettings(kUserSettingsFile);
        benchmark::DoNotOptimize(settings.m_bVoltAlarm);
    }
    if (settings.m_bVoltAlarm != 1 || settings.m_nPollIndex != 3) {
        state.SkipWithError("settings file not read back");
    }
    state.SetItemsProcessed(state.iterations() * kLookupsPerLoad);
}
BENCHMARK(BM_LoadSettingsFullFile);

// The last key: the longest scan of one lookup.
void BM_LookupLastKey(benchmark::State& state) {
    Directory();
    char value[kLookupValueBufferSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(LookupKey(kUserSettingsFile, "VoltAbnomalAlarm", value));
    }
}
BENCHMARK(BM_LookupLastKey);

void BM_LoadSettingsMissingFile(benchmark::State& state) {
    Directory();
    MonitorSettings settings;
    for (auto _ : state) {
        settings.LoadSettings("absent.dat");
        benchmark::DoNotOptimize(settings.m_nPollIndex);
    }
}
BENCHMARK(BM_LoadSettingsMissingFile);

} // namespace

BENCHMARK_MAIN();
