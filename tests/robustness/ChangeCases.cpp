/*
 * Builds the table of changes that the settings-level and dialog-level reload tests run over. Each
 * entry pairs a function that alters "user.dat" with the values and Fahrenheit flag a reload must
 * then give, and gtest prints each case by its name.
 */
#include "ChangeCases.h"

#include <sys/stat.h>
#include <unistd.h>

namespace robustness {
namespace {

// Up to and into the PollingInterval line: the keys before it survive.
std::string CutBeforePollingInterval() {
    const std::string full = CustomFileBytes();
    // The cut keeps "Polling" and drops the rest, so the five keys before it load as written and
    // TempType = 1 keeps the flag at 1.
    return full.substr(0, full.find("PollingInterval") + 7);
}

constexpr Values kFirstFiveKeys = {71, 61, 72,  62, 1,     0,     0,    0,
                                   0,  0,  125, 75, 1.25f, 0.75f, 2000, 0};

void Remove() {
    // An ASSERT only returns from this function, so callers check for fatal failures after calling
    // it.
    ASSERT_EQ(::unlink(kUserSettingsFile), 0);
}

const ChangeCase kChanges[] = {
    {"Deleted", Remove, kFactory, 0},
    {"TruncatedToEmpty", [] { ASSERT_EQ(::truncate(kUserSettingsFile, 0), 0); }, kKeyAbsent, 0},
    {"TruncatedMidEntry", [] { WriteBytes(kUserSettingsFile, CutBeforePollingInterval()); },
     kFirstFiveKeys, 1},
    {"ReplacedByGarbage", [] { WriteBytes(kUserSettingsFile, std::string(1 << 16, '\xff')); },
     kKeyAbsent, 0},
    {"ReplacedByDirectory",
     [] {
         // The file has to go first: mkdir, mkfifo and symlink all fail when the name already
         // exists.
         Remove();
         ASSERT_EQ(::mkdir(kUserSettingsFile, 0755), 0);
     },
     kFactory, 0},
    {"ReplacedByFifo",
     [] {
         Remove();
         ASSERT_EQ(::mkfifo(kUserSettingsFile, 0644), 0);
     },
     kFactory, 0},
    {"ReplacedByLinkToDevZero",
     [] {
         Remove();
         ASSERT_EQ(::symlink("/dev/zero", kUserSettingsFile), 0);
     },
     kFactory, 0},
    {"ReplacedByLinkToRoot",
     [] {
         Remove();
         ASSERT_EQ(::symlink("/", kUserSettingsFile), 0);
     },
     kFactory, 0},
    {"ReplacedByLinkToItself",
     [] {
         Remove();
         // The link points at its own name, so opening it meets a loop of links.
         ASSERT_EQ(::symlink(kUserSettingsFile, kUserSettingsFile), 0);
     },
     kFactory, 0},
};

} // namespace

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

// The array has static storage, so the span stays valid for the whole run.
std::span<const ChangeCase> UserFileChanges() {
    return kChanges;
}

} // namespace robustness
