// The print mode: the start-up checks of the dialog, then one reading of the nine values and
// the five alarms, written in the format asked for. Never touches the window framework, so it
// runs without a display.
#pragma once

#include <string>

#include "print/CommandLine.h"
#include "print/Report.h"

// What the program knows before the print mode starts.
struct PrintStart {
    std::string program;     // the command's name, for messages
    bool demo = false;       // the simulated board
    std::string refusalText; // why the hardware could not be reached (as the box says), or empty
};

// Loads the board description from "hmhard.dat" and the settings from "user.dat" in the
// current directory, as the dialog does, then takes one tick's readings and decisions. A
// refusal or a failed start gives a report with read == false and the reason.
PrintReport TakeReport(const PrintStart& start);

// Handles a command line with line.print, line.help, line.version or line.error set: writes
// the output (or the help, version or usage error) and returns the exit status. Refusals go
// to standard error as one line each.
int RunPrintMode(const CommandLine& line, const PrintStart& start);

// The program's own path, for messages that name it.
std::string OwnExecutablePath();
