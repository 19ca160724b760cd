// Starting a program of this build from a test. A cross build's tests run on an emulator, and
// an exec from an emulated process starts the new program on this machine's own processor:
// so the program is started through the same emulator.
#pragma once

namespace testsupport {

// Replaces the calling (child) process with the program, named argv0, without arguments.
// Returns only if that fails, as exec does.
void ExecBuiltProgram(const char* path, const char* argv0);

} // namespace testsupport
