// The real-hardware backend: configuration space served from sysfs-style files, ports only
// inside the granted window, everything else refused and counted. A fake devices directory
// stands in for /sys/bus/pci/devices; the last cases read this machine's real sysfs.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hw/PciConfig.h"
#include "platform/ports/LinuxPorts.h"
#include "tests/support/ScratchDirectory.h"

namespace platform {
namespace {

constexpr uint32_t Address(uint8_t bus, uint8_t device, uint8_t function, uint8_t reg) {
    return 0x80000000u | uint32_t{bus} << 16 | uint32_t{device} << 11 | uint32_t{function} << 8 |
           reg;
}

// Configuration bytes of a function: its IDs at 0, a pattern after them (offset i holds
// 0x80 + i % 0x70) up to `size` bytes, and the given bytes at their offsets.
std::string ConfigBytes(uint16_t vendor, uint16_t device, size_t size,
                        std::vector<std::pair<size_t, uint8_t>> bytes = {}) {
    std::string config(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        config[i] = static_cast<char>(0x80 + i % 0x70);
    }
    const uint8_t ids[] = {uint8_t(vendor), uint8_t(vendor >> 8), uint8_t(device),
                           uint8_t(device >> 8)};
    for (size_t i = 0; i < 4 && i < size; ++i) {
        config[i] = static_cast<char>(ids[i]);
    }
    for (const auto& [offset, value] : bytes) {
        config[offset] = static_cast<char>(value);
    }
    return config;
}

class LinuxPortsTest : public testsupport::ScratchDirectoryTest {
protected:
    LinuxPortsTest() : ScratchDirectoryTest("hwmon-ports") {}

    void AddFunction(const char* name, const std::string& config) {
        const std::filesystem::path dir = Scratch() / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "config", std::ios::binary) << config;
    }
    std::string Devices() const { return Scratch().string(); }

    // The monitor at 00:07.4 with its window at 0xE800 (bit 0 set, as firmware leaves it),
    // and a host bridge at 00:00.0.
    void AddTypicalBus() {
        AddFunction("0000:00:00.0", ConfigBytes(0x8086, 0x1237, 256));
        AddFunction("0000:00:07.4",
                    ConfigBytes(0x1106, 0x3057, 256, {{0x70, 0x01}, {0x71, 0xE8}, {0x74, 0x01}}));
    }
};

int Grant(unsigned long, unsigned long, int) {
    return 0;
}

int RefuseWithEperm(unsigned long, unsigned long, int) {
    errno = EPERM;
    return -1;
}

int RefuseSilently(unsigned long, unsigned long, int) {
    errno = 0;
    return -1;
}

std::vector<std::pair<unsigned long, unsigned long>> g_requests;
int RecordAndGrant(unsigned long from, unsigned long count, int turnOn) {
    EXPECT_EQ(turnOn, 1);
    g_requests.emplace_back(from, count);
    return 0;
}

TEST_F(LinuxPortsTest, TheScanAndConfigurationReadsAreServedFromTheFiles) {
    AddTypicalBus();
    LinuxPorts ports(&Grant, Devices());
    ports.OpenBusZero();
    SetPorts(&ports);
    CPciConfig pci;
    uint8_t bus = 9, device = 9, function = 9;
    EXPECT_EQ(pci.FindPciDevice(0x1106, 0x3057, bus, device, function), 1);
    EXPECT_EQ(bus, 0);
    EXPECT_EQ(device, 7);
    EXPECT_EQ(function, 4);
    uint16_t base = 0;
    EXPECT_EQ(pci.ReadPciWord(0x1106, 0x3057, 0x70, base), 0);
    EXPECT_EQ(base, 0xE801);
    uint8_t enable = 0;
    EXPECT_EQ(pci.ReadPciByte(0x1106, 0x3057, 0x74, enable), 0);
    EXPECT_EQ(enable, 0x01);
    EXPECT_EQ(pci.FindPciDevice(0x1106, 0x9999, bus, device, function), 0);
    SetPorts(nullptr);
    EXPECT_EQ(ports.RefusedReads(), 0u) << "absent functions are not refusals";
    EXPECT_EQ(ports.RefusedWrites(), 0u) << "the address latch is no write to the hardware";
}

TEST_F(LinuxPortsTest, DataPortsAnswerLikeMechanismOne) {
    AddTypicalBus();
    LinuxPorts ports(&Grant, Devices());
    ports.OpenBusZero();
    struct Read {
        uint32_t latch;
        uint16_t port;
        unsigned width;
        uint32_t expected;
        bool refused;
    };
    const Read reads[] = {
        {Address(0, 0, 0, 0x00), 0xCFC, 4, 0x12378086u, false},
        {Address(0, 7, 4, 0x43), 0xCFC, 4, 0xC3C2C1C0u, false}, // the low bits do not count
        {Address(0, 7, 4, 0x40), 0xCFE, 2, 0xC3C2u, false},
        {Address(0, 7, 4, 0x40), 0xCFF, 1, 0xC3u, false},
        {Address(0, 7, 4, 0x40), 0xCFD, 2, 0xC2C1u, false},
        {Address(0, 1, 0, 0x00), 0xCFC, 4, 0xFFFFFFFFu, false}, // no such function
        {Address(1, 7, 4, 0x00), 0xCFC, 4, 0xFFFFFFFFu, false}, // buses past 0 read as empty
        {Address(2, 0, 0, 0x00), 0xCFC, 2, 0xFFFFu, false},
        {Address(0, 7, 4, 0x40), 0xCFF, 2, 0xFFFFu, true}, // runs past the doubleword
        {Address(0, 7, 4, 0x40) & 0x7FFFFFFFu, 0xCFC, 4, 0xFFFFFFFFu, true}, // not enabled
        {Address(0, 7, 4, 0x00), 0xCF8, 4, 0xFFFFFFFFu, true}, // the latch is not read back
    };
    unsigned long refused = 0;
    for (const Read& r : reads) {
        ports.Out32(0xCF8, r.latch);
        const uint32_t value = r.width == 4   ? ports.In32(r.port)
                               : r.width == 2 ? ports.In16(r.port)
                                              : ports.In8(r.port);
        refused += r.refused;
        EXPECT_EQ(value, r.expected) << std::hex << r.latch << " port " << r.port;
        EXPECT_EQ(ports.RefusedReads(), refused) << std::hex << r.latch << " port " << r.port;
    }
}

TEST_F(LinuxPortsTest, WritesGoNowhereAndAreCounted) {
    AddTypicalBus();
    g_requests.clear();
    LinuxPorts ports(&RecordAndGrant, Devices());
    ports.OpenBusZero();
    ASSERT_EQ(ports.RequestPorts(0xE800, 0x48), 0);
    ports.Out32(0xCF8, Address(0, 7, 4, 0x70));
    ports.Out32(0xCFC, 0);    // a configuration write
    ports.Out32(0xE840, 0);   // into the granted window: the chip is only ever read
    ports.Out32(0xCF9, 0x06); // the reset port
    EXPECT_EQ(ports.RefusedWrites(), 3u);
    ports.Out32(0xCF8, Address(0, 7, 4, 0x70));
    EXPECT_EQ(ports.In16(0xCFC), 0xE801) << "the configuration is unchanged";
}

TEST_F(LinuxPortsTest, AReadTheKernelCutsShortIsRefused) {
    // What an unprivileged opener gets: the first 64 bytes.
    AddFunction("0000:00:07.4", ConfigBytes(0x1106, 0x3057, 64));
    LinuxPorts ports(&Grant, Devices());
    ports.OpenBusZero();
    ports.Out32(0xCF8, Address(0, 7, 4, 0x00));
    EXPECT_EQ(ports.In32(0xCFC), 0x30571106u);
    EXPECT_EQ(ports.RefusedReads(), 0u);
    ports.Out32(0xCF8, Address(0, 7, 4, 0x70));
    EXPECT_EQ(ports.In16(0xCFC), 0xFFFF);
    EXPECT_EQ(ports.RefusedReads(), 1u);
}

TEST_F(LinuxPortsTest, KeepingOneFunctionLeavesTheOthersAbsent) {
    AddTypicalBus();
    LinuxPorts ports(&Grant, Devices());
    ports.OpenBusZero();
    EXPECT_TRUE(ports.HasConfigurationOf(0, 0));
    ports.KeepOnlyFunction(7, 4);
    EXPECT_FALSE(ports.HasConfigurationOf(0, 0));
    EXPECT_TRUE(ports.HasConfigurationOf(7, 4));
    ports.Out32(0xCF8, Address(0, 0, 0, 0));
    EXPECT_EQ(ports.In32(0xCFC), 0xFFFFFFFFu);
    ports.Out32(0xCF8, Address(0, 7, 4, 0));
    EXPECT_EQ(ports.In32(0xCFC), 0x30571106u);
    ports.KeepOnlyFunction(0xFF, 0xFF);
    EXPECT_FALSE(ports.HasConfigurationOf(7, 4));
}

// For a read that kills the process: no core file is left for it (under an emulator, two:
// the emulated program's and the emulator's own, which is over a hundred megabytes).
void ReadWithoutCoreFile(LinuxPorts& ports, uint16_t port) {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ports.In8(port);
}

TEST(LinuxPorts, OnlyTheGrantedWindowIsAskedForAndReached) {
    g_requests.clear();
    LinuxPorts ports(&RecordAndGrant);
    ASSERT_EQ(ports.RequestPorts(0xE800, 0x48), 0);
    ASSERT_EQ(ports.RequestPorts(0xFFF0, 0x48), 0); // cut at the end of the port space
    const std::vector<std::pair<unsigned long, unsigned long>> asked = {{0xE800, 0x48},
                                                                        {0xFFF0, 0x10}};
    EXPECT_EQ(g_requests, asked);
    // Outside the ranges: no instruction runs (one would kill this unprivileged process).
    EXPECT_EQ(ports.In8(0xE7FF), 0xFF);
    EXPECT_EQ(ports.In8(0xE848), 0xFF);
    EXPECT_EQ(ports.In16(0xE847), 0xFFFF); // straddles the end
    EXPECT_EQ(ports.In32(0x0080), 0xFFFFFFFFu);
    EXPECT_EQ(ports.In8(0x0064), 0xFF);
    EXPECT_EQ(ports.RefusedReads(), 5u);
    // Inside, the read reaches the port instruction, which this process is not really allowed.
    EXPECT_DEATH(ReadWithoutCoreFile(ports, 0xE847), "");
    EXPECT_DEATH(ReadWithoutCoreFile(ports, 0xFFFF), "");
}

// The kernel grants ports for writing too: the PC's own ports are never asked for.
TEST(LinuxPorts, RangesOverThePcsOwnPortsAreNeverAskedFor) {
    struct Case {
        uint16_t first;
        uint32_t count;
        bool grantable;
    };
    const Case cases[] = {
        {0xE800, 0x48, true},  {0x0100, 0x48, true}, {0x00FF, 0x48, false},   {0x0000, 0x48, false},
        {0x00B8, 0x48, false}, {0x0CB0, 0x48, true}, {0x0CB1, 0x48, false},   {0x0CF8, 0x08, false},
        {0x0CFF, 0x01, false}, {0x0D00, 0x48, true}, {0x0C00, 0x1000, false}, {0xFFF0, 0x48, true},
    };
    for (const Case& c : cases) {
        g_requests.clear();
        EXPECT_EQ(platform::PortRangeIsGrantable(c.first, c.count), c.grantable)
            << std::hex << c.first << " + " << c.count;
        LinuxPorts ports(&RecordAndGrant);
        EXPECT_EQ(ports.RequestPorts(c.first, c.count), c.grantable ? 0 : EINVAL);
        EXPECT_EQ(g_requests.size(), c.grantable ? 1u : 0u) << std::hex << c.first;
    }
}

TEST(LinuxPorts, ARefusedRequestGrantsNothing) {
    struct Case {
        LinuxPorts::PortRequest request;
        int error;
    };
    for (const Case c : {Case{&RefuseWithEperm, EPERM}, Case{&RefuseSilently, EPERM}}) {
        LinuxPorts ports(c.request);
        EXPECT_EQ(ports.RequestPorts(0xE800, 0x48), c.error);
        EXPECT_EQ(ports.In8(0xE840), 0xFF);
        EXPECT_EQ(ports.RefusedReads(), 1u);
    }
}

TEST(LinuxPorts, ThisMachinesRefusalLeavesThePortsUntouched) {
    LinuxPorts ports;
    const int error = ports.RequestPorts(0xE800, 0x48);
    if (error == 0) {
        GTEST_SKIP() << "this machine grants port access; its refusal cannot be shown";
    }
    EXPECT_TRUE(error == EPERM || error == ENOSYS || error == EACCES) << "errno " << error;
    EXPECT_EQ(ports.In8(0xE840), 0xFF);
    EXPECT_EQ(ports.RequestPorts(0xE800, 0x48), error) << "asking again is just as refused";
}

// The design rests on this: the kernel judges a config file's reader by the credentials that
// opened it. Needs a bus 0 in sysfs; the drop needs root.
TEST(LinuxPorts, ADescriptorOpenedWithPrivilegeStillReadsItAllAfterTheDrop) {
    LinuxPorts probe;
    probe.OpenBusZero();
    int slot = 0;
    while (slot < 256 && !probe.HasConfigurationOf(slot >> 3, slot & 7)) {
        ++slot;
    }
    if (slot == 256) {
        GTEST_SKIP() << "no PCI bus 0 in sysfs here";
    }
    const uint32_t past64 = Address(0, slot >> 3, slot & 7, 0x40);
    enum { kOk, kOpenedBeforeRefused, kDropFailed, kOpenedAfterServed };
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            LinuxPorts privileged;
            privileged.OpenBusZero();
            const gid_t nogroup = 65534;
            if (setgroups(1, &nogroup) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                setresuid(65534, 65534, 65534) != 0) {
                _exit(kDropFailed);
            }
            privileged.Out32(0xCF8, past64);
            privileged.In32(0xCFC);
            if (privileged.RefusedReads() != 0) {
                _exit(kOpenedBeforeRefused);
            }
        }
        LinuxPorts unprivileged;
        unprivileged.OpenBusZero();
        unprivileged.Out32(0xCF8, past64);
        unprivileged.In32(0xCFC);
        _exit(unprivileged.RefusedReads() == 1 ? kOk : kOpenedAfterServed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kOk);
}

TEST_F(LinuxPortsTest, TheLockdownModeIsTheBracketedWord) {
    struct Case {
        const char* file;
        const char* mode;
    };
    const Case cases[] = {{"none [integrity] confidentiality\n", "integrity"},
                          {"none integrity [confidentiality]\n", "confidentiality"},
                          {"[none] integrity confidentiality\n", ""},
                          {"", ""},
                          {"garbled\n", ""}};
    for (const Case& c : cases) {
        std::ofstream(Scratch() / "lockdown", std::ios::trunc) << c.file;
        EXPECT_EQ(KernelLockdownMode((Scratch() / "lockdown").c_str()), c.mode) << c.file;
    }
    EXPECT_EQ(KernelLockdownMode((Scratch() / "missing").c_str()), "");
}

} // namespace
} // namespace platform
