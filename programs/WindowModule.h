// The window half of hwmonitor and hwmonitor-demo lives in a module of its own: the toolkit
// and the X libraries under it take longer to load than the whole print mode takes to run,
// so only a start that opens the window loads them, and only after the drop of privileges.
#pragma once

#include <string>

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

// The module's file, in the programs' own folder, and its entries: the programs' window, and
// the launchers' box saying why the program cannot start.
inline constexpr char kWindowModuleFile[] = "hwmonitor-window.so";
inline constexpr char kWindowEntryName[] = "hwmonitor_window_main";
extern "C" int hwmonitor_window_main(int argc, char** argv, const WindowStart* start);
inline constexpr char kMessageEntryName[] = "hwmonitor_window_message";
extern "C" int hwmonitor_window_message(int argc, char** argv, const char* text, int isError);

// Loads the module and runs the window until it closes; returns its exit status. A module
// that is missing, does not load, or could be someone else's (another owner than the
// program's, or writable by others) gives a line on standard error and 1.
int RunWindow(int argc, char** argv, const WindowStart& start, const char* program);

// Loads the module at `modulePath`, trusted as above, and shows `text` in a box with an error
// or a warning icon until the user closes it; returns 1 when the module cannot be loaded.
int ShowMessageWindow(const char* modulePath, int argc, char** argv, const std::string& text,
                      bool isError, const char* program);
