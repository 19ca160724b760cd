#include "platform/ports/LinuxPorts.h"

#include <cerrno>
#include <cstring>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#define HWMON_HAS_PORT_INSTRUCTIONS 1
#include <sys/io.h>
#else
#define HWMON_HAS_PORT_INSTRUCTIONS 0
#endif

namespace platform {
namespace {

#if HWMON_HAS_PORT_INSTRUCTIONS

int RequestIoPrivilege(int level) {
    return iopl(level);
}

void OutDword(uint16_t port, uint32_t value) {
    __asm__ __volatile__("outl %0, %1" : : "a"(value), "Nd"(port));
}

uint32_t InDword(uint16_t port) {
    uint32_t value;
    __asm__ __volatile__("inl %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

uint16_t InWord(uint16_t port) {
    uint16_t value;
    __asm__ __volatile__("inw %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

uint8_t InByte(uint16_t port) {
    uint8_t value;
    __asm__ __volatile__("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

#else

// Other processors have no port instructions; access can never be granted.
int RequestIoPrivilege(int) {
    errno = ENOSYS;
    return -1;
}

void OutDword(uint16_t, uint32_t) {}
uint32_t InDword(uint16_t) {
    return 0xFFFFFFFFu;
}
uint16_t InWord(uint16_t) {
    return 0xFFFFu;
}
uint8_t InByte(uint16_t) {
    return 0xFFu;
}

#endif

constexpr int kUserPortPrivilegeLevel = 3;

} // namespace

LinuxPorts::LinuxPorts() : m_request(&RequestIoPrivilege) {}

LinuxPorts::LinuxPorts(PrivilegeRequest request)
    : m_request(request ? request : &RequestIoPrivilege) {}

int LinuxPorts::RequestAccess() {
    if (m_hasAccess) {
        return 0;
    }
    errno = 0;
    if (m_request(kUserPortPrivilegeLevel) == 0) {
        m_hasAccess = true;
        return 0;
    }
    // A request that fails without saying why is still a refusal.
    return errno != 0 ? errno : EPERM;
}

void LinuxPorts::Out32(uint16_t port, uint32_t value) {
    if (m_hasAccess) {
        OutDword(port, value);
    }
}

uint32_t LinuxPorts::In32(uint16_t port) {
    return m_hasAccess ? InDword(port) : 0xFFFFFFFFu;
}

uint16_t LinuxPorts::In16(uint16_t port) {
    return m_hasAccess ? InWord(port) : 0xFFFFu;
}

uint8_t LinuxPorts::In8(uint16_t port) {
    return m_hasAccess ? InByte(port) : 0xFFu;
}

std::string DescribePortAccessError(int error) {
    std::string reason = std::strerror(error);
    switch (error) {
    case 0:
        return "Access to the I/O ports was granted.";
    case EPERM:
        return "Access to the I/O ports was refused (" + reason +
               "). Run the program as root or grant it the CAP_SYS_RAWIO capability.";
    case ENOSYS:
        return "This system offers programs no access to the I/O ports (" + reason +
               "). Run the program on an x86 Linux system whose kernel allows it, as root "
               "or with the CAP_SYS_RAWIO capability.";
    default:
        return "Access to the I/O ports failed (" + reason +
               "). Run the program as root or grant it the CAP_SYS_RAWIO capability.";
    }
}

} // namespace platform
