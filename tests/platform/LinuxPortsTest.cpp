#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/ports/LinuxPorts.h"

namespace platform {
namespace {

// Without access a port instruction would kill the process, so reaching the end of these
// checks shows that none was executed.
void ExpectEmptyBusAnswers(LinuxPorts& ports) {
    ports.Out32(0xCF8, 0x80000000u);
    EXPECT_EQ(ports.In32(0xCFC), 0xFFFFFFFFu);
    EXPECT_EQ(ports.In16(0xCFE), 0xFFFF);
    EXPECT_EQ(ports.In8(0x6040), 0xFF);
}

int RefuseWithEperm(int) {
    errno = EPERM;
    return -1;
}

int RefuseSilently(int) {
    errno = 0;
    return -1;
}

TEST(LinuxPorts, BeforeAccessIsRequestedNoInstructionRuns) {
    LinuxPorts ports;
    EXPECT_FALSE(ports.HasAccess());
    ExpectEmptyBusAnswers(ports);
}

TEST(LinuxPorts, RefusalIsReportedWithItsErrno) {
    struct Case {
        LinuxPorts::PrivilegeRequest request;
        int error;
    };
    for (const Case c : {Case{&RefuseWithEperm, EPERM}, Case{&RefuseSilently, EPERM}}) {
        LinuxPorts ports(c.request);
        EXPECT_EQ(ports.RequestAccess(), c.error);
        EXPECT_FALSE(ports.HasAccess());
        ExpectEmptyBusAnswers(ports);
    }
}

TEST(LinuxPorts, ThisMachinesRefusalLeavesThePortsUntouched) {
    LinuxPorts ports;
    const int error = ports.RequestAccess();
    if (error == 0) {
        GTEST_SKIP() << "this machine grants port access; its refusal cannot be shown";
    }
    EXPECT_TRUE(error == EPERM || error == ENOSYS || error == EACCES) << "errno " << error;
    EXPECT_FALSE(ports.HasAccess());
    ExpectEmptyBusAnswers(ports);
    EXPECT_EQ(ports.RequestAccess(), error) << "asking again is just as refused";
}

TEST(DescribePortAccessError, NamesTheRemedy) {
    for (int error : {EPERM, ENOSYS, EINVAL}) {
        const std::string message = DescribePortAccessError(error);
        EXPECT_NE(message.find("root"), std::string::npos) << message;
        EXPECT_NE(message.find("CAP_SYS_RAWIO"), std::string::npos) << message;
    }
    EXPECT_NE(DescribePortAccessError(ENOSYS).find("x86"), std::string::npos);
}

} // namespace
} // namespace platform
