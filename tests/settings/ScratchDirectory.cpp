/*
 * Gives each test a fresh, uniquely named temporary working folder, plus helpers that write, read
 * and list files by plain name inside it. SetUp remembers the previous folder and changes into the
 * new one; TearDown changes back before deleting it.
 */
#include "ScratchDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

void ScratchDirectoryTest::SetUp() {
    previousDirectory_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "settings-test-XXXXXX");
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a mutable buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratchDirectory_ = pattern;
    std::filesystem::current_path(scratchDirectory_);
}

void ScratchDirectoryTest::TearDown() {
    std::filesystem::current_path(previousDirectory_);
    std::error_code ignored;
    // A test may leave the folder read-only (0555), so owner rights are added back first, or
    // remove_all could not delete its entries.
    std::filesystem::permissions(scratchDirectory_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(scratchDirectory_, ignored);
}

void WriteBytes(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
}

std::string ReadBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    // A missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> DirectoryNames() {
    std::vector<std::string> names;
    // directory_iterator never lists "." or "..".
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
