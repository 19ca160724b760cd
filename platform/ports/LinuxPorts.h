// Real processor I/O ports on Linux x86. The monitoring chip's register window can sit above
// port 0x3FF, beyond what ioperm() can open, so access is obtained with iopl(3). Obtaining it
// is a separate step whose refusal the caller can show; until it succeeds no in/out
// instruction is ever executed, because on a process without port privilege the first one
// would kill it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ports/PortIo.h"

namespace platform {

class LinuxPorts final : public PortIo {
public:
    // Asks the kernel for port privilege the way iopl() does: 0 on success, -1 with errno set.
    using PrivilegeRequest = int (*)(int level);

    LinuxPorts();
    // Tests pass a request that refuses, to show the refusal path deterministically.
    explicit LinuxPorts(PrivilegeRequest request);

    // 0 when port access was granted, otherwise the errno of the refusal (EPERM without
    // privilege, ENOSYS where the kernel or the processor offers no port access).
    int RequestAccess();
    bool HasAccess() const { return m_hasAccess; }

    // Without access, reads return all ones and writes are dropped, as on an empty bus.
    void Out32(uint16_t port, uint32_t value) override;
    uint32_t In32(uint16_t port) override;
    uint16_t In16(uint16_t port) override;
    uint8_t In8(uint16_t port) override;

private:
    PrivilegeRequest m_request;
    bool m_hasAccess = false;
};

// A plain sentence for the user: what went wrong and how to get port access.
std::string DescribePortAccessError(int error);

} // namespace platform
