/*
 * Serves PortIo on Linux with the configuration mechanism emulated in software: a 32-bit write to
 * 0xCF8 only sets m_addressLatch, and reads at 0xCFC-0xCFF are answered by pread from the bus-0
 * sysfs files that OpenBusZero opened. Other ports use in instructions only inside ranges that
 * RequestPorts recorded after ioperm granted them. Every other access is counted and reads as all
 * ones. OpenBusZero and RequestPorts must run before the privilege drop for their handles and
 * grants to work afterwards.
 */
#include "platform/ports/LinuxPorts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
// Port instructions and sys/io.h exist only on x86 Linux; elsewhere the stubs below refuse.
#define HWMON_HAS_PORT_INSTRUCTIONS 1
#include <sys/io.h>
#else
#define HWMON_HAS_PORT_INSTRUCTIONS 0
#endif

namespace platform {
namespace {

constexpr uint16_t kAddressPort = 0xCF8;
constexpr uint16_t kDataPort = 0xCFC;
constexpr uint32_t kEnableBit = 0x80000000u;
// One past the highest port 0xFFFF; ranges are clipped to it.
constexpr uint32_t kPortSpace = 0x10000;
// Below it: the PC's own devices (timer, interrupt and DMA controllers, keyboard).
constexpr uint32_t kFirstFreePort = 0x100;

#if HWMON_HAS_PORT_INSTRUCTIONS

int RequestPortsFromKernel(unsigned long from, unsigned long count, int turnOn) {
    return ioperm(from, count, turnOn);
}

// Width 1 and 2 select inb and inw; any other width reads 32 bits. "Nd" lets a constant port be an
// immediate, otherwise it goes in DX.
uint32_t InstructionIn(uint16_t port, unsigned width) {
    if (width == 1) {
        uint8_t value;
        __asm__ __volatile__("inb %1, %0" : "=a"(value) : "Nd"(port));
        return value;
    }
    if (width == 2) {
        uint16_t value;
        __asm__ __volatile__("inw %1, %0" : "=a"(value) : "Nd"(port));
        return value;
    }
    uint32_t value;
    __asm__ __volatile__("inl %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

#else

// Other processors have no port instructions; access can never be granted.
int RequestPortsFromKernel(unsigned long, unsigned long, int) {
    errno = ENOSYS;
    return -1;
}

uint32_t InstructionIn(uint16_t, unsigned) {
    return 0xFFFFFFFFu;
}

#endif

// Width 4 is special-cased because 1u << 32 is undefined; width 1 gives 0xFF and width 2 gives
// 0xFFFF.
uint32_t AllOnes(unsigned width) {
    return width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

} // namespace

LinuxPorts::LinuxPorts(PortRequest request, std::string devicesDir)
    : m_request(request ? request : &RequestPortsFromKernel), m_devicesDir(std::move(devicesDir)) {
    // -1 makes every slot read as absent until OpenBusZero fills it.
    m_configFiles.fill(-1);
}

LinuxPorts::~LinuxPorts() {
    CloseAll();
}

void LinuxPorts::OpenBusZero() {
    CloseAll();
    for (int slot = 0; slot < kFunctions; ++slot) {
        char name[32];
        // The slot index is device*8+function, so slot 0x1A opens "/0000:00:03.2/config". An
        // absent function makes open fail and leaves -1 in its slot.
        std::snprintf(name, sizeof name, "/0000:00:%02x.%x/config", slot >> 3, slot & 7);
        m_configFiles[slot] = ::open((m_devicesDir + name).c_str(), O_RDONLY | O_CLOEXEC);
    }
}

void LinuxPorts::KeepOnlyFunction(uint8_t device, uint8_t function) {
    // Out-of-range arguments give keep = -1, which matches no slot, so every file is closed;
    // CloseAll relies on this.
    const int keep = device < 32 && function < 8 ? device * 8 + function : -1;
    for (int slot = 0; slot < kFunctions; ++slot) {
        if (slot != keep && m_configFiles[slot] >= 0) {
            ::close(m_configFiles[slot]);
            m_configFiles[slot] = -1;
        }
    }
}

bool LinuxPorts::HasConfigurationOf(uint8_t device, uint8_t function) const {
    return device < 32 && function < 8 && m_configFiles[device * 8 + function] >= 0;
}

void LinuxPorts::CloseAll() {
    KeepOnlyFunction(0xFF, 0xFF);
}

bool PortRangeIsGrantable(uint16_t first, uint32_t count) {
    // end is computed in 32 bits so 0xFFFF+1 does not wrap. A range passes when it lies entirely
    // between 0x100 and 0xCF8, or starts at 0xD00 or later. 0x290 with count 8 passes; 0xCF0 with
    // count 16 is refused.
    const uint32_t end = first + std::min(count, kPortSpace - first); // one past the last
    return first >= kFirstFreePort && (end <= kAddressPort || first >= kDataPort + 4);
}

int LinuxPorts::RequestPorts(uint16_t first, uint32_t count) {
    count = std::min(count, kPortSpace - first);
    if (count == 0 || !PortRangeIsGrantable(first, count)) {
        return EINVAL;
    }
    // errno is cleared first so a request returning -1 without setting errno is reported as EPERM;
    // a range is recorded only after success.
    errno = 0;
    if (m_request(first, count, 1) != 0) {
        // A request that fails without saying why is still a refusal.
        return errno != 0 ? errno : EPERM;
    }
    m_granted.push_back({first, count});
    return 0;
}

bool LinuxPorts::InGrantedRange(uint16_t port, unsigned width) const {
    return std::any_of(m_granted.begin(), m_granted.end(), [&](const Range& r) {
        // Every byte of the access must lie in one range, so a 2-byte read at a range's last port
        // is refused.
        return port >= r.first && port + width <= r.first + r.count;
    });
}

// One mechanism-#1 data cycle, answered from the latched function's configuration file.
// False when it has to be refused; a function without a file reads as absent.
bool LinuxPorts::ReadConfiguration(uint16_t port, unsigned width, uint32_t* value) {
    const unsigned offset = port - kDataPort;
    // The offset is 0-3 from 0xCFC, and a 4-byte read at 0xCFD is refused. All ones are set before
    // the lookup so an absent function still answers true.
    if (offset + width > 4 || (m_addressLatch & kEnableBit) == 0) {
        return false;
    }
    *value = AllOnes(width);
    const unsigned bus = (m_addressLatch >> 16) & 0xFF;
    // Bits 8-15 of the latch are device*8+function, which is the slot index. Latch 0x80001A44
    // means bus 0, slot 0x1A, register 0x44.
    const int fd = bus == 0 ? m_configFiles[(m_addressLatch >> 8) & 0xFF] : -1;
    if (fd < 0) {
        return true;
    }
    uint8_t bytes[4];
    // Masking the low two bits gives the dword register, and offset picks the byte: with that
    // latch, In16(0xCFE) reads 2 bytes at 0x46. A short read is refused.
    const off_t reg = (m_addressLatch & 0xFC) + offset;
    if (::pread(fd, bytes, width, reg) != static_cast<ssize_t>(width)) {
        return false;
    }
    uint32_t read = 0;
    // Bytes are assembled highest first, so {0x86,0x80} gives 0x8086.
    for (unsigned i = width; i-- > 0;) { // configuration space is little-endian
        read = read << 8 | bytes[i];
    }
    *value = read;
    return true;
}

uint32_t LinuxPorts::Read(uint16_t port, unsigned width) {
    // The configuration ports never reach hardware; reads of 0xCF8-0xCFB fail the data-port test
    // and are counted as refused.
    if (port >= kAddressPort && port < kDataPort + 4) {
        uint32_t value = 0;
        if (port >= kDataPort && ReadConfiguration(port, width, &value)) {
            return value;
        }
    } else if (InGrantedRange(port, width)) {
        return InstructionIn(port, width);
    }
    ++m_refusedReads;
    return AllOnes(width);
}

void LinuxPorts::Out32(uint16_t port, uint32_t value) {
    // Only a full 32-bit write to 0xCF8 latches; any other write is dropped and counted.
    if (port == kAddressPort) {
        m_addressLatch = value;
    } else {
        ++m_refusedWrites;
    }
}

uint32_t LinuxPorts::In32(uint16_t port) {
    return Read(port, 4);
}

uint16_t LinuxPorts::In16(uint16_t port) {
    return static_cast<uint16_t>(Read(port, 2));
}

uint8_t LinuxPorts::In8(uint16_t port) {
    return static_cast<uint8_t>(Read(port, 1));
}

std::string KernelLockdownMode(const char* path) {
    std::string text;
    // "e" opens with close-on-exec. At most 128 bytes are read, and a missing file leaves text
    // empty, which yields "".
    if (FILE* file = std::fopen(path, "re")) {
        char buffer[128];
        text.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    const size_t open = text.find('[');
    const size_t close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos) {
        return "";
    }
    // "none [integrity] confidentiality" gives "integrity"; "[none] integrity confidentiality"
    // gives "".
    const std::string mode = text.substr(open + 1, close - open - 1);
    return mode == "none" ? "" : mode;
}

} // namespace platform
