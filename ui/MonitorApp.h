// The application: decides at start-up whether the monitor can run at all, then runs the
// monitor dialog as its main window until the user closes it.
#pragma once

#include <string>

#include "platform/framework/Framework.h"

// Caption and texts of the start-up error boxes.
inline constexpr char kStartupErrorCaption[] = "Hardware Monitor";
inline constexpr char kBoardFileErrorText[] =
    "Hardware Monitor Error!\nCan't find 'hmhard.dat' file or file damaged !!";
inline constexpr char kNotInitialisedErrorText[] =
    "Hardware Monitor Error!\nHardware Monitor doesn't be initialized by your BIOS !!";

class CMonitorApp : public fw::CWinApp {
public:
    CMonitorApp();

    // Port access is asked for before the framework starts (it needs privileges the program
    // gives up straight after); a refusal is recorded here and shown by InitInstance, since
    // a box needs the display the framework opens.
    void RefuseStartForPortAccess(int error) { m_nPortAccessError = error; }

    // Shows the monitor dialog, or the one box that says why it cannot run. Always FALSE:
    // the process ends when the dialog or the box is closed.
    fw::BOOL InitInstance() override;

private:
    void ShowStartupError(const char* text);

    int m_nPortAccessError = 0;
};

// The refused-port-access box's text: the reason and the remedy, naming the executable so the
// capability command can be pasted as it stands.
std::string PortAccessErrorText(int error, const std::string& exePath);
