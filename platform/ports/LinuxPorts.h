// Real hardware on Linux x86, with no more access than the monitor needs:
// - PCI configuration space goes through the kernel, which serialises its own 0xCF8/0xCFC
//   cycles under a lock; a user-space write to 0xCF8 could split one of them. The
//   mechanism-#1 protocol is served from bus 0's sysfs "config" files instead: a write to
//   0xCF8 only latches the address, reads at 0xCFC-0xCFF read the file, and nothing written
//   to the data ports goes anywhere.
// - Processor ports are reached only inside ranges granted with ioperm(), asked for once the
//   monitor's window is known. Every other access is refused: a read gives all ones, a write
//   does nothing, and both are counted. The chip is only ever read, so no write is passed on.
// The sysfs files are opened, and the ports asked for, while the process is still privileged:
// the kernel judges a config file's reader by the credentials that opened it, and an I/O
// bitmap stays with the thread, so both survive the drop that follows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports/PortIo.h"

namespace platform {

inline constexpr char kSysfsPciDevices[] = "/sys/bus/pci/devices";
inline constexpr char kKernelLockdownFile[] = "/sys/kernel/security/lockdown";

class LinuxPorts final : public PortIo {
public:
    // Asks the kernel for ports [from, from + count) the way ioperm() does: 0 on success, -1
    // with errno set.
    using PortRequest = int (*)(unsigned long from, unsigned long count, int turnOn);

    // Tests pass a stand-in request and a directory laid out like kSysfsPciDevices.
    explicit LinuxPorts(PortRequest request = nullptr, std::string devicesDir = kSysfsPciDevices);
    ~LinuxPorts() override;
    LinuxPorts(const LinuxPorts&) = delete;
    LinuxPorts& operator=(const LinuxPorts&) = delete;

    // Opens the configuration file of every function present on bus 0 (domain 0), read only.
    // Buses 1 and 2, which the scan also probes, get none: the monitoring function is part of
    // the chipset on bus 0, and functions behind bridges read as absent. sysfs, not
    // /proc/bus/pci: procfs checks the reader's capability at every read, so after the drop
    // it would give only the first 64 bytes.
    void OpenBusZero();
    // Closes every configuration file but that of bus 0, `device`.`function`; the others then
    // read as absent. Without a match (`device` out of range) every file is closed.
    void KeepOnlyFunction(uint8_t device, uint8_t function);
    bool HasConfigurationOf(uint8_t device, uint8_t function) const;

    // 0 when ports [first, first + count) were granted, otherwise the errno of the refusal
    // (EPERM without privilege or under kernel lockdown, ENOSYS where the kernel or the
    // processor offers no port access, EINVAL for a range PortRangeIsGrantable refuses,
    // which is never asked for). A range running past 0xFFFF is cut there.
    int RequestPorts(uint16_t first, uint32_t count);

    // Accesses refused since construction: reads outside the granted ranges, configuration
    // reads the kernel cut short (a file opened without the right to read past its first 64
    // bytes), and every write except the address latch.
    unsigned long RefusedReads() const { return m_refusedReads; }
    unsigned long RefusedWrites() const { return m_refusedWrites; }

    void Out32(uint16_t port, uint32_t value) override;
    uint32_t In32(uint16_t port) override;
    uint16_t In16(uint16_t port) override;
    uint8_t In8(uint16_t port) override;

private:
    struct Range {
        uint32_t first;
        uint32_t count;
    };
    static constexpr int kFunctions = 32 * 8;

    uint32_t Read(uint16_t port, unsigned width);
    bool ReadConfiguration(uint16_t port, unsigned width, uint32_t* value);
    bool InGrantedRange(uint16_t port, unsigned width) const;
    void CloseAll();

    PortRequest m_request;
    std::string m_devicesDir;
    std::array<int, kFunctions> m_configFiles;
    uint32_t m_addressLatch = 0;
    std::vector<Range> m_granted;
    unsigned long m_refusedReads = 0;
    unsigned long m_refusedWrites = 0;
};

// False when [first, first + count) (cut at 0xFFFF) touches the PC's legacy ports below 0x100
// or the configuration ports 0xCF8-0xCFF: the kernel grants ports for writing as well as
// reading, so a fault in the program could then reach them.
bool PortRangeIsGrantable(uint16_t first, uint32_t count);

// The kernel's lockdown mode as its lockdown file names it in brackets ("integrity",
// "confidentiality"), or "" when the kernel is not locked down or the file cannot be read.
std::string KernelLockdownMode(const char* path = kKernelLockdownFile);

} // namespace platform
