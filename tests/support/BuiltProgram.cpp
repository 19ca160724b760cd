#include "tests/support/BuiltProgram.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

void ExecBuiltProgram(const char* path, const char* argv0) {
    // The emulator's command line, its words separated by '|'; empty for a native build.
    const std::string emulator = HWMON_TEST_EMULATOR;
    std::vector<std::string> words;
    for (size_t start = 0; start < emulator.size();) {
        const size_t end = std::min(emulator.find('|', start), emulator.size());
        words.push_back(emulator.substr(start, end - start));
        start = end + 1;
    }
    if (words.empty()) {
        execl(path, argv0, static_cast<char*>(nullptr));
        return;
    }
    words.insert(words.end(), {"-0", argv0, path}); // qemu-user: -0 sets the program's argv[0]
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
}

} // namespace testsupport
