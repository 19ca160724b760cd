// Where and how a save lands: through links to their final target with the links kept,
// never into anything but a regular file, with the old file's permission bits and owner,
// under a temporary name nobody can guess, durably, and in place where the folder refuses
// new files.
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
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
using testsupport::kNobody;
using testsupport::OpenForWriting;
using testsupport::OpenWith;
using testsupport::ReadBytes;
using testsupport::ScratchDirectoryTest;
using testsupport::ScriptedCalls;
using testsupport::WriteBytes;

// The opens of a save, in order.
std::vector<Call> Opens(const ScriptedCalls& calls) {
    std::vector<Call> opens;
    for (const Call& call : calls.Log()) {
        if (call.kind == CallKind::OpenAt) {
            opens.push_back(call);
        }
    }
    return opens;
}

constexpr char kFile[] = "user.dat";
constexpr char kOld[] = "// Please don't edit and rename this file\r\nCpuOverTemp = 70\r\n";
const std::vector<KeyValueEntry> kEntries = {{"CpuOverTemp", "61"}};
constexpr char kNew[] = "// Please don't edit and rename this file\r\nCpuOverTemp = 61\r\n";

std::string LinkText(const char* link) {
    char text[4096];
    const ssize_t length = ::readlink(link, text, sizeof text);
    return length < 0 ? std::string("(not a link)") : std::string(text, length);
}

struct stat StatOf(const char* name) {
    struct stat info {};
    EXPECT_EQ(::lstat(name, &info), 0) << name;
    return info;
}

struct LinkCase {
    const char* name;
    void (*make)();
    const char* target; // the file that must receive the save, relative to the scratch
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

void Link(const char* text, const char* link) {
    ASSERT_EQ(::symlink(text, link), 0) << link;
}

const LinkCase kLinkCases[] = {
    {"SameFolder",
     [] {
         WriteBytes("target.dat", kOld);
         Link("target.dat", kFile);
     },
     "target.dat"},
    {"IntoSubfolder",
     [] {
         ASSERT_EQ(::mkdir("sub", 0755), 0);
         WriteBytes("sub/target.dat", kOld);
         Link("sub/target.dat", kFile);
     },
     "sub/target.dat"},
    // Relative link text counts from the folder of the link that holds it.
    {"ChainOfRelativeLinks",
     [] {
         ASSERT_EQ(::mkdir("a", 0755), 0);
         ASSERT_EQ(::mkdir("b", 0755), 0);
         WriteBytes("b/target.dat", kOld);
         Link("../b/target.dat", "a/middle.dat");
         Link("a/middle.dat", kFile);
     },
     "b/target.dat"},
    {"Absolute",
     [] {
         ASSERT_EQ(::mkdir("abs", 0755), 0);
         WriteBytes("abs/target.dat", kOld);
         Link((std::filesystem::current_path() / "abs/target.dat").c_str(), kFile);
     },
     "abs/target.dat"},
    {"DanglingCreatesTheTarget", [] { Link("new.dat", kFile); }, "new.dat"},
};

class LinkedUserFileTest : public ScratchDirectoryTest,
                           public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedUserFileTest, SaveReplacesFinalTargetAndKeepsLinks) {
    ASSERT_NO_FATAL_FAILURE(GetParam().make());
    const std::string linkText = LinkText(kFile);
    const std::vector<std::string> namesBefore = DirectoryNames();

    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries));

    EXPECT_EQ(LinkText(kFile), linkText) << "the link was replaced";
    EXPECT_EQ(ReadBytes(GetParam().target), kNew);
    std::vector<std::string> names = namesBefore;
    if (std::string(GetParam().target) == "new.dat") {
        names = {"new.dat", kFile};
    }
    EXPECT_EQ(DirectoryNames(), names);
    const std::filesystem::path folder = std::filesystem::path(GetParam().target).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file was left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedUserFileTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SaveTargetTest = ScratchDirectoryTest;

TEST_F(SaveTargetTest, LinkLoopIsRefusedAndKept) {
    Link("loop.dat", kFile);
    Link(kFile, "loop.dat");
    EXPECT_FALSE(WriteKeyValueFile(kFile, kEntries));
    EXPECT_EQ(LinkText(kFile), "loop.dat");
    EXPECT_EQ(LinkText("loop.dat"), kFile);
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"loop.dat", kFile}));
}

struct NotAFileCase {
    const char* name;
    void (*make)();
};

void PrintTo(const NotAFileCase& c, std::ostream* out) {
    *out << c.name;
}

// Each open to everyone, so only its type can refuse the save.
void OpenToAll(const char* name) {
    ASSERT_EQ(::chmod(name, 0777), 0) << name;
}

const NotAFileCase kNotFiles[] = {
    {"Directory",
     [] {
         ASSERT_EQ(::mkdir(kFile, 0777), 0);
         OpenToAll(kFile);
     }},
    {"Fifo",
     [] {
         ASSERT_EQ(::mkfifo(kFile, 0666), 0);
         OpenToAll(kFile);
     }},
    {"LinkToFifo",
     [] {
         ASSERT_EQ(::mkfifo("pipe", 0666), 0);
         OpenToAll("pipe");
         Link("pipe", kFile);
     }},
    {"LinkToDevice", [] { Link("/dev/null", kFile); }},
};

class NotAFileTest : public ScratchDirectoryTest,
                     public ::testing::WithParamInterface<NotAFileCase> {};

// A reader holds every FIFO open, so an open for writing would succeed and be seen. The
// save runs unprivileged, so a faulty writer could not replace a device of the system.
TEST_P(NotAFileTest, IsRefusedWithoutOpeningAnythingForWriting) {
    ASSERT_NO_FATAL_FAILURE(GetParam().make());
    const int reader = ::open(kFile, O_RDONLY | O_NONBLOCK);
    ScriptedCalls calls;
    bool saved = true;

    ASSERT_TRUE(AsUnprivilegedUser(
        Scratch(), [&] { saved = WriteKeyValueFile(kFile, kEntries, calls); }, 0777));

    EXPECT_FALSE(saved);

    for (const Call& open : Opens(calls)) {
        EXPECT_EQ(open.flags & O_ACCMODE, O_RDONLY) << open.name;
    }
    if (reader >= 0) {
        char byte;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "something was written into it";
        ::close(reader);
    }
    EXPECT_EQ(DirectoryNames().size(), GetParam().name == std::string("LinkToFifo") ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest, ::testing::ValuesIn(kNotFiles),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    mode_t old;
    mode_t expected;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

// Only the permission bits carry over; with the usual umask 022 no chmod is needed for these.
const ModeCase kModes[] = {
    {"Plain0640", 0640, 0640},
    {"SetuidDropped", 04755, 0755},
    {"SetgidDropped", 02750, 0750},
    {"StickyDropped", 01644, 0644},
};

class OldModeTest : public ScratchDirectoryTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(OldModeTest, TemporaryIsCreatedWithTheFinalPermissionBits) {
    const mode_t previousMask = ::umask(022);
    WriteBytes(kFile, kOld);
    ASSERT_EQ(::chmod(kFile, GetParam().old), 0);
    ScriptedCalls calls;

    const bool saved = WriteKeyValueFile(kFile, kEntries, calls);
    ::umask(previousMask);

    ASSERT_TRUE(saved);
    EXPECT_EQ(StatOf(kFile).st_mode & 07777, GetParam().expected);
    int creates = 0;
    for (const Call& open : Opens(calls)) {
        if ((open.flags & O_CREAT) != 0) {
            ++creates;
            EXPECT_EQ(open.mode, GetParam().expected) << open.name;
            EXPECT_NE(open.flags & O_EXCL, 0) << open.name;
        }
    }
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(calls.Count(CallKind::Fchmod), 0u) << "created with other bits, then changed";
}

INSTANTIATE_TEST_SUITE_P(Modes, OldModeTest, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTargetTest, TemporaryNamesCannotBeGuessed) {
    std::vector<std::string> names;
    for (int save = 0; save < 2; ++save) {
        ScriptedCalls calls;
        ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries, calls));
        for (const Call& open : Opens(calls)) {
            if ((open.flags & O_CREAT) != 0) {
                names.push_back(open.name);
            }
        }
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    for (const std::string& name : names) {
        // "user.dat.", 16 random hex digits, ".tmp".
        ASSERT_EQ(name.size(), 29u) << name;
        EXPECT_EQ(name.substr(0, 9), "user.dat.") << name;
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 9), 25u) << name;
        EXPECT_EQ(name.substr(25), ".tmp") << name;
    }
}

TEST_F(SaveTargetTest, DirectoryIsSyncedAfterTheRename) {
    WriteBytes(kFile, kOld);
    ScriptedCalls calls;
    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries, calls));
    std::vector<std::string> events;
    for (const Call& call : calls.Log()) {
        if (call.kind == CallKind::Fsync) {
            events.push_back(call.directory ? "fsync directory" : "fsync file");
        } else if (call.kind == CallKind::RenameAt) {
            events.push_back("renameat");
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"fsync file", "renameat", "fsync directory"}));
}

// Modification time `seconds` ago.
void Age(const std::string& name, time_t seconds) {
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

TEST_F(SaveTargetTest, StaleTemporaryFilesOfThisUserAreRemoved) {
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    Link("sub/target.dat", kFile);
    const std::vector<std::string> stale = {"target.dat.0123456789abcdef.tmp",
                                            "target.dat.fedcba9876543210.tmp"};
    // Look-alikes, another file's temporaries, a folder and a link stay; so do the files of
    // saves that may still be under way: younger than an hour.
    const std::vector<std::string> kept = {"other.dat.0123456789abcdef.tmp",
                                           "target.dat.0123456789ABCDEF.tmp",
                                           "target.dat.1.tmp",
                                           "target.dat.tmp",
                                           "target.dat.00112233445566778.tmp",
                                           "target.dat.1111111111111111.tmp",
                                           "target.dat.2222222222222222.tmp"};
    for (const std::string& name : stale) {
        WriteBytes(("sub/" + name).c_str(), "partial");
        Age("sub/" + name, 3601);
    }
    for (const std::string& name : kept) {
        WriteBytes(("sub/" + name).c_str(), "keep");
        Age("sub/" + name, 7200);
    }
    Age("sub/target.dat.1111111111111111.tmp", 0);
    Age("sub/target.dat.2222222222222222.tmp", 3500);
    ASSERT_EQ(::mkdir("sub/target.dat.aaaaaaaaaaaaaaaa.tmp", 0755), 0);
    Link("target.dat", "sub/target.dat.cccccccccccccccc.tmp");
    // Nobody else's file goes, however it is named.
    const std::string foreign = "sub/target.dat.bbbbbbbbbbbbbbbb.tmp";
    const bool root = ::geteuid() == 0;
    if (root) {
        WriteBytes(foreign.c_str(), "theirs");
        ASSERT_EQ(::chown(foreign.c_str(), kNobody, kNobody), 0);
        Age(foreign, 7200);
    }
    WriteBytes(kFile, "old settings");

    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries));

    std::filesystem::current_path("sub");
    std::vector<std::string> expected = kept;
    expected.push_back("target.dat");
    expected.push_back("target.dat.aaaaaaaaaaaaaaaa.tmp");
    expected.push_back("target.dat.cccccccccccccccc.tmp");
    if (root) {
        expected.push_back("target.dat.bbbbbbbbbbbbbbbb.tmp");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(DirectoryNames(), expected);
    EXPECT_EQ(ReadBytes("target.dat"), kNew);
}

// Needs root to make a file of another user.
TEST_F(SaveTargetTest, RootKeepsOwnerAndGroupOfAnotherUsersFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    WriteBytes(kFile, kOld);
    ASSERT_EQ(::chown(kFile, kNobody, kNobody), 0);
    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries));
    EXPECT_EQ(ReadBytes(kFile), kNew);
    EXPECT_EQ(StatOf(kFile).st_uid, kNobody);
    EXPECT_EQ(StatOf(kFile).st_gid, kNobody);
}

// Without the privilege to give the new file away, the save still goes through.
TEST_F(SaveTargetTest, WithoutPrivilegeToKeepTheOwnerSaveGoesOn) {
    WriteBytes(kFile, kOld);
    ASSERT_EQ(::chmod(kFile, 0666), 0);
    bool saved = false;
    ASSERT_TRUE(AsUnprivilegedUser(
        Scratch(), [&] { saved = WriteKeyValueFile(kFile, kEntries); }, 0777));
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadBytes(kFile), kNew);
    EXPECT_EQ(StatOf(kFile).st_mode & 07777, 0666u);
}

// A writable file in a folder that takes no new files is rewritten in place.
TEST_F(SaveTargetTest, WritableFileInReadOnlyFolderIsRewrittenInPlace) {
    WriteBytes(kFile, std::string(kOld) + std::string(300, '#'));
    ASSERT_EQ(::chmod(kFile, 0666), 0);
    const ino_t inode = StatOf(kFile).st_ino;
    ASSERT_EQ(::chmod(".", 0555), 0);
    bool saved = false;
    ASSERT_TRUE(AsUnprivilegedUser(Scratch(), [&] { saved = WriteKeyValueFile(kFile, kEntries); }));
    ASSERT_EQ(::chmod(".", 0755), 0);

    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadBytes(kFile), kNew);
    EXPECT_EQ(StatOf(kFile).st_ino, inode);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
}

// A sticky folder lets no user replace another's file: one it may write is rewritten in
// place. (Without root there is no other user's file, and the save is an ordinary one.)
TEST_F(SaveTargetTest, WritableFileOfAnotherUserInStickyFolderIsRewrittenInPlace) {
    WriteBytes(kFile, kOld);
    ASSERT_EQ(::chmod(kFile, 0666), 0);
    bool saved = false;
    ASSERT_TRUE(AsUnprivilegedUser(
        Scratch(), [&] { saved = WriteKeyValueFile(kFile, kEntries); }, 01777));
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadBytes(kFile), kNew);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
}

// A second save while the first is still writing its temporary file: the first must not
// lose it.
TEST_F(SaveTargetTest, ASaveUnderWayKeepsItsTemporaryFile) {
    WriteBytes(kFile, kOld);
    const std::string inProgress = "user.dat.0123456789abcdef.tmp";
    WriteBytes(inProgress.c_str(), "half of a save");
    ASSERT_TRUE(WriteKeyValueFile(kFile, kEntries));
    EXPECT_EQ(ReadBytes(inProgress.c_str()), "half of a save");
}

struct InPlaceCase {
    const char* name;
    void (*fail)(ScriptedCalls& calls); // one step of the rewrite in place fails; or nullptr
    const char* old;                    // nullptr: no old file
    bool saved;
};

void FailOpen(ScriptedCalls& calls) {
    calls.FailFirst(OpenForWriting());
}
void FailRead(ScriptedCalls& calls) {
    calls.FailFirst(Kind(CallKind::Pread));
}
void FailWrite(ScriptedCalls& calls) {
    calls.FailFirst(Kind(CallKind::Pwrite));
}
void FailTruncate(ScriptedCalls& calls) {
    calls.FailFirst(Kind(CallKind::Ftruncate));
}
void FailFsync(ScriptedCalls& calls) {
    calls.FailFirst(Kind(CallKind::Fsync));
}
void FailClose(ScriptedCalls& calls) {
    calls.FailFirst(CloseOfWritten());
}

void PrintTo(const InPlaceCase& c, std::ostream* out) {
    *out << c.name;
}

// The new contents are kNew; old contents shorter, as long and longer than that.
constexpr char kShorter[] = "// Please don't edit and rename this file\r\n";
constexpr char kLonger[] =
    "// Please don't edit and rename this file\r\nCpuOverTemp = 70\r\nSysOverTemp = 45\r\n";

const InPlaceCase kInPlaceCases[] = {
    {"Succeeds", nullptr, kOld, true},
    {"SucceedsGrowing", nullptr, kShorter, true},
    {"SucceedsShrinking", nullptr, kLonger, true},
    {"NoOldFileToRewrite", nullptr, nullptr, false},
    {"OpenFails", FailOpen, kOld, false},
    {"ReadFails", FailRead, kOld, false},
    {"GrowingWriteFails", FailWrite, kShorter, false},
    {"WriteFails", FailWrite, kOld, false},
    {"ShrinkingWriteFails", FailWrite, kLonger, false},
    {"TruncateFails", FailTruncate, kLonger, false},
    {"FsyncFails", FailFsync, kOld, false},
    {"GrowingFsyncFails", FailFsync, kShorter, false},
    {"ShrinkingFsyncFails", FailFsync, kLonger, false},
    {"CloseFails", FailClose, kOld, false},
};

class InPlaceTest : public ScratchDirectoryTest,
                    public ::testing::WithParamInterface<InPlaceCase> {};

// Every error of the rewrite in place is reported, and one before the last byte is in puts
// the old contents back exactly.
TEST_P(InPlaceTest, ReportsEveryErrorAndKeepsTheOldContents) {
    const InPlaceCase& c = GetParam();
    if (c.old != nullptr) {
        WriteBytes(kFile, c.old);
    }
    ScriptedCalls calls;
    calls.RefuseNewFiles(); // as a read-only folder does
    if (c.fail != nullptr) {
        c.fail(calls);
    }
    EXPECT_EQ(WriteKeyValueFile(kFile, kEntries, calls), c.saved);
    if (c.saved) {
        EXPECT_EQ(ReadBytes(kFile), kNew);
    } else if (c.old != nullptr && c.fail != FailClose) {
        EXPECT_EQ(ReadBytes(kFile), c.old);
    }
    EXPECT_EQ(DirectoryNames().size(), c.old != nullptr ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, InPlaceTest, ::testing::ValuesIn(kInPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
