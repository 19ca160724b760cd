/*
 * Runs a program of this build in place of the calling process. Without an emulator, the program's
 * path is executed with argv0 and the arguments. With one, the emulator's words come first,
 * followed by its -0 option with argv0, the path and the arguments.
 */
#include "tests/support/BuiltProgram.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

void ExecBuiltProgram(const char* path, const char* argv0,
                      const std::vector<const char*>& arguments) {
    // The emulator's command line, its words separated by '|'; empty for a native build.
    const std::string emulator = HWMON_TEST_EMULATOR;
    std::vector<std::string> words;
    // Splitting "a|b" gives "a" and "b". A trailing '|' adds no empty word, because start then
    // equals the size and the loop ends.
    for (size_t start = 0; start < emulator.size();) {
        const size_t end = std::min(emulator.find('|', start), emulator.size());
        words.push_back(emulator.substr(start, end - start));
        start = end + 1;
    }
    if (!words.empty()) {
        words.insert(words.end(), {"-0", argv0, path}); // qemu-user: -0 sets argv[0]
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        // These pointers stay valid because words is not changed after this loop.
        argv.push_back(word.c_str());
    }
    if (words.empty()) {
        argv.push_back(argv0);
    }
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(nullptr);
    // With an emulator, argv[0] is the emulator's own program, and it is what execv runs.
    execv(words.empty() ? path : argv[0], const_cast<char* const*>(argv.data()));
}

} // namespace testsupport
