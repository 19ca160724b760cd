// hwmonitor's real start up to the point where its window would open, with only the port
// request replaced: this machine's kernel offers no ioperm(). The stand-in grants ports as the
// kernel would, only to a caller that holds CAP_SYS_RAWIO, and says what it was asked for.
// Instead of opening the window the probe prints its environment (which /proc shows only as
// it was at exec) and "ready", then waits until its standard input closes, so
// drop_end_to_end.sh can inspect the dropped process from outside.
// Optional argument: the devices directory to use instead of sysfs.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "programs/RealHardwareStart.h"

extern char** environ;

namespace {

bool HoldsRawIo() {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capget, &header, sets) == 0 &&
           (sets[CAP_TO_INDEX(CAP_SYS_RAWIO)].effective & CAP_TO_MASK(CAP_SYS_RAWIO)) != 0;
}

int StandInPortRequest(unsigned long from, unsigned long count, int) {
    if (!HoldsRawIo()) {
        std::printf("ports refused\n");
        errno = EPERM;
        return -1;
    }
    std::printf("ports %#lx %#lx\n", from, count);
    return 0;
}

int WaitForInspection(const PortAccessRefusal&) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::printf("env %s\n", *entry);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    static platform::LinuxPorts ports(&StandInPortRequest,
                                      argc > 1 ? argv[1] : platform::kSysfsPciDevices);
    return StartOnRealHardware(ports, &WaitForInspection);
}
