// Writing a key = value file: exact bytes, permission bits, and that no failure at any step
// costs the old file its contents or leaves a temporary file behind.
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "settings/KeyValueFile.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/ScriptedCalls.h"
#include "tests/support/Unprivileged.h"

namespace {

using testsupport::AsUnprivilegedUser;
using testsupport::AtLimit;
using testsupport::Call;
using testsupport::CallKind;
using testsupport::CloseOfWritten;
using testsupport::DirectoryNames;
using testsupport::Kind;
using testsupport::OpenForWriting;
using testsupport::OpenWith;
using testsupport::ReadBytes;
using testsupport::ScratchDirectoryTest;
using testsupport::ScriptedCalls;
using testsupport::WriteBytes;

constexpr char kFile[] = "user.dat";
// Starts with the same header as the new contents but holds a different entry, so the checks can
// tell the old file from the new.
const std::string kOldContents =
    "// Please don't edit and rename this file\r\nCpuOverTemp = 70\r\n";
const std::vector<KeyValueEntry> kEntries = {{"Alpha", "1"}, {"Beta", "-2"}, {"Gamma", "300"}};
// The exact bytes expected for kEntries: the header line, then one key = value line per entry in
// the given order, each ending in CRLF.
const std::string kNewContents = "// Please don't edit and rename this file\r\n"
                                 "Alpha = 1\r\n"
                                 "Beta = -2\r\n"
                                 "Gamma = 300\r\n";

// Keeps the permission, setuid, setgid and sticky bits and drops the file type. A failed stat is
// recorded as a non-fatal test failure.
mode_t PermissionsOf(const char* name) {
    struct stat info {};
    EXPECT_EQ(::stat(name, &info), 0);
    return info.st_mode & 07777;
}

// umask is process-wide and returns the previous mask. The destructor restores that mask, so later
// tests see the usual one.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

using KeyValueWriterTest = ScratchDirectoryTest;

TEST_F(KeyValueWriterTest, WritesHeaderAndEntriesWithCrLf) {
    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries));
    EXPECT_EQ(ReadBytes(kFile), kNewContents);
    // A single name in the directory shows that no temporary file was left beside the target.
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
}

TEST_F(KeyValueWriterTest, NoEntriesWritesHeaderOnly) {
    ASSERT_TRUE(WriteKeyValueFile(kFile, {}));
    EXPECT_EQ(ReadBytes(kFile), "// Please don't edit and rename this file\r\n");
}

TEST_F(KeyValueWriterTest, ReplacesLongerOldFileCompletely) {
    // The old file is over 5000 bytes longer than the new one, so any tail left in place would
    // show in the read-back.
    WriteBytes(kFile, kOldContents + std::string(5000, 'z'));
    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries));
    EXPECT_EQ(ReadBytes(kFile), kNewContents);
}

TEST_F(KeyValueWriterTest, WrittenFileReadsBack) {
    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries));
    for (const KeyValueEntry& entry : kEntries) {
        char value[kLookupValueBufferSize];
        // Each written value must be found by LookupKey and parse back to the same integer.
        ASSERT_EQ(LookupKey(kFile, entry.key, value), 1) << entry.key;
        EXPECT_EQ(ValueToInt(value), std::stoi(entry.value)) << entry.key;
    }
}

// The writer must keep writing until every byte is down, whatever amount the calls take at a time.
TEST_F(KeyValueWriterTest, PiecemealAndInterruptedWritesStillWriteEverything) {
    ScriptedCalls calls;
    calls.TrickleWrites(3);
    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries, calls));
    EXPECT_EQ(ReadBytes(kFile), kNewContents);
}

// A write that reports no progress must end the save with a failure, not a loop. The old file
// stays and no temporary is left.
TEST_F(KeyValueWriterTest, StalledWriteFailsAndKeepsOldFile) {
    WriteBytes(kFile, kOldContents);
    ScriptedCalls calls;
    calls.LimitWrites(0, AtLimit::NoProgress);
    EXPECT_FALSE(WriteKeyValueFile(kFile, kEntries, calls));
    EXPECT_EQ(ReadBytes(kFile), kOldContents);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
}

struct PermissionCase {
    const char* name;
    mode_t umask;
    // An int rather than mode_t, so that -1 can mean no old file.
    int oldPermissions; // -1: no old file
    mode_t expected;
};

void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

// A new file gets 0666 less the umask: 022 gives 0644, and 077 gives 0600. An old file's bits are
// kept, so 0664 survives a umask of 077 that would have cleared its group and other bits.
const PermissionCase kPermissionCases[] = {
    {"NewFileUmask022", 022, -1, 0644},
    {"NewFileUmask077", 077, -1, 0600},
    {"NewFileUmask000", 0, -1, 0666},
    {"OldFileBitsKept0600", 022, 0600, 0600},
    {"OldFileBitsKeptDespiteUmask", 077, 0664, 0664},
};

class WriterPermissionTest : public ScratchDirectoryTest,
                             public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(WriterPermissionTest, NewFileFollowsUmaskOldFileKeepsBits) {
    const PermissionCase& c = GetParam();
    ScopedUmask mask(c.umask);
    // The umask is set first; chmod then fixes the old file's bits exactly, whatever the umask.
    if (c.oldPermissions >= 0) {
        WriteBytes(kFile, kOldContents);
        ASSERT_EQ(::chmod(kFile, static_cast<mode_t>(c.oldPermissions)), 0);
    }
    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries));
    EXPECT_EQ(PermissionsOf(kFile), c.expected);
    EXPECT_EQ(ReadBytes(kFile), kNewContents);
}

INSTANTIATE_TEST_SUITE_P(Modes, WriterPermissionTest, ::testing::ValuesIn(kPermissionCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    void (*fail)(ScriptedCalls& calls); // makes one step of the save fail
    bool oldFileExists;
};

void FailDirectoryOpen(ScriptedCalls& calls) {
    calls.FailFirst(OpenWith(O_DIRECTORY));
}
void FailTempOpen(ScriptedCalls& calls) {
    calls.FailFirst(OpenWith(O_CREAT));
}
void FailFirstWrite(ScriptedCalls& calls) {
    calls.FailFirst(Kind(CallKind::Write));
}
void FailLaterWrite(ScriptedCalls& calls) { // a disk that fills up after the first byte
    calls.LimitWrites(1, AtLimit::Error, ENOSPC);
}
void FailFsync(ScriptedCalls& calls) {
    calls.FailFirst(Kind(CallKind::Fsync));
}
void FailClose(ScriptedCalls& calls) { // what a delayed write-back reports
    calls.FailFirst(CloseOfWritten());
}
void FailRename(ScriptedCalls& calls) {
    calls.FailFirst(Kind(CallKind::RenameAt));
}

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Each step runs with and without an old file, except DirectoryOpen, which runs only with one.
const FailureCase kFailureCases[] = {
    {"DirectoryOpen", FailDirectoryOpen, true},
    {"TempOpen", FailTempOpen, true},
    {"FirstWrite", FailFirstWrite, true},
    {"LaterWrite", FailLaterWrite, true},
    {"Fsync", FailFsync, true},
    {"Close", FailClose, true},
    {"Rename", FailRename, true},
    {"TempOpenNoOld", FailTempOpen, false},
    {"FirstWriteNoOld", FailFirstWrite, false},
    {"LaterWriteNoOld", FailLaterWrite, false},
    {"FsyncNoOld", FailFsync, false},
    {"CloseNoOld", FailClose, false},
    {"RenameNoOld", FailRename, false},
};

class WriterFailureTest : public ScratchDirectoryTest,
                          public ::testing::WithParamInterface<FailureCase> {};

// Without an old file the directory must end empty: no target and no temporary file.
TEST_P(WriterFailureTest, FailedStepKeepsOldFileAndRemovesTemp) {
    const FailureCase& c = GetParam();
    if (c.oldFileExists) {
        WriteBytes(kFile, kOldContents);
    }
    ScriptedCalls calls;
    c.fail(calls);

    // The save must report failure at every step, including a close or rename that fails after all
    // bytes were written.
    EXPECT_FALSE(WriteKeyValueFile(kFile, kEntries, calls));

    if (c.oldFileExists) {
        EXPECT_EQ(ReadBytes(kFile), kOldContents);
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
    } else {
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, WriterFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedTargetCase {
    const char* name;
    void (*make)();
};

void PrintTo(const RefusedTargetCase& c, std::ostream* out) {
    *out << c.name;
}

// Targets that cannot be written in place, whoever runs the test.
const RefusedTargetCase kRefusedTargets[] = {
    {"Directory", [] { ASSERT_EQ(::mkdir(kFile, 0755), 0); }},
    {"Fifo", [] { ASSERT_EQ(::mkfifo(kFile, 0644), 0); }},
    {"LinkToDevNull", [] { ASSERT_EQ(::symlink("/dev/null", kFile), 0); }},
};

class RefusedTargetTest : public ScratchDirectoryTest,
                          public ::testing::WithParamInterface<RefusedTargetCase> {};

TEST_P(RefusedTargetTest, IsRefusedAndLeftAsItWas) {
    ASSERT_NO_FATAL_FAILURE(GetParam().make());
    // lstat compares a link as itself, not its target. An equal mode and inode show the entry was
    // neither replaced nor changed in kind.
    struct stat before {};
    ASSERT_EQ(::lstat(kFile, &before), 0);

    // Unprivileged, so a faulty writer could not replace a device of the system.
    bool saved = true;
    ASSERT_TRUE(AsUnprivilegedUser(
        Scratch(), [&] { saved = WriteKeyValueFile(kFile, kEntries); }, 0777));
    EXPECT_FALSE(saved);

    struct stat after {};
    ASSERT_EQ(::lstat(kFile, &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTargetTest, ::testing::ValuesIn(kRefusedTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueWriterTest, ReadOnlyFileIsRefusedAndUnchanged) {
    WriteBytes(kFile, kOldContents);
    // 0444 refuses writing to anyone but a privileged user, hence the unprivileged run below.
    ASSERT_EQ(::chmod(kFile, 0444), 0);
    // The directory takes new files, so only the file's own bits can refuse the save.
    bool saved = true;
    ASSERT_TRUE(AsUnprivilegedUser(
        Scratch(), [&] { saved = WriteKeyValueFile(kFile, kEntries); }, 0777));
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(kFile), kOldContents);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
}

} // namespace

namespace {

// Whole-file output (the print mode's --output): exactly the bytes given, the fixed mode
// whatever the umask and the old file, and the same care on failure.
struct WholeFileCase {
    const char* name;
    mode_t umask;
    // A mode of 0 means the case creates no old file.
    mode_t oldMode; // 0: no old file
};

void PrintTo(const WholeFileCase& c, std::ostream* out) {
    *out << c.name;
}

class WholeFileModeTest : public ScratchDirectoryTest,
                          public ::testing::WithParamInterface<WholeFileCase> {};

// The result must be 0644 in every case. A umask of 077 would give a new file 0600, and the old
// modes 0600, 0666 and 0755 must not carry over.
TEST_P(WholeFileModeTest, EndsWithTheModeGiven) {
    const WholeFileCase& c = GetParam();
    ScopedUmask mask(c.umask);
    if (c.oldMode != 0) {
        // The old contents are longer than the new, so a tail left in place would fail the byte
        // check.
        WriteBytes("out.prom", "old contents, longer than the new ones\n");
        ASSERT_EQ(::chmod("out.prom", c.oldMode), 0);
    }
    // The mode is passed in explicitly, unlike WriteKeyValueFile, which keeps an old file's bits
    // or follows the umask.
    EXPECT_TRUE(WriteWholeFile("out.prom", "metric 1\n", 0644));
    EXPECT_EQ(ReadBytes("out.prom"), "metric 1\n");
    EXPECT_EQ(PermissionsOf("out.prom"), 0644u);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"out.prom"});
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeFileModeTest,
                         ::testing::Values(WholeFileCase{"NewUnderTightUmask", 077, 0},
                                           WholeFileCase{"NewUnderUsualUmask", 022, 0},
                                           WholeFileCase{"OldPrivateFile", 022, 0600},
                                           WholeFileCase{"OldWideFile", 077, 0666},
                                           WholeFileCase{"OldExecutableFile", 0, 0755}),
                         [](const auto& info) { return std::string(info.param.name); });

class WholeFileFailureTest : public ScratchDirectoryTest,
                             public ::testing::WithParamInterface<FailureCase> {};

// Reuses the failure cases of WriteKeyValueFile. The 100000-byte contents give the writes far more
// to put down than the short settings file does.
TEST_P(WholeFileFailureTest, FailedStepKeepsOldFileAndRemovesTemp) {
    const FailureCase& c = GetParam();
    if (c.oldFileExists) {
        WriteBytes("out.prom", kOldContents);
    }
    ScriptedCalls calls;
    c.fail(calls);
    EXPECT_FALSE(WriteWholeFile("out.prom", std::string(100000, 'x'), 0644, calls));
    if (c.oldFileExists) {
        EXPECT_EQ(ReadBytes("out.prom"), kOldContents);
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"out.prom"});
    } else {
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, WholeFileFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
