// What "user.dat" may turn into while the program runs, and the settings a reload must give
// then: the factory defaults for a file that cannot be opened, the per-key defaults for the
// keys it no longer holds. Shared by the tests at the settings level and at the dialog.
#pragma once

#include <ostream>
#include <span>

#include "RobustnessSupport.h"

namespace robustness {

struct ChangeCase {
    const char* name;
    void (*change)(); // works on "user.dat" in the current directory
    Values expected;
    int expectedFlag; // g_bThresholdsInFahrenheit after the reload
};
void PrintTo(const ChangeCase& c, std::ostream* out);

// Each starts from a "user.dat" holding CustomFileBytes().
std::span<const ChangeCase> UserFileChanges();

} // namespace robustness
