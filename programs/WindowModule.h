// The window half of hwmonitor and hwmonitor-demo lives in a module of its own: the toolkit
// and the X libraries under it take longer to load than the whole print mode takes to run,
// so only a start that opens the window loads them, and only after the drop of privileges.
#pragma once

#include "platform/ports/PortIo.h"

// What the program hands to the window. Plain data: the module carries a C++ runtime of its
// own, so no library object crosses between the two.
struct WindowStart {
    int demo;                // the demo's title, texts and pictures
    platform::PortIo* ports; // the board to read; nullptr when access was refused
    // Why the hardware could not be reached (PortAccessRefusal's fields); 0 for no refusal.
    int refusalError;
    int unsafeWindow;
    unsigned windowBase;
    const char* lockdown; // never null
};

// The module's file, in the program's own folder, and its one entry.
inline constexpr char kWindowModuleFile[] = "hwmonitor-window.so";
inline constexpr char kWindowEntryName[] = "hwmonitor_window_main";
extern "C" int hwmonitor_window_main(int argc, char** argv, const WindowStart* start);

// Loads the module and runs the window until it closes; returns its exit status. A module
// that is missing, does not load, or could be someone else's (another owner than the
// program's, or writable by others) gives a line on standard error and 1.
int RunWindow(int argc, char** argv, const WindowStart& start, const char* program);
