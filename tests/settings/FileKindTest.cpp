// Only regular files of at most 1 MiB are settings files: a directory, FIFO or device
// (directly or through a link) or a huge file reads as a file that cannot be opened, and no
// lookup blocks on it.
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/KeyValueFile.h"
#include "settings/MonitorSettings.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/Unprivileged.h"

namespace {

using testsupport::AsUnprivilegedUser;
using testsupport::ScratchDirectoryTest;
using testsupport::WriteBytes;

constexpr char kFile[] = "user.dat";
constexpr char kEntry[] = "CpuOverTemp = 61\r\n";

constexpr size_t kMebibyte = size_t{1} << 20;

// The entry first, then comment lines up to exactly `size` bytes.
std::string PaddedTo(size_t size) {
    std::string text = kEntry;
    const std::string comment = "// " + std::string(60, '-') + "\r\n";
    while (text.size() + comment.size() <= size) {
        text += comment;
    }
    return text + std::string(size - text.size(), '-');
}

struct FileKindCase {
    const char* name;
    void (*make)();
    bool readable;
};

void PrintTo(const FileKindCase& c, std::ostream* out) {
    *out << c.name;
}

const FileKindCase kFileKinds[] = {
    {"Regular", [] { WriteBytes(kFile, kEntry); }, true},
    {"LinkToRegular",
     [] {
         WriteBytes("target.dat", kEntry);
         ASSERT_EQ(::symlink("target.dat", kFile), 0);
     },
     true},
    {"Missing", [] {}, false},
    {"Directory", [] { ASSERT_EQ(::mkdir(kFile, 0755), 0); }, false},
    {"Fifo", [] { ASSERT_EQ(::mkfifo(kFile, 0644), 0); }, false},
    {"LinkToDevZero", [] { ASSERT_EQ(::symlink("/dev/zero", kFile), 0); }, false},
    {"LinkToDevNull", [] { ASSERT_EQ(::symlink("/dev/null", kFile), 0); }, false},
    {"DanglingLink", [] { ASSERT_EQ(::symlink("nowhere.dat", kFile), 0); }, false},
    // Settings files hold a few hundred bytes; anything over 1 MiB is not one.
    {"OneMebibyte", [] { WriteBytes(kFile, PaddedTo(kMebibyte)); }, true},
    {"OverOneMebibyte", [] { WriteBytes(kFile, PaddedTo(kMebibyte + 1)); }, false},
};

class FileKindTest : public ScratchDirectoryTest,
                     public ::testing::WithParamInterface<FileKindCase> {};

// Runs the lookup on another thread so that a reader that blocks on a FIFO fails the test
// instead of hanging it; a writer opened afterwards releases the blocked reader.
int LookupWithDeadline(char* value) {
    auto lookup =
        std::async(std::launch::async, [value] { return LookupKey(kFile, "CpuOverTemp", value); });
    if (lookup.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "LookupKey blocked";
        int fd = ::open(kFile, O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return lookup.get();
}

TEST_P(FileKindTest, OnlyRegularFilesAreRead) {
    const FileKindCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.make());
    char value[kLookupValueBufferSize];
    std::strcpy(value, "#########");

    EXPECT_EQ(CanOpenForReading(kFile), c.readable);
    EXPECT_EQ(LookupWithDeadline(value), c.readable ? 1 : 0);
    EXPECT_STREQ(value, c.readable ? " 61\n" : "#########");

    MonitorSettings settings;
    settings.LoadSettings(kFile);
    // An unreadable file gives the factory defaults, whose polling index differs from the
    // one a readable file without that key gives.
    EXPECT_EQ(settings.m_nCpuOverTemp, c.readable ? 61 : 50);
    EXPECT_EQ(settings.m_nPollIndex, c.readable ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKindTest, ::testing::ValuesIn(kFileKinds),
                         [](const auto& info) { return std::string(info.param.name); });

using UnreadableFileTest = ScratchDirectoryTest;

TEST_F(UnreadableFileTest, FileWithoutReadPermissionCannotBeOpened) {
    WriteBytes(kFile, kEntry);
    ASSERT_EQ(::chmod(kFile, 0200), 0);
    bool canOpen = true;
    int found = 1;
    ASSERT_TRUE(AsUnprivilegedUser(Scratch(), [&] {
        char value[kLookupValueBufferSize];
        canOpen = CanOpenForReading(kFile);
        found = LookupKey(kFile, "CpuOverTemp", value);
    }));
    EXPECT_FALSE(canOpen);
    EXPECT_EQ(found, 0);
}

} // namespace
