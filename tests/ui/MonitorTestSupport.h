// What the monitor program's tests share: a scratch working directory with a board
// description, a simulated board behind the process's ports whose registers a test can
// script, the monitor dialog run modally with a script inside its loop, and message boxes
// answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/testing/Testing.h"
#include "platform/sim/SimulatedBoard.h"
#include "tests/support/ScratchDirectory.h"
#include "ui/MonitorApp.h"
#include "ui/MonitorDlg.h"

namespace uitest {

using fw::testing::MessageBoxInfo;

// The program's one application object (message box captions, the main window).
extern CMonitorApp theApp;

// Chip registers of the board the tests describe in "hmhard.dat".
inline constexpr uint8_t kCpuTempRegister = 0x20;
inline constexpr uint8_t kSysTempRegister = 0x21;
inline constexpr uint8_t kV25Register = 0x23;
inline constexpr uint8_t kV33Register = 0x24;
inline constexpr uint8_t kV50Register = 0x25;
inline constexpr uint8_t kV12Register = 0x26;
inline constexpr uint8_t kCpuFanRegister = 0x29;
inline constexpr uint8_t kSysFanRegister = 0x2A;

// The typical simulated board, with two test hooks between it and the program: a callback
// before every read, and registers that give a scripted series of values.
class ScriptedPorts : public platform::PortIo {
public:
    ScriptedPorts();

    platform::sim::SimulatedBoard& Board() { return m_board; }
    void SetRegister(uint8_t reg, uint8_t value) { m_board.SetRegister(reg, value); }
    // The next reads of `reg` return these values in turn; the last one then stays.
    void ScriptRegister(uint8_t reg, std::vector<uint8_t> values);
    // Runs before every read of a chip register (to look at the dialog while a handler
    // reads the sensors).
    std::function<void()> onRegisterRead;

    void Out32(uint16_t port, uint32_t value) override;
    uint32_t In32(uint16_t port) override;
    uint16_t In16(uint16_t port) override;
    uint8_t In8(uint16_t port) override;

private:
    platform::sim::SimulatedBoard m_board;
    std::map<uint8_t, std::vector<uint8_t>> m_scripts;
};

// The raw temperature byte that reads as `celsius`; fails the test when there is none.
uint8_t RawForCelsius(int celsius);

// "key = value" lines with the header and CR LF line ends, as the program writes them.
std::string SettingsText(const std::vector<std::pair<std::string, std::string>>& entries);

// Boxes opened while `action` runs, in order; each is recorded, `whileOpen` runs while it is
// still open, then OK is pressed.
std::vector<MessageBoxInfo>
AnswerBoxes(const std::function<void()>& action,
            const std::function<void(const MessageBoxInfo&)>& whileOpen = {});

// Timer state of the dialog: the armed period, 0 when not armed.
fw::UINT ArmedPeriod(CMonitorDlg& dlg);

// Each test runs in a fresh empty working directory holding a valid "hmhard.dat", on a quiet
// board (every reading well inside its limits) that the description has been loaded for.
class MonitorTest : public testsupport::ScratchDirectoryTest {
protected:
    MonitorTest() : ScratchDirectoryTest("monitor-test") {}
    void SetUp() override;
    void TearDown() override;

    // Runs a monitor dialog modally as the main window, as start-up does; `script` runs
    // inside its loop. The dialog is cancelled afterwards unless the script ended it.
    // Returns the dialog's end code.
    intptr_t RunDialog(const std::function<void(CMonitorDlg&)>& script);

    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    bool FileExists(const std::string& name) const;
    void WriteUserSettings(const std::vector<std::pair<std::string, std::string>>& entries) const {
        WriteFile("user.dat", SettingsText(entries));
    }

    ScriptedPorts ports;
};

// Text of a control.
inline std::string Text(CMonitorDlg& dlg, int id) {
    return dlg.GetDlgItemText(id);
}

} // namespace uitest
