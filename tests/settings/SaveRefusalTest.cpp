// Saves that must be refused, with nothing opened for writing: through a link that another
// user could have planted (the kernel's protected-symlinks rule, applied by the save's own
// walk), and into the kernel's pseudo file systems. Root is what makes a planted link
// dangerous, so the cases run as root, as CI does, and each one that is about another user
// has that user make the link or run the save.
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "settings/KeyValueFile.h"
#include "settings/SaveTarget.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/ScriptedCalls.h"
#include "tests/support/Unprivileged.h"

namespace {

using testsupport::AtLimit;
using testsupport::Call;
using testsupport::CallKind;
using testsupport::CloseOfWritten;
using testsupport::Kind;
using testsupport::kNobody;
using testsupport::OpenForWriting;
using testsupport::OpenWith;
using testsupport::ReadBytes;
using testsupport::ScratchDirectoryTest;
using testsupport::ScriptedCalls;
using testsupport::WriteBytes;

constexpr char kOld[] = "// Please don't edit and rename this file\r\nCpuOverTemp = 70\r\n";
constexpr char kNew[] = "// Please don't edit and rename this file\r\nCpuOverTemp = 61\r\n";
const std::vector<KeyValueEntry> kEntries = {{"CpuOverTemp", "61"}};

constexpr uid_t kRoot = 0;
constexpr uid_t kThirdUser = 65533; // neither root nor the saving user; needs no account

void ExpectNothingOpenedForWriting(const ScriptedCalls& calls) {
    for (const Call& open : calls.Log()) {
        if (open.kind != CallKind::OpenAt) {
            continue;
        }
        EXPECT_EQ(open.flags & O_ACCMODE, O_RDONLY) << open.name;
        EXPECT_EQ(open.flags & (O_CREAT | O_TRUNC), 0) << open.name;
    }
}

// Runs `body` with the effective user `uid` (root stays root).
void As(uid_t uid, void (*body)(const char*, const char*), const char* a, const char* b) {
    ASSERT_EQ(::seteuid(uid), 0);
    body(a, b);
    ASSERT_EQ(::seteuid(0), 0);
}

void MakeLink(const char* text, const char* link) {
    EXPECT_EQ(::symlink(text, link), 0) << link << ": " << std::strerror(errno);
}

struct LinkCase {
    const char* name;
    mode_t folderMode; // of "f", the folder holding the link
    uid_t folderOwner;
    uid_t linkOwner; // the link is made by this user
    uid_t saver;
    bool throughFolder; // the link names a folder on the way ("f/sub/user.dat")
    bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

const LinkCase kLinkCases[] = {
    // Root's own shell is refused there by the kernel.
    {"RootThroughAnotherUsersLinkInStickyFolder", 01777, kRoot, kNobody, kRoot, false, false},
    {"RootThroughAnotherUsersLinkInTheirFolder", 0755, kNobody, kNobody, kRoot, false, false},
    {"RootThroughAnotherUsersFolderLink", 01777, kRoot, kNobody, kRoot, true, false},
    {"RootThroughRootsLinkInStickyFolder", 01777, kRoot, kRoot, kRoot, false, true},
    {"UserThroughOwnLinkInSharedFolder", 0777, kRoot, kNobody, kNobody, false, true},
    {"UserThroughThirdUsersLinkInSharedFolder", 0777, kRoot, kThirdUser, kNobody, false, false},
    {"UserThroughThirdUsersLinkInGroupFolder", 0775, kThirdUser, kThirdUser, kNobody, false, false},
    {"UserThroughThirdUsersLinkInTheirPrivateFolder", 0755, kThirdUser, kThirdUser, kNobody, false,
     true},
};

class ProtectedLinkTest : public ScratchDirectoryTest,
                          public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ProtectedLinkTest, FollowedOnlyWhereTheRuleAllows) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "links of other users need root to set up";
    }
    const LinkCase& c = GetParam();
    // The victim: a file the saver could write, so only the link rule can stop the save.
    ASSERT_EQ(::chmod(".", 0777), 0);
    ASSERT_EQ(::mkdir("real", 0777), 0);
    ASSERT_EQ(::chmod("real", 0777), 0);
    WriteBytes("real/user.dat", kOld);
    ASSERT_EQ(::chmod("real/user.dat", 0666), 0);
    ASSERT_EQ(::mkdir("f", 0777), 0);
    ASSERT_EQ(::chmod("f", 0777), 0);
    if (c.throughFolder) {
        As(
            c.linkOwner, [](const char* t, const char* l) { MakeLink(t, l); }, "../real", "f/sub");
    } else {
        As(
            c.linkOwner, [](const char* t, const char* l) { MakeLink(t, l); }, "../real/user.dat",
            "f/user.dat");
    }
    ASSERT_EQ(::chown("f", c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod("f", c.folderMode), 0);
    const char* fileName = c.throughFolder ? "f/sub/user.dat" : "f/user.dat";

    ScriptedCalls calls;
    bool saved = false;
    ASSERT_EQ(::seteuid(c.saver), 0);
    saved = WriteKeyValueFile(fileName, kEntries, calls);
    const int error = errno;
    ASSERT_EQ(::seteuid(0), 0);

    EXPECT_EQ(saved, c.followed);
    if (c.followed) {
        EXPECT_EQ(ReadBytes("real/user.dat"), kNew);
    } else {
        EXPECT_EQ(error, EACCES);
        EXPECT_EQ(ReadBytes("real/user.dat"), kOld);
        ExpectNothingOpenedForWriting(calls);
    }
    struct stat link {};
    ASSERT_EQ(::lstat(c.throughFolder ? "f/sub" : "f/user.dat", &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced";
}

INSTANTIATE_TEST_SUITE_P(Owners, ProtectedLinkTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rule itself, beside the kernel's: the owner of the folder counts for nothing.
TEST(MayFollowLinkTest, OnlyTheUsersOwnOrRootsLinksWhereOthersCouldPlantOne) {
    struct Case {
        uid_t link, folder;
        mode_t folderMode;
        uid_t euid;
        bool follows;
    };
    const Case cases[] = {
        {1000, 1000, 0755, 1000, true},  {0, 0, 01777, 1000, true},
        {0, 1000, 0777, 0, true},        {1000, 1000, 0700, 0, false},
        {1001, 1001, 0755, 1000, true},  {1001, 0, 01777, 1000, false},
        {1001, 1000, 0770, 1000, false}, {1001, 1000, 0757, 1000, false},
    };
    for (const Case& c : cases) {
        struct stat link {
        }, folder{};
        link.st_uid = c.link;
        folder.st_uid = c.folder;
        folder.st_mode = S_IFDIR | c.folderMode;
        EXPECT_EQ(MayFollowLink(link, folder, c.euid), c.follows)
            << "link of " << c.link << " in a folder " << std::oct << c.folderMode << std::dec
            << " of " << c.folder << ", saved by " << c.euid;
    }
}

// Reports every file system as the one given.
class PseudoFileSystemCalls : public ScriptedCalls {
public:
    explicit PseudoFileSystemCalls(unsigned long magic) : magic_(magic) {}
    int Fstatfs(int fd, struct statfs* info) override {
        const int result = ScriptedCalls::Fstatfs(fd, info);
        info->f_type = static_cast<decltype(info->f_type)>(magic_);
        return result;
    }

private:
    unsigned long magic_;
};

using SaveRefusalTest = ScratchDirectoryTest;

TEST_F(SaveRefusalTest, KernelPseudoFileSystemsAreRefused) {
    struct Case {
        const char* name;
        unsigned long magic;
        bool refused;
    };
    const Case cases[] = {
        {"proc", 0x9fa0, true},         {"sysfs", 0x62656572, true},
        {"debugfs", 0x64626720, true},  {"tracefs", 0x74726163, true},
        {"configfs", 0x62656570, true}, {"securityfs", 0x73636673, true},
        {"cgroup", 0x27e0eb, true},     {"cgroup2", 0x63677270, true},
        {"ext4", 0xef53, false},        {"tmpfs", 0x01021994, false},
    };
    for (const bool exists : {true, false}) {
        for (const Case& c : cases) {
            ::unlink("user.dat");
            if (exists) {
                WriteBytes("user.dat", kOld);
            }
            PseudoFileSystemCalls calls(c.magic);
            EXPECT_EQ(WriteKeyValueFile("user.dat", kEntries, calls), !c.refused) << c.name;
            if (c.refused) {
                ExpectNothingOpenedForWriting(calls);
            }
        }
    }
}

// A real one: the link leads to the process's own name in proc, which a write would change.
TEST_F(SaveRefusalTest, LinkIntoProcIsRefused) {
    char before[17] = {};
    ASSERT_EQ(::prctl(PR_GET_NAME, before), 0);
    MakeLink("/proc/self/comm", "user.dat");
    ScriptedCalls calls;
    EXPECT_FALSE(WriteKeyValueFile("user.dat", kEntries, calls));
    EXPECT_EQ(errno, EPERM);
    ExpectNothingOpenedForWriting(calls);
    char after[17] = {};
    ASSERT_EQ(::prctl(PR_GET_NAME, after), 0);
    EXPECT_STREQ(after, before);
}

} // namespace
