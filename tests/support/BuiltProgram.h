// Starting a program of this build from a test. A cross build's tests run on an emulator, and
// an exec from an emulated process starts the new program on this machine's own processor:
// so the program is started through the same emulator.
#pragma once

#include <vector>

namespace testsupport {

// Replaces the calling (child) process with the program, named argv0, with the arguments.
// Returns only if that fails, as exec does.
void ExecBuiltProgram(const char* path, const char* argv0,
                      const std::vector<const char*>& arguments = {});

} // namespace testsupport
