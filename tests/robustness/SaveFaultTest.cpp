// A save must leave "user.dat" either exactly as it was (and report the failure) or exactly
// as the new settings give it (and report nothing), whichever system call fails, at whichever
// byte the disk fills up, and even when the process dies in the middle. No temporary file
// and no descriptor may be left behind by a failure the program survives.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RobustnessSupport.h"
#include "tests/support/ScriptedCalls.h"

namespace robustness {
namespace {

using testsupport::AtLimit;
using testsupport::Call;
using testsupport::CallKind;
using testsupport::ScriptedCalls;

constexpr char kOldBytes[] = "// Please don't edit and rename this file\r\nCpuOverTemp = 55\r\n";
constexpr mode_t kOldMode = 0640;

size_t OpenDescriptorCount() {
    size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) {
            ++count;
        }
        ::closedir(dir);
    }
    return count;
}

std::optional<std::string> UserFile() {
    if (!Exists(kUserSettingsFile)) {
        return std::nullopt;
    }
    return ReadBytes(kUserSettingsFile);
}

mode_t UserFileMode() {
    struct stat info {};
    return ::stat(kUserSettingsFile, &info) == 0 ? info.st_mode & 07777 : 0;
}

class SaveFaultTest : public ScratchTest, public ::testing::WithParamInterface<bool> {
protected:
    bool OldFileExists() const { return GetParam(); }

    void PrepareOldFile() {
        if (Exists(kUserSettingsFile)) {
            ASSERT_EQ(::unlink(kUserSettingsFile), 0);
        }
        if (OldFileExists()) {
            WriteBytes(kUserSettingsFile, kOldBytes);
            ASSERT_EQ(::chmod(kUserSettingsFile, kOldMode), 0);
        }
    }

    std::optional<std::string> OldFile() const {
        return OldFileExists() ? std::optional<std::string>(kOldBytes) : std::nullopt;
    }

    // Saves the custom settings through `calls`; returns the number of failures reported.
    int Save(ScriptedCalls& calls) {
        CountingSettings settings;
        SetValues(settings, kCustom);
        const size_t descriptors = OpenDescriptorCount();
        settings.SaveSettingsUsing(calls);
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << "a descriptor was left open";
        EXPECT_EQ(ValuesOf(settings), kCustom) << "a save changed the settings";
        return settings.saveFailures;
    }

    // The one acceptable pair of outcomes: old file and a report, or new file and none. Only
    // a failure after the new file replaced the old one (syncing the directory) reports a
    // failure over the new file: it may not survive a crash.
    void ExpectOldOrNew(int failures, bool mustFail, const std::string& context,
                        bool afterReplace = false) {
        SCOPED_TRACE(context);
        ASSERT_LE(failures, 1);
        if (failures == 1 && afterReplace) {
            EXPECT_EQ(UserFile(), CustomFileBytes());
        } else if (failures == 1) {
            EXPECT_EQ(UserFile(), OldFile());
            if (OldFileExists()) {
                EXPECT_EQ(UserFileMode(), kOldMode);
            }
        } else {
            EXPECT_FALSE(mustFail) << "failure not reported";
            EXPECT_EQ(UserFile(), CustomFileBytes());
            if (OldFileExists()) {
                EXPECT_EQ(UserFileMode(), kOldMode) << "the new file lost the old permissions";
            }
        }
        const bool present = failures == 0 || OldFileExists() || afterReplace;
        EXPECT_EQ(DirectoryNames(), present ? std::vector<std::string>{kUserSettingsFile}
                                            : std::vector<std::string>{})
            << "a temporary file was left behind";
    }
};

// Every call a save makes fails once, in turn, with each of a few errors.
TEST_P(SaveFaultTest, EachCallFailingInTurn) {
    ASSERT_NO_FATAL_FAILURE(PrepareOldFile());
    ScriptedCalls recording;
    ASSERT_EQ(Save(recording), 0);
    const std::vector<Call> calls = recording.Log();
    ASSERT_GE(calls.size(), 5u);

    for (int error : {EIO, ENOSPC, EACCES, EINTR}) {
        for (size_t index = 0; index < calls.size(); ++index) {
            ASSERT_NO_FATAL_FAILURE(PrepareOldFile());
            ScriptedCalls failing;
            failing.FailCall(index, error);
            const int failures = Save(failing);
            // An interrupted write is retried, a folder that may not be listed is still
            // used, and a folder that refuses the temporary file gets the old file rewritten
            // in place; everything else must count as a failure, except the close of a
            // descriptor that was never written through and the search for stale temporary
            // files.
            const CallKind kind = calls[index].kind;
            const bool listing =
                kind == CallKind::OpenAt && (calls[index].flags & (O_PATH | O_ACCMODE)) == O_RDONLY;
            const bool retried =
                (error == EINTR && kind == CallKind::Write) || (error == EACCES && listing);
            const bool inPlace = OldFileExists() && error == EACCES && kind == CallKind::OpenAt &&
                                 calls[index].creates;
            const bool mustFail = !retried && !inPlace && !failing.FailedHarmlessCall();
            ExpectOldOrNew(failures, mustFail,
                           std::string("call ") + std::to_string(index) + " (" + Name(kind) +
                               ") failing with " + std::strerror(error),
                           failing.FailedAfterReplace());
            if (retried) {
                EXPECT_EQ(failures, 0) << "an interrupted write was not retried";
            }
        }
    }
}

struct LimitCase {
    const char* name;
    AtLimit behaviour;
    int error;
    bool succeeds;
};

// Disk full, over quota, over the file size limit, no progress, or interrupted once: at
// every byte offset of the new file.
const LimitCase kLimitCases[] = {
    {"NoSpace", AtLimit::Error, ENOSPC, false},    {"Quota", AtLimit::Error, EDQUOT, false},
    {"TooBig", AtLimit::Error, EFBIG, false},      {"IoError", AtLimit::Error, EIO, false},
    {"NoProgress", AtLimit::NoProgress, 0, false}, {"Interrupted", AtLimit::InterruptOnce, 0, true},
};

TEST_P(SaveFaultTest, WritesStoppingAtEveryOffset) {
    const size_t size = CustomFileBytes().size();
    for (const LimitCase& c : kLimitCases) {
        for (size_t offset = 0; offset < size; ++offset) {
            ASSERT_NO_FATAL_FAILURE(PrepareOldFile());
            ScriptedCalls calls;
            calls.SkipRealSync();
            calls.LimitWrites(offset, c.behaviour, c.error);
            const int failures = Save(calls);
            ExpectOldOrNew(failures, !c.succeeds,
                           std::string(c.name) + " at byte " + std::to_string(offset));
            EXPECT_EQ(failures, c.succeeds ? 0 : 1) << c.name << " at byte " << offset;
        }
    }
}

[[noreturn]] void Die() {
    ::raise(SIGKILL);
    ::_exit(1);
}

// The process killed just before each call of the save: the file is the old or the new one,
// never a part; only a temporary file may remain, and the next save succeeds.
TEST_P(SaveFaultTest, ProcessKilledBeforeEachCall) {
    ASSERT_NO_FATAL_FAILURE(PrepareOldFile());
    ScriptedCalls recording;
    ASSERT_EQ(Save(recording), 0);
    const size_t callCount = recording.Log().size();

    for (size_t index = 0; index <= callCount; ++index) {
        SCOPED_TRACE("killed before call " + std::to_string(index));
        ASSERT_NO_FATAL_FAILURE(PrepareOldFile());
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ScriptedCalls calls;
            calls.CrashAt(index, Die);
            CountingSettings settings;
            SetValues(settings, kCustom);
            settings.SaveSettingsUsing(calls);
            ::_exit(settings.saveFailures == 0 ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed ||
                    (index == callCount && WIFEXITED(status) && WEXITSTATUS(status) == 0));
        const std::optional<std::string> file = UserFile();
        EXPECT_TRUE(file == OldFile() || file == CustomFileBytes());
        for (const std::string& name : DirectoryNames()) {
            if (name != kUserSettingsFile) {
                EXPECT_EQ(name.rfind(kUserSettingsFile, 0), 0u) << name;
                EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
            }
        }
    }
    // The next save succeeds and removes what the killed ones left, once it is clear that
    // no save is still writing them.
    for (const std::string& name : DirectoryNames()) {
        const timespec hourAgo[2] = {{::time(nullptr) - 3601, 0}, {::time(nullptr) - 3601, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), hourAgo, 0), 0);
    }
    ScriptedCalls calls;
    EXPECT_EQ(Save(calls), 0);
    EXPECT_EQ(UserFile(), CustomFileBytes());
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kUserSettingsFile});
}

// The kernel's own file size limit, at every offset: a real short write, then EFBIG.
TEST_P(SaveFaultTest, FileSizeLimitAtEveryOffset) {
    const size_t size = CustomFileBytes().size();
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);

    for (size_t limit = 0; limit <= size; ++limit) {
        ASSERT_NO_FATAL_FAILURE(PrepareOldFile());
        rlimit lowered = original;
        lowered.rlim_cur = limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        ScriptedCalls calls;
        calls.SkipRealSync();
        const int failures = Save(calls);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &original), 0);
        ExpectOldOrNew(failures, limit < size, "file size limit " + std::to_string(limit));
    }
    ASSERT_EQ(::sigaction(SIGXFSZ, &previous, nullptr), 0);
}

// The rewrite in place, where the folder takes no new file: the old file may only be
// rewritten, and it must come out as it was or as the new settings give it.
class InPlaceFaultTest : public ScratchTest {
protected:
    static constexpr char kLongerOld[] =
        "// Please don't edit and rename this file\r\n"
        "CpuOverTemp = 55\r\n// a comment that makes it "
        "longer than the settings written over it\r\n"
        "// and one more line of it, still longer ....\r\n"
        "// and more ...........................................\r\n"
        "// and more ...........................................\r\n"
        "// and more ...........................................\r\n"
        "// and more ...........................................\r\n";

    void Prepare(const std::string& old) {
        WriteBytes(kUserSettingsFile, old);
        ASSERT_EQ(::chmod(kUserSettingsFile, kOldMode), 0);
    }
    int Save(ScriptedCalls& calls) {
        calls.RefuseNewFiles();
        CountingSettings settings;
        SetValues(settings, kCustom);
        settings.SaveSettingsUsing(calls);
        return settings.saveFailures;
    }
    void ExpectOldOrNew(int failures, const std::string& old, const std::string& context) {
        SCOPED_TRACE(context);
        EXPECT_EQ(UserFile(), failures == 0 ? CustomFileBytes() : old);
        EXPECT_EQ(UserFileMode(), kOldMode);
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kUserSettingsFile});
    }
    static bool ClosesRewrittenFile(const std::vector<Call>& calls, size_t index) {
        if (calls[index].kind != CallKind::Close) {
            return false;
        }
        for (size_t i = index; i-- > 0;) {
            if (calls[i].kind == CallKind::OpenAt && calls[i].fd == calls[index].fd) {
                return (calls[i].flags & O_ACCMODE) == O_RDWR;
            }
        }
        return false;
    }
    // Shorter and longer than the new file.
    std::vector<std::string> OldFiles() const { return {kOldBytes, kLongerOld}; }
};

TEST_F(InPlaceFaultTest, EachCallFailingInTurn) {
    for (const std::string& old : OldFiles()) {
        ASSERT_GT(std::string(kLongerOld).size(), CustomFileBytes().size());
        ASSERT_NO_FATAL_FAILURE(Prepare(old));
        ScriptedCalls recording;
        ASSERT_EQ(Save(recording), 0);
        ASSERT_EQ(UserFile(), CustomFileBytes());
        const std::vector<Call> calls = recording.Log();
        const auto pwrites = std::count_if(
            calls.begin(), calls.end(), [](const Call& c) { return c.kind == CallKind::Pwrite; });
        EXPECT_GE(pwrites, 1) << "the save did not take the rewrite in place";

        for (int error : {EIO, ENOSPC, EDQUOT}) {
            for (size_t index = 0; index < calls.size(); ++index) {
                ASSERT_NO_FATAL_FAILURE(Prepare(old));
                ScriptedCalls failing;
                failing.FailCall(index, error);
                const int failures = Save(failing);
                const std::string context = "call " + std::to_string(index) + " (" +
                                            Name(calls[index].kind) + ") failing with " +
                                            std::strerror(error);
                if (failing.FailedHarmlessCall()) {
                    continue; // the close of a descriptor never written through
                }
                EXPECT_EQ(failures, 1) << context << ": failure not reported";
                // The close after the sync cannot take back what is on the disk already.
                ExpectOldOrNew(ClosesRewrittenFile(calls, index) ? 0 : failures, old, context);
            }
        }
    }
}

// The disk fills up after `offset` more bytes: only a file that has to grow needs them.
TEST_F(InPlaceFaultTest, DiskFullAfterEveryByteOfGrowth) {
    for (const std::string& old : OldFiles()) {
        const size_t size = CustomFileBytes().size();
        const size_t growth = size > old.size() ? size - old.size() : 0;
        for (const LimitCase& c : kLimitCases) {
            for (size_t offset = 0; offset <= growth; ++offset) {
                ASSERT_NO_FATAL_FAILURE(Prepare(old));
                ScriptedCalls calls;
                calls.SkipRealSync();
                calls.LimitWrites(offset, c.behaviour, c.error);
                const int failures = Save(calls);
                ExpectOldOrNew(failures, old,
                               std::string(c.name) + " at byte " + std::to_string(offset));
                const bool fails = !c.succeeds && offset < growth;
                EXPECT_EQ(failures, fails ? 1 : 0) << c.name << " at byte " << offset;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OldFile, SaveFaultTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Present" : "Absent"; });

// A real full file system: a tiny tmpfs mounted for the test (needs the privilege to mount;
// skipped without it).
class FullDiskTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        ASSERT_EQ(::mkdir("disk", 0755), 0);
    }
    void TearDown() override {
        if (mounted_) {
            EXPECT_EQ(::chdir(Scratch().c_str()), 0);
            ::umount2("disk", MNT_DETACH);
        }
        ScratchTest::TearDown();
    }
    bool Mount(const char* options) {
        mounted_ = ::mount("tmpfs", "disk", "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
        return mounted_ && ::chdir("disk") == 0;
    }

private:
    bool mounted_ = false;
};

// Fills what is left of the file system with one file.
void FillDisk() {
    const std::string block(4096, 'x');
    FILE* filler = std::fopen("filler", "wb");
    ASSERT_NE(filler, nullptr);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    std::fclose(filler);
}

TEST_F(FullDiskTest, NoSpaceLeftKeepsOldFileThenSaveSucceedsOnceFreed) {
    if (!Mount("size=64k")) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    WriteBytes(kUserSettingsFile, kOldBytes);
    ASSERT_NO_FATAL_FAILURE(FillDisk());
    CountingSettings settings;
    SetValues(settings, kCustom);

    settings.SaveSettings();

    EXPECT_EQ(settings.saveFailures, 1);
    EXPECT_EQ(ReadBytes(kUserSettingsFile), kOldBytes);
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"filler", kUserSettingsFile}));

    ASSERT_EQ(::unlink("filler"), 0);
    settings.SaveSettings();
    EXPECT_EQ(settings.saveFailures, 1);
    EXPECT_EQ(ReadBytes(kUserSettingsFile), CustomFileBytes());
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kUserSettingsFile});
}

TEST_F(FullDiskTest, NoInodeLeftForTheTemporaryFileKeepsOldFile) {
    // The root directory takes one inode and "user.dat" the other.
    if (!Mount("size=64k,nr_inodes=2")) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    WriteBytes(kUserSettingsFile, kOldBytes);
    const int another = ::creat("another", 0644);
    if (another >= 0) {
        ::close(another);
    }
    ASSERT_LT(another, 0) << "the file system still had an inode free";
    CountingSettings settings;
    SetValues(settings, kCustom);

    settings.SaveSettings();

    EXPECT_EQ(settings.saveFailures, 1);
    EXPECT_EQ(ReadBytes(kUserSettingsFile), kOldBytes);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kUserSettingsFile});
}

} // namespace
} // namespace robustness
