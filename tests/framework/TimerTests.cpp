// Window timers: they fire repeatedly until killed, re-arming restarts the period, they
// keep firing inside nested modal loops, and they die with the window.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include <chrono>

#include <FL/Fl.H>

#include "tests/framework/TestSupport.h"

namespace fwtest {
namespace {

size_t Count(const std::vector<UINT_PTR>& ids, UINT_PTR id) {
    return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
}

TEST(Timer, FiresRepeatedlyWithItsIdentifierUntilKilled) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        EXPECT_NE(dlg.SetTimer(7, 20), 0u);
        EXPECT_NE(dlg.SetTimer(8, 5000), 0u);
        UINT period = 0;
        EXPECT_TRUE(testing::IsTimerArmed(&dlg, 7, &period));
        EXPECT_EQ(period, 20u);
        ASSERT_TRUE(PumpUntil([&] { return Count(dlg.timerIds, 7) >= 3; }));
        EXPECT_EQ(Count(dlg.timerIds, 8), 0u);
        EXPECT_TRUE(dlg.KillTimer(7));
        EXPECT_FALSE(dlg.KillTimer(7));
        EXPECT_FALSE(testing::IsTimerArmed(&dlg, 7));
        const size_t fired = dlg.timerIds.size();
        testing::Pump(0.1);
        EXPECT_EQ(dlg.timerIds.size(), fired);
    });
}

// Decided by the order of expiry, not by how long anything took: timer 2 is armed after
// timer 1 with the same period, so it expires after it, unless re-arming timer 1 after that
// restarts its period. The re-arm waits for the clock to move on: armed within the same
// microsecond, the two expiry times tie, and the toolkit's x87 build may order a tie either way.
TEST(Timer, ReArmingRestartsThePeriod) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        dlg.onTimer = [&](UINT_PTR id) { dlg.KillTimer(id); };
        dlg.SetTimer(1, 30);
        dlg.SetTimer(2, 30);
        const auto armed = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - armed < std::chrono::milliseconds(1)) {
        }
        dlg.SetTimer(1, 30);
        ASSERT_TRUE(PumpUntil([&] { return dlg.timerIds.size() == 2; }));
        EXPECT_EQ(dlg.timerIds, (std::vector<UINT_PTR>{2, 1}));
    });
}

TEST(Timer, AHandlerCanKillAndReArmItsOwnTimer) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        // The polling pattern: stop the timer, work, arm it again with a new period.
        dlg.onTimer = [&](UINT_PTR id) {
            dlg.KillTimer(id);
            dlg.SetTimer(id, 30);
        };
        dlg.SetTimer(1999, 10);
        ASSERT_TRUE(PumpUntil([&] { return Count(dlg.timerIds, 1999) >= 3; }));
        UINT period = 0;
        EXPECT_TRUE(testing::IsTimerArmed(&dlg, 1999, &period));
        EXPECT_EQ(period, 30u);
    });
}

TEST(Timer, KeepsFiringInsideANestedMessageBox) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        dlg.SetTimer(3, 20);
        testing::WhenModal([&] {
            EXPECT_TRUE(PumpUntil([&] { return Count(dlg.timerIds, 3) >= 2; }));
            testing::PressMessageBoxOk();
        });
        dlg.MessageBox("Still ticking", "Box", MB_OK);
        EXPECT_GE(Count(dlg.timerIds, 3), 2u);
    });
}

TEST(Timer, ExpireDeliversNowAndRestartsThePeriod) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        EXPECT_FALSE(testing::ExpireTimer(&dlg, 5));
        dlg.SetTimer(5, 60000);
        EXPECT_TRUE(testing::ExpireTimer(&dlg, 5));
        EXPECT_TRUE(testing::ExpireTimer(&dlg, 5));
        EXPECT_EQ(Count(dlg.timerIds, 5), 2u);
        EXPECT_TRUE(testing::IsTimerArmed(&dlg, 5));
    });
}

TEST(Timer, TimersDieWithTheWindowAndNeedOne) {
    RecordingDialog dlg;
    EXPECT_EQ(dlg.SetTimer(1, 10), 0u) << "no window yet";
    RunDialog(dlg, [&] { dlg.SetTimer(1, 10); });
    EXPECT_FALSE(testing::IsTimerArmed(&dlg, 1));
    const size_t fired = dlg.timerIds.size();
    testing::Pump(0.05);
    EXPECT_EQ(dlg.timerIds.size(), fired);
}

} // namespace
} // namespace fwtest
