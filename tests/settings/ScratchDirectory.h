// Tests of the settings files run in a fresh temporary directory, because the files are
// found by plain name in the current directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class ScratchDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::filesystem::path previousDirectory_;
    std::filesystem::path scratchDirectory_;
};

// Creates or replaces name with exactly these bytes.
void WriteBytes(const char* name, const std::string& bytes);
std::string ReadBytes(const char* name);
// Names in the current directory, sorted.
std::vector<std::string> DirectoryNames();
