#include "RobustnessSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace robustness {

void ScratchTest::SetUp() {
    previous_ = std::filesystem::current_path();
    std::string pattern = std::filesystem::temp_directory_path() / "robustness-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    std::filesystem::current_path(scratch_);
    g_bThresholdsInFahrenheit = 0;
}

void ScratchTest::TearDown() {
    g_bThresholdsInFahrenheit = 0;
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // Tests leave unreadable files and directories behind; open everything up to remove it.
    for (auto it = std::filesystem::recursive_directory_iterator(scratch_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
    }
    std::filesystem::remove_all(scratch_, ignored);
}

void WriteBytes(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
}

std::string ReadBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const char* name) {
    struct stat info {};
    return ::lstat(name, &info) == 0;
}

std::vector<std::string> DirectoryNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void PrintTo(const Values& v, std::ostream* out) {
    *out << "temps " << v.cpuOver << '/' << v.cpuHys << '/' << v.sysOver << '/' << v.sysHys
         << " unit " << v.tempType << " alarms " << v.cpuOverAlarm << v.sysOverAlarm
         << v.cpuFanAlarm << v.sysFanAlarm << v.voltAlarm << " band " << v.voltHigh << '/'
         << v.voltLow << " factors " << v.highFactor << '/' << v.lowFactor << " poll "
         << v.pollIndex << '/' << v.pollPeriod;
}

Values ValuesOf(const MonitorSettings& s) {
    return {s.m_nCpuOverTemp,    s.m_nCpuHysTemp,    s.m_nSysOverTemp,   s.m_nSysHysTemp,
            s.m_nTempType,       s.m_bCpuOverAlarm,  s.m_bSysOverAlarm,  s.m_bCpuFanAlarm,
            s.m_bSysFanAlarm,    s.m_bVoltAlarm,     s.m_nVoltHighLimit, s.m_nVoltLowLimit,
            s.m_fVoltHighFactor, s.m_fVoltLowFactor, s.m_nPollPeriod,    s.m_nPollIndex};
}

void SetValues(MonitorSettings& s, const Values& v) {
    s.m_nCpuOverTemp = v.cpuOver;
    s.m_nCpuHysTemp = v.cpuHys;
    s.m_nSysOverTemp = v.sysOver;
    s.m_nSysHysTemp = v.sysHys;
    s.m_nTempType = v.tempType;
    s.m_bCpuOverAlarm = v.cpuOverAlarm;
    s.m_bSysOverAlarm = v.sysOverAlarm;
    s.m_bCpuFanAlarm = v.cpuFanAlarm;
    s.m_bSysFanAlarm = v.sysFanAlarm;
    s.m_bVoltAlarm = v.voltAlarm;
    s.m_nVoltHighLimit = v.voltHigh;
    s.m_nVoltLowLimit = v.voltLow;
    s.m_fVoltHighFactor = v.highFactor;
    s.m_fVoltLowFactor = v.lowFactor;
    s.m_nPollPeriod = v.pollPeriod;
    s.m_nPollIndex = v.pollIndex;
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
    worker.join();
    return finished;
}

bool AsUnprivilegedUser(const std::filesystem::path& scratch, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return true;
    }
    constexpr uid_t kNobody = 65534;
    if (::chmod(scratch.c_str(), 0711) != 0 || ::seteuid(kNobody) != 0) {
        return false;
    }
    body();
    return ::seteuid(0) == 0;
}

} // namespace robustness
