// Shared by the fuzz targets: a private working directory, since every reader finds its file
// by plain name in the current directory, and a check that stops the run at the first
// violated property so libFuzzer saves the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property violated: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (0)

namespace fuzz {

// Creates a fresh temporary directory on the first call and makes it the working directory
// for the rest of the process; it is removed (with its files) when the process exits.
void EnterScratchDirectory();

// Replaces `name` in the working directory with exactly these bytes.
void WriteWholeFile(const char* name, const uint8_t* data, size_t size);

// Names in the working directory other than "." and "..", for leftover-file checks.
size_t CountDirectoryEntries();

} // namespace fuzz
