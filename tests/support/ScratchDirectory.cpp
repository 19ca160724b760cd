/*
 * Gives each test its own temporary working directory. The constructor records the current
 * directory, creates a unique directory with mkdtemp and changes into it. The destructor changes
 * back, gives the owner access to everything inside and removes it all. The fixture holds one in
 * an optional from SetUp to TearDown. The free helpers use names relative to the current
 * directory, so they act inside the scratch directory while it exists.
 */
#include "tests/support/ScratchDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

ScratchDirectory::ScratchDirectory(const std::string& prefix)
    : m_previous(std::filesystem::current_path()) {
    // mkdtemp rewrites the six X's in place, so the pattern has to be a modifiable string.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    m_path = pattern;
    std::filesystem::current_path(m_path);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Errors go into ignored rather than being thrown, since a destructor must not throw.
    std::filesystem::current_path(m_previous, ignored);
    // Tests leave unreadable files and directories behind; open everything up to remove it,
    // without following links out of the directory.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + name);
    }
}

void ScratchDirectoryTest::SetUp() {
    try {
        m_scratch.emplace(m_prefix);
    } catch (const std::exception& e) {
        // A fatal failure in SetUp keeps the test body from running without a directory.
        FAIL() << e.what();
    }
}

void ScratchDirectoryTest::TearDown() {
    m_scratch.reset();
}

void WriteBytes(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
}

std::string ReadBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const char* name) {
    struct stat info {};
    // lstat succeeds on a dangling link as well, so such a link counts as existing.
    return ::lstat(name, &info) == 0;
}

std::vector<std::string> DirectoryNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
