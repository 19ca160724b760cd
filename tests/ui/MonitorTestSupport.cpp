/*
 * Provides the shared fixture for the monitor dialog tests. ScriptedPorts wraps a simulated
 * typical board: its constructor seeds readings inside the default limits, and a test can override
 * what individual register reads return. MonitorTest::SetUp arms a watchdog, resets the program's
 * process-wide globals, writes the board description, installs the ports and loads the
 * configuration; TearDown undoes this in reverse. AnswerBoxes and RunDialog both chain callbacks
 * through fw::testing::WhenModal, so that test code runs inside the modal loop that an action or
 * DoModal enters. AnswerBoxes hands its log and callback to those callbacks through file-level
 * pointers, guarded by a generation counter.
 */
#include "tests/ui/MonitorTestSupport.h"

#include <unistd.h>

#include <memory>

#include "hw/BoardConfig.h"
#include "hw/SensorChip.h"
#include "platform/sim/TypicalBoard.h"
#include "ui/res/Resources.h"

namespace uitest {

// Defined at namespace scope, so it exists before any test runs; RunDialog makes each dialog its
// main window only while DoModal runs.
CMonitorApp theApp(MonitorResources());

namespace {

// A test that waits for a box nobody answers would hang the whole run: end it instead.
constexpr unsigned kWatchdogSeconds = 120;

// The board as the tests describe it: CPU on temperature input 1 and fan input 1, system on
// input 2, the usual divider resistors.
constexpr char kBoardDescription[] = "CPU_TEMP_PIN = 1\r\n"
                                     "SYSTEM_TEMP_PIN = 2\r\n"
                                     "CPU_FAN_PIN = 1\r\n"
                                     "SYSTEM_FAN_PIN = 2\r\n"
                                     "R1 = 33\r\n"
                                     "R2 = 7.5\r\n"
                                     "R3 = 15\r\n"
                                     "R4 = 10\r\n";

// Only the constructor uses these two registers, so they stay file-local, unlike the register
// constants in the header.
constexpr uint8_t kVCoreRegister = 0x22;
constexpr uint8_t kFanDivisorRegister = 0x47;

// Every answer belongs to one AnswerBoxes call; answers still queued from an earlier call
// find another generation and do nothing.
int g_answerGeneration = 0;
// Points at the vector local to the running AnswerBoxes call and is null outside it, so answers
// may dereference it only when their generation is current.
std::vector<MessageBoxInfo>* g_answerLog = nullptr;
const std::function<void(const MessageBoxInfo&)>* g_whileOpen = nullptr;

// Queues one answer. When it fires inside a modal loop, it records the open box and runs the
// caller's callback while the box is still shown. It then queues the next answer before pressing
// OK, so that answer is already waiting if a further box opens.
void QueueAnswer(int generation) {
    fw::testing::WhenModal([generation] {
        MessageBoxInfo box;
        // A stale generation, or a modal loop with no message box open, returns without queueing
        // anything, which ends the chain.
        if (generation != g_answerGeneration || !fw::testing::FindOpenMessageBox(&box)) {
            return;
        }
        g_answerLog->push_back(box);
        // whileOpen defaults to an empty std::function, so it is tested before it is called.
        if (*g_whileOpen) {
            (*g_whileOpen)(box);
        }
        QueueAnswer(generation); // for the box that may follow this one
        fw::testing::PressMessageBoxOk();
    });
}

} // namespace

// Logging is switched off before the typical board is built, and the register values below are set
// after the build, so they take precedence over the built board's values.
ScriptedPorts::ScriptedPorts() {
    m_board.SetLogging(false);
    platform::sim::BuildTypicalBoard(m_board);
    // Readings well inside every default limit: 40 and 35 degC, rails within 1 %, fans
    // turning at 4681 and 2824 RPM.
    m_board.SetRegister(kCpuTempRegister, RawForCelsius(40));
    m_board.SetRegister(kSysTempRegister, RawForCelsius(35));
    m_board.SetRegister(kVCoreRegister, 150);
    m_board.SetRegister(kV25Register, 205);
    m_board.SetRegister(kV33Register, 203);
    m_board.SetRegister(kV50Register, 205);
    m_board.SetRegister(kV12Register, 228);
    m_board.SetRegister(kFanDivisorRegister, 0x90); // divisor 2 for fan 1, 4 for fan 2
    m_board.SetRegister(kCpuFanRegister, 140);
    m_board.SetRegister(kSysFanRegister, 116);
}

// Replaces any earlier script for the register. For example, {10, 20} makes the next read return
// 10, then 20 on every later read. An empty vector leaves reads unchanged, because In8 skips empty
// scripts.
void ScriptedPorts::ScriptRegister(uint8_t reg, std::vector<uint8_t> values) {
    m_scripts[reg] = std::move(values);
}

void ScriptedPorts::Out32(uint16_t port, uint32_t value) {
    m_board.Out32(port, value);
}

uint32_t ScriptedPorts::In32(uint16_t port) {
    return m_board.In32(port);
}

uint16_t ScriptedPorts::In16(uint16_t port) {
    return m_board.In16(port);
}

uint8_t ScriptedPorts::In8(uint16_t port) {
    // The subtraction is unsigned, so a port below the window base wraps to a large offset and
    // fails the single check below, just as a port past the window does.
    const unsigned offset = port - unsigned{platform::sim::kTypicalWindowBase};
    if (offset < 256) {
        // The hook runs before a scripted value is applied, so it sees the board as it was before
        // this read.
        if (onRegisterRead) {
            onRegisterRead();
        }
        auto script = m_scripts.find(static_cast<uint8_t>(offset));
        if (script != m_scripts.end() && !script->second.empty()) {
            // The scripted byte is written into the board and then returned through the board's
            // own In8, rather than bypassing it.
            m_board.SetRegister(script->first, script->second.front());
            // The last value is never erased, so it keeps being returned.
            if (script->second.size() > 1) {
                script->second.erase(script->second.begin());
            }
        }
    }
    return m_board.In8(port);
}

// Searches every raw byte through the chip's own conversion and returns the lowest one that maps
// to the temperature. ADD_FAILURE is non-fatal, so the test carries on with 0.
uint8_t RawForCelsius(int celsius) {
    CSensorChip chip;
    for (int raw = 0; raw < 256; ++raw) {
        if (chip.RawToCelsius(static_cast<uint8_t>(raw)) == celsius) {
            return static_cast<uint8_t>(raw);
        }
    }
    ADD_FAILURE() << "no raw temperature byte reads " << celsius << " degC";
    return 0;
}

// For example, {{"TempType", "1"}} yields the header line followed by "TempType = 1\r\n"; with no
// entries, only the header is returned.
std::string SettingsText(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "// Please don't edit and rename this file\r\n";
    for (const auto& [key, value] : entries) {
        text += key + " = " + value + "\r\n";
    }
    return text;
}

std::vector<MessageBoxInfo>
AnswerBoxes(const std::function<void()>& action,
            const std::function<void(const MessageBoxInfo&)>& whileOpen) {
    std::vector<MessageBoxInfo> boxes;
    // Incrementing before queueing makes any answer left over from an earlier call mismatch.
    const int generation = ++g_answerGeneration;
    g_answerLog = &boxes;
    g_whileOpen = &whileOpen;
    QueueAnswer(generation);
    action();
    // The last queued answer is still waiting for a box that never came; bumping the generation
    // makes it do nothing if a later modal loop fires it.
    ++g_answerGeneration; // retires the answer still waiting for a box
    g_answerLog = nullptr;
    g_whileOpen = nullptr;
    return boxes;
}

fw::UINT ArmedPeriod(CMonitorDlg& dlg) {
    fw::UINT period = 0;
    return fw::testing::IsTimerArmed(&dlg, ID_POLL_TIMER, &period) ? period : 0;
}

// The alarm is armed first, so a hang anywhere in setup is covered as well. If the watchdog fires,
// the default SIGALRM action ends the process.
void MonitorTest::SetUp() {
    alarm(kWatchdogSeconds);
    ScratchDirectoryTest::SetUp();
    if (HasFatalFailure()) {
        return;
    }

    // These globals outlive each test, so they are reset here rather than inherited from the
    // previous test.
    g_MonitorBase = kMonitorNotFound;
    BoardConfig = {};
    g_bThresholdsInFahrenheit = 0;
    fw::RegisterResources(MonitorResources());

    WriteFile("hmhard.dat", kBoardDescription);
    // The description file and the ports are both in place before the configuration is loaded, and
    // the load must return 0.
    platform::SetPorts(&ports);
    ASSERT_EQ(CSensorChip().LoadBoardConfig(), 0);
}

void MonitorTest::TearDown() {
    // The ports are removed before the scratch directory is torn down; the watchdog is cancelled
    // last.
    platform::SetPorts(nullptr);
    ScratchDirectoryTest::TearDown();
    alarm(0);
}

intptr_t MonitorTest::RunDialog(const std::function<void(CMonitorDlg&)>& script) {
    fw::AfxOpenDisplay(); // as the program opens it
    CMonitorDlg dlg;
    theApp.m_pMainWnd = &dlg;
    // The inner callback can fire after RunDialog has returned and the dialog has been destroyed;
    // the shared flag, cleared after DoModal, stops it from calling EndDialog on that dialog.
    auto running = std::make_shared<bool>(true);
    // Once the script has run inside the dialog's loop, a cancel is queued for the next modal
    // pass, which ends the dialog unless the script already did.
    fw::testing::WhenModal([&dlg, &script, running] {
        script(dlg);
        fw::testing::WhenModal([&dlg, running] {
            if (*running) {
                dlg.EndDialog(fw::IDCANCEL);
            }
        });
    });
    const intptr_t result = dlg.DoModal();
    *running = false;
    theApp.m_pMainWnd = nullptr;
    return result;
}

// Names are taken relative to the scratch directory, which becomes the test's working directory.
void MonitorTest::WriteFile(const std::string& name, const std::string& bytes) const {
    testsupport::WriteBytes((Scratch() / name).c_str(), bytes);
}

std::string MonitorTest::ReadFile(const std::string& name) const {
    return testsupport::ReadBytes((Scratch() / name).c_str());
}

bool MonitorTest::FileExists(const std::string& name) const {
    return std::filesystem::exists(Scratch() / name);
}

} // namespace uitest
