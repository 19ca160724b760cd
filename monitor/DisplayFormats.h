// How the dialog writes readings into its controls: whole numbers with "%d", volts with
// "%5.2f" (so 3.3 V reads " 3.30", keeping the column of figures aligned).
#pragma once

#include <cstdio>
#include <string>

inline std::string FormatWhole(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

inline std::string FormatVolts(double volts) {
    // Room for any double: a wild reading must not be cut into a plausible-looking one.
    char text[320];
    std::snprintf(text, sizeof text, "%5.2f", volts);
    return text;
}
