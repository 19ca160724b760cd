// Why the monitor cannot start: the texts of the start-up error boxes, which the print mode
// writes to standard error instead.
#pragma once

inline constexpr char kStartupErrorCaption[] = "Hardware Monitor";
inline constexpr char kBoardFileErrorText[] =
    "Hardware Monitor Error!\nCan't find 'hmhard.dat' file or file damaged !!";
inline constexpr char kNotInitialisedErrorText[] =
    "Hardware Monitor Error!\nHardware Monitor doesn't be initialized by your BIOS !!";
