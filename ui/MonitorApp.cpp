#include "ui/MonitorApp.h"

#include <cerrno>
#include <cstring>

#include "hw/SensorChip.h"
#include "ui/MonitorDlg.h"
#include "ui/res/Resources.h"

namespace {

constexpr fw::UINT kStartupErrorFlags = fw::MB_OK | fw::MB_ICONERROR | fw::MB_SETFOREGROUND;

} // namespace

CMonitorApp::CMonitorApp() : fw::CWinApp(nullptr) {}

fw::BOOL CMonitorApp::InitInstance() {
    // Before any dialog exists: the monitor dialog loads its icon when it is constructed.
    fw::RegisterResources(MonitorResources());

    if (m_nPortAccessError != 0) {
        ShowStartupError(PortAccessErrorText(m_nPortAccessError, m_strExePath).c_str());
        return fw::FALSE;
    }

    Enable3dControlsStatic();
    CMonitorDlg dlg;
    CSensorChip chip;
    const int result = chip.LoadBoardConfig();
    if (result == 0) {
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr; // the dialog is about to go
    } else {
        ShowStartupError(result == 1 ? kBoardFileErrorText : kNotInitialisedErrorText);
    }
    return fw::FALSE;
}

void CMonitorApp::ShowStartupError(const char* text) {
    fw::AfxMessageBox(nullptr, text, kStartupErrorCaption, kStartupErrorFlags);
}

std::string PortAccessErrorText(int error, const std::string& exePath) {
    const std::string program = exePath.empty() ? "hwmonitor" : exePath;
    std::string text = "Hardware Monitor Error!\nCan't get access to the I/O ports: ";
    text += std::strerror(error);
    text += ".\n\n";
    if (error == ENOSYS) {
        // No privilege helps on this machine; say so before naming the remedy.
        text += "This system offers programs no port access at all;\n"
                "hwmonitor-demo shows the monitor on a simulated board.\n"
                "On a PC that allows port access, run it as root, or grant it\n";
    } else {
        text += "Run it as root, or grant it\n";
    }
    text += "the CAP_SYS_RAWIO capability once:\n"
            "sudo setcap cap_sys_rawio+ep " +
            program;
    return text;
}
