// The same changes to "user.dat", now under the running monitor dialog: its start loads the
// file, the file changes, "&Usering Setting" reloads. The reload ends promptly, shows no box,
// and the dialog holds, shows and polls with what the settings rules give. A 100 MB board
// description without keys at start-up gives the board file's error box.
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "ChangeCases.h"
#include "RobustnessSupport.h"
#include "tests/ui/MonitorTestSupport.h"

namespace robustness {
namespace {

using uitest::ArmedPeriod;
using uitest::MonitorTest;

// Starts the dialog on the custom settings, applies `change`, presses the reload button (as
// `asUser` gives it the chance to run it under another identity) and checks the outcome.
class DialogReload : public MonitorTest {
protected:
    void Run(
        void (*change)(), const Values& expected, int expectedFlag,
        const std::function<void(const std::function<void()>&)>& asUser =
            [](const std::function<void()>& press) { press(); }) {
        WriteBytes(kUserSettingsFile, CustomFileBytes());
        RunDialog([&](CMonitorDlg& dlg) {
            ASSERT_EQ(ValuesOf(dlg), kCustom);
            ASSERT_EQ(ArmedPeriod(dlg), 30000u);
            ASSERT_NO_FATAL_FAILURE(change());

            std::vector<uitest::MessageBoxInfo> boxes;
            asUser([&] {
                boxes = uitest::AnswerBoxes([&] { fw::testing::Click(&dlg, IDC_USER_SETTING); });
            });

            EXPECT_TRUE(boxes.empty()) << boxes.front().caption;
            EXPECT_EQ(ValuesOf(dlg), expected);
            EXPECT_EQ(g_bThresholdsInFahrenheit, expectedFlag);
            EXPECT_EQ(ArmedPeriod(dlg), static_cast<fw::UINT>(expected.pollPeriod));
            EXPECT_EQ(uitest::Text(dlg, IDC_CPU_OVER_TEMP), std::to_string(expected.cpuOver));
            EXPECT_EQ(uitest::Text(dlg, IDC_VOLT_HIGH_LIMIT), std::to_string(expected.voltHigh));
        });
    }
};

class DialogReloadAfterChange : public DialogReload,
                                public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DialogReloadAfterChange, ShowsWhatTheFileNowGives) {
    const ChangeCase& c = GetParam();
    Run(c.change, c.expected, c.expectedFlag);
}

INSTANTIATE_TEST_SUITE_P(Changes, DialogReloadAfterChange, ::testing::ValuesIn(UserFileChanges()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogReload, FileMadeUnreadableGivesFactoryDefaults) {
    Run([] { ASSERT_EQ(::chmod(kUserSettingsFile, 0), 0); }, kFactory, 0,
        [this](const std::function<void()>& press) {
            ASSERT_TRUE(AsUnprivilegedUser(Scratch(), press)) << "could not drop privileges";
        });
}

// Start-up reads the board description nine times over; with 100 MB and no keys it ends
// with the error box for a damaged file, and the monitor window never opens.
TEST_F(MonitorTest, HugeBoardFileWithoutKeysGivesTheBoardFileError) {
    const int fd = ::open("hmhard.dat", O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{100} << 20), 0);
    ASSERT_EQ(::close(fd), 0);
    auto dialogOpened = std::make_shared<bool>(false);
    fw::testing::WhenModal([dialogOpened] {
        if (fw::CDialog* dialog = fw::testing::ActiveDialog()) {
            *dialogOpened = true;
            dialog->EndDialog(fw::IDCANCEL);
        }
    });

    const auto boxes = uitest::AnswerBoxes([] { uitest::theApp.InitInstance(); });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Hardware Monitor Error!\nCan't find 'hmhard.dat' file or file damaged !!");
    EXPECT_FALSE(*dialogOpened);
}

} // namespace
} // namespace robustness
