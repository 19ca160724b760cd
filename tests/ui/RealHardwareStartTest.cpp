// The real program's start up to the drop: which access it asks for, in which order, and
// what it refuses with. A fake devices directory stands in for sysfs and a recording stand-in
// for ioperm().
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "hw/SensorChip.h"
#include "programs/RealHardwareStart.h"
#include "tests/support/ScratchDirectory.h"

namespace {

struct Request {
    unsigned long from;
    unsigned long count;
    bool operator==(const Request&) const = default;
};
std::vector<Request> g_requests;
int g_answer = 0;

int StandIn(unsigned long from, unsigned long count, int) {
    g_requests.push_back({from, count});
    errno = g_answer;
    return g_answer == 0 ? 0 : -1;
}

class RealHardwareStart : public testsupport::ScratchDirectoryTest {
protected:
    RealHardwareStart() : ScratchDirectoryTest("hwmon-start") {}
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        g_requests.clear();
        g_answer = 0;
        AddFunction("0000:00:00.0", 256, 0x8086, 0x1237, 0);
    }
    void TearDown() override {
        platform::SetPorts(nullptr);
        ScratchDirectoryTest::TearDown();
    }

    void AddFunction(const char* name, size_t size, uint16_t vendor, uint16_t device,
                     uint16_t base) {
        std::string config(size, '\0');
        config[0] = char(vendor), config[1] = char(vendor >> 8);
        config[2] = char(device), config[3] = char(device >> 8);
        if (size > 0x74) {
            config[0x70] = char(base), config[0x71] = char(base >> 8), config[0x74] = 1;
        }
        std::filesystem::create_directories(Scratch() / "devices" / name);
        std::ofstream(Scratch() / "devices" / name / "config", std::ios::binary) << config;
    }
    void AddMonitor(size_t size, uint16_t base) {
        AddFunction("0000:00:11.4", size, 0x1106, 0x3057, base);
    }
    void SetLockdown(const char* text) { std::ofstream(Scratch() / "lockdown") << text; }

    PortAccessRefusal Open() {
        ports.emplace(&StandIn, (Scratch() / "devices").string());
        return OpenMonitorHardware(*ports);
    }
    // The whole refusal as the start shows it, the lockdown mode read after the drop.
    PortAccessRefusal OpenAndExplain() {
        PortAccessRefusal refusal = Open();
        NameLockdown(*ports, &refusal, (Scratch() / "lockdown").c_str());
        return refusal;
    }

    std::optional<platform::LinuxPorts> ports;
};

TEST_F(RealHardwareStart, AsksForTheMonitorsRegistersOnceItsBaseIsKnown) {
    AddMonitor(256, 0xE801);
    const PortAccessRefusal refusal = Open();
    EXPECT_EQ(refusal.error, 0);
    EXPECT_EQ(g_MonitorBase, 0xE800);
    EXPECT_EQ(g_requests, (std::vector<Request>{{0xE800, 0x48}}));
    // Only the monitor's configuration stays open; the window's scans still find it.
    EXPECT_TRUE(ports->HasConfigurationOf(0x11, 4));
    EXPECT_FALSE(ports->HasConfigurationOf(0, 0));
    CSensorChip again;
    EXPECT_EQ(g_MonitorBase, 0xE800);
    EXPECT_EQ(ports->RefusedReads(), 0u);
}

TEST_F(RealHardwareStart, WithoutAMonitorNothingIsAskedForOrKept) {
    const PortAccessRefusal refusal = Open();
    EXPECT_EQ(refusal.error, 0) << "the board check reports the missing monitor";
    EXPECT_EQ(g_MonitorBase, kMonitorNotFound);
    EXPECT_TRUE(g_requests.empty());
    EXPECT_FALSE(ports->HasConfigurationOf(0, 0));
}

TEST_F(RealHardwareStart, AConfigurationCutShortIsARefusalBeforeAnyPortIsAskedFor) {
    AddMonitor(64, 0); // opened without CAP_SYS_ADMIN: the base at 0x70 is out of reach
    SetLockdown("none [integrity] confidentiality\n");
    const PortAccessRefusal refusal = OpenAndExplain();
    EXPECT_EQ(refusal.error, EPERM);
    EXPECT_EQ(refusal.lockdown, "") << "lockdown does not stop configuration reads";
    EXPECT_TRUE(g_requests.empty());
}

// ioperm() cannot grant reads without writes: a window the firmware put over the PC's own
// ports (below 0x100, or 0xCF8-0xCFF) is refused with a box of its own, nothing asked for.
TEST_F(RealHardwareStart, AWindowOverThePcsOwnPortsIsRefusedWithoutAsking) {
    struct Case {
        uint16_t base;
        bool refused;
        const char* window;
    };
    const Case cases[] = {{0x0001, false, ""}, // no base: no monitor, nothing to check
                          {0x0080, true, "0x0080-0x00C7"},
                          {0x00C0, true, "0x00C0-0x0107"},
                          {0x0CC0, true, "0x0CC0-0x0D07"},
                          {0x0CB0, false, ""},
                          {0x0100, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        std::filesystem::remove_all(Scratch() / "devices/0000:00:11.4");
        AddMonitor(256, c.base);
        g_requests.clear();
        const PortAccessRefusal refusal = OpenAndExplain();
        EXPECT_EQ(refusal.unsafeWindow, c.refused);
        if (c.refused) {
            EXPECT_EQ(refusal.error, EINVAL);
            EXPECT_TRUE(g_requests.empty()) << "asked for " << std::hex << g_requests[0].from;
            const std::string text = PortAccessErrorText(refusal, "/usr/bin/hwmonitor");
            EXPECT_NE(text.find(std::string("registers at ports ") + c.window + ",\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("below 0x100, or 0xCF8-0xCFF"), std::string::npos) << text;
        } else {
            EXPECT_EQ(refusal.error, 0);
        }
    }
}

TEST_F(RealHardwareStart, ARefusedRequestNamesLockdownOnlyWhenItIsOn) {
    struct Case {
        int answer;
        const char* lockdownFile; // nullptr: no such file
        const char* lockdown;
    };
    const Case cases[] = {{EPERM, "none [integrity] confidentiality\n", "integrity"},
                          {EPERM, "[none] integrity confidentiality\n", ""},
                          {EPERM, nullptr, ""},
                          {ENOSYS, "none integrity [confidentiality]\n", ""}};
    AddMonitor(256, 0x6000);
    for (const Case& c : cases) {
        std::filesystem::remove(Scratch() / "lockdown");
        if (c.lockdownFile != nullptr) {
            SetLockdown(c.lockdownFile);
        }
        g_answer = c.answer;
        EXPECT_EQ(Open().lockdown, "") << "nothing but the PCI files is read while privileged";
        const PortAccessRefusal refusal = OpenAndExplain();
        EXPECT_EQ(refusal.error, c.answer);
        EXPECT_EQ(refusal.lockdown, c.lockdown) << (c.lockdownFile ? c.lockdownFile : "none");
    }
}

} // namespace
