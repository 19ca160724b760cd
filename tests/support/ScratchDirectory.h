// A private working directory per test: the program finds its files by plain name in the
// current directory, so each test runs inside a fresh temporary one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Creates a fresh directory under the temporary directory and makes it current; afterwards
// the previous working directory is current again and the directory is gone, whatever the
// test left inside (unreadable files and directories included).
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& prefix = "hwmon-test");
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes `bytes` to `name` inside the directory; throws when that fails, so the test ends.
    void WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// The same as a fixture: the directory lives from SetUp to TearDown.
class ScratchDirectoryTest : public ::testing::Test {
protected:
    explicit ScratchDirectoryTest(std::string prefix = "hwmon-test")
        : m_prefix(std::move(prefix)) {}
    void SetUp() override;
    void TearDown() override;
    const std::filesystem::path& Scratch() const { return m_scratch->Path(); }

private:
    std::string m_prefix;
    std::optional<ScratchDirectory> m_scratch;
};

// Creates or replaces name with exactly these bytes.
void WriteBytes(const char* name, const std::string& bytes);
std::string ReadBytes(const char* name);
bool Exists(const char* name); // without following a final link
// Names in the current directory, sorted.
std::vector<std::string> DirectoryNames();

} // namespace testsupport
