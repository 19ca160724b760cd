// Polling every two seconds mostly writes the readings the fields already show: those
// fields must not be drawn again, while a reading that changed is.
#include "tests/ui/MonitorTestSupport.h"

namespace uitest {
namespace {

using fw::testing::ExpireTimer;
using fw::testing::Pump;
using fw::testing::RedrawPending;

TEST_F(MonitorTest, ATickRedrawsTheFieldsOnlyWhenAReadingChanged) {
    WriteUserSettings({{"PollingInterval", "6"}}); // 30 minutes: no real tick interferes
    RunDialog([&](CMonitorDlg& dlg) {
        ExpireTimer(&dlg, ID_POLL_TIMER);
        Pump(0.05);
        ASSERT_FALSE(RedrawPending(&dlg)) << "the window has been drawn";

        ExpireTimer(&dlg, ID_POLL_TIMER);
        EXPECT_FALSE(RedrawPending(&dlg)) << "same readings, nothing to draw";

        ports.SetRegister(kCpuTempRegister, RawForCelsius(60));
        ExpireTimer(&dlg, ID_POLL_TIMER);
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "60");
        EXPECT_TRUE(RedrawPending(&dlg)) << "the changed temperature is drawn";
        Pump(0.05);

        const std::string fan = Text(dlg, IDC_SYS_FAN);
        ports.SetRegister(kSysFanRegister, 0xFF);
        ExpireTimer(&dlg, ID_POLL_TIMER);
        EXPECT_NE(Text(dlg, IDC_SYS_FAN), fan);
        EXPECT_TRUE(RedrawPending(&dlg)) << "the changed fan speed is drawn";
    });
}

} // namespace
} // namespace uitest
