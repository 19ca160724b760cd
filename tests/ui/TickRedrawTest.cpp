// Polling every two seconds mostly writes the readings the fields already show: those
// fields must not be drawn again, while a reading that changed is.
#include "tests/ui/MonitorTestSupport.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdint>
#include <vector>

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

// The window's pixels as the X server holds them (no window manager: the client area).
std::vector<unsigned long> WindowPixels(CMonitorDlg& dlg) {
    const Window xid = fw::testing::WindowXid(&dlg);
    XWindowAttributes attributes;
    if (xid == 0 || XGetWindowAttributes(fl_display, xid, &attributes) == 0) {
        ADD_FAILURE() << "the dialog has no window";
        return {};
    }
    XImage* image = XGetImage(fl_display, xid, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        ADD_FAILURE() << "the window's pixels cannot be read";
        return {};
    }
    std::vector<unsigned long> pixels;
    pixels.reserve(static_cast<size_t>(attributes.width) * attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            pixels.push_back(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return pixels;
}

size_t DifferingPixels(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

// Only the changed fields are drawn after a tick; the window must look exactly as if all of
// it had been drawn again, whether a text grew, shrank or kept its width.
TEST_F(MonitorTest, FieldsDrawnAfterATickLookAsIfTheWholeWindowWasDrawnAgain) {
    WriteUserSettings({{"PollingInterval", "6"}}); // 30 minutes: no real tick interferes
    struct Step {
        const char* what;
        int cpuCelsius;
        uint8_t v12;
        uint8_t cpuFan;
        uint8_t sysFan;
    };
    const Step steps[] = {
        {"every field changes", 60, 0xE6, 0x90, 0x70},
        {"texts grow (no fan count)", 99, 0xFF, 0xFF, 0xFF},
        {"texts shrink", 5, 0x10, 0x40, 0x30},
        {"nothing changes", 5, 0x10, 0x40, 0x30},
    };
    RunDialog([&](CMonitorDlg& dlg) {
        ExpireTimer(&dlg, ID_POLL_TIMER);
        Pump(0.05);
        Fl_Window* window = fl_find(fw::testing::WindowXid(&dlg));
        ASSERT_NE(window, nullptr);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            ports.SetRegister(kCpuTempRegister, RawForCelsius(step.cpuCelsius));
            ports.SetRegister(kV12Register, step.v12);
            ports.SetRegister(kCpuFanRegister, step.cpuFan);
            ports.SetRegister(kSysFanRegister, step.sysFan);
            ExpireTimer(&dlg, ID_POLL_TIMER);
            Pump(0.05);
            ASSERT_FALSE(RedrawPending(&dlg));
            const std::vector<unsigned long> afterTick = WindowPixels(dlg);

            window->redraw();
            Pump(0.05);
            ASSERT_FALSE(RedrawPending(&dlg));
            EXPECT_EQ(DifferingPixels(afterTick, WindowPixels(dlg)), 0u);
        }
    });
}

} // namespace
} // namespace uitest
