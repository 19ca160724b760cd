// The LookupKey scan: which lines hide a key, where the value text starts and ends, and the
// limits of the scan, one file per case.
#include <cstring>
#include <ostream>
#include <string>

#include "settings/KeyValueFile.h"
#include "settings/TextModeReader.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using testsupport::ScratchDirectoryTest;
using testsupport::WriteBytes;

// The scratch file every case rewrites, so each lookup sees only that case's bytes.
constexpr char kFile[] = "test.dat";
// A sentinel of nine '#' characters, copied into the buffer before each lookup, so a test can tell
// whether LookupKey wrote the buffer at all; every not-found case expects it back unchanged.
constexpr char kUntouched[] = "#########";

// One file's bytes, the key to look for, the expected result (1 found, 0 not found) and the value
// text the buffer should then hold.
struct LookupCase {
    const char* name;
    std::string contents;
    const char* key;
    int expectedResult;
    std::string expectedValue; // value text after CR LF became LF; ignored when not found
};

// Lets gtest print a failing case by its name rather than by the bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Filler(size_t count, char c = 'x') {
    return std::string(count, c);
}

// "A " and then `skipped` characters the 255-character skip has to cover before the entry.
std::string LongLine(size_t skipped) {
    // The entry starts after "A ", the filler and nothing else, 2 + skipped bytes into the line;
    // "CpuOverTemp = 7 " adds 16, so LongLine(254) has 272 characters before padding.
    std::string line = "A " + Filler(skipped) + "CpuOverTemp = 7 ";
    // Pads the line to 300 bytes before CR LF, e.g. 28 y's for 254, so a found value runs into
    // y's, as in " 7 yyyyyy"; `skipped` must stay at or below 282 for this size to be positive.
    return line + Filler(300 - line.size(), 'y') + "\r\n";
}

// Laid out as a save writes it: the header line, then one "key = value" line per entry, each ended
// by CR LF.
const std::string kWritten = "// Please don't edit and rename this file\r\n"
                             "CpuOverTemp = 50\r\n"
                             "CpuHysTemp = 40\r\n"
                             "SysOverTemp = -7\r\n";

// The expected texts show how the value is copied: at most nine characters from just after the
// '=', with CR LF already turned into LF, running past the line end into the next line ("
// 50\nCpuHy"). Copying stops early at the end of the file, at Ctrl-Z and, per the comment case,
// before the '/'. A line is only searched at its first token, so a key after another token, after
// a leading blank or after an empty line is not found.
const LookupCase kLookupCases[] = {
    {"WrittenFileFirstEntry", kWritten, "CpuOverTemp", 1, " 50\nCpuHy"},
    {"WrittenFileLastEntry", kWritten, "SysOverTemp", 1, " -7\n"},
    {"HeaderTokenIsNotAKey", kWritten, "Please", 0, ""},
    {"ValueTextStopsAfterNineCharacters", "CpuOverTemp = 123456789\r\n", "CpuOverTemp", 1,
     " 12345678"},
    {"LowerCaseKeyInFile", "cpuovertemp = 7\r\n", "CpuOverTemp", 1, " 7\n"},
    {"UpperCaseKeyInFile", "CPUOVERTEMP = 7\r\n", "CpuOverTemp", 1, " 7\n"},
    {"KeyFollowedByDigit", "CpuOverTemp2 = 7\r\n", "CpuOverTemp", 0, ""},
    {"KeyPrefixOnly", "CpuOver = 7\r\n", "CpuOverTemp", 0, ""},
    {"FirstOccurrenceWins", "CpuOverTemp = 1\r\nCpuOverTemp = 2\r\n", "CpuOverTemp", 1,
     " 1\nCpuOve"},
    {"LastEntryWithoutLineEnd", "A = 1\r\nCpuOverTemp = 9", "CpuOverTemp", 1, " 9"},
    {"EmptyFile", "", "CpuOverTemp", 0, ""},
    {"EmptyLineBeforeEntryHidesIt", "A = 1\r\n\r\nCpuOverTemp = 9\r\n", "CpuOverTemp", 0, ""},
    {"EmptyLineAfterEntryKeepsIt", "CpuOverTemp = 9\r\n\r\nCpuHysTemp = 4\r\n", "CpuOverTemp", 1,
     " 9\n\nCpuHy"},
    {"EmptyLineAfterEntryHidesNext", "CpuOverTemp = 9\r\n\r\nCpuHysTemp = 4\r\n", "CpuHysTemp", 0,
     ""},
    {"EntryWithoutBlanksIsMissed", "CpuOverTemp=9\r\nCpuHysTemp = 4\r\n", "CpuOverTemp", 0, ""},
    {"EntryWithoutBlanksHidesNext", "CpuOverTemp=9\r\nCpuHysTemp = 4\r\n", "CpuHysTemp", 0, ""},
    {"TabAfterKeyIsMissed", "CpuOverTemp\t= 9\r\nCpuHysTemp = 4\r\n", "CpuOverTemp", 0, ""},
    {"TabAfterKeyNextLineRead", "CpuOverTemp\t= 9\r\nCpuHysTemp = 4\r\n", "CpuHysTemp", 1, " 4\n"},
    {"EqualsAfterKeyIsMissed", "CpuOverTemp= 9\r\nCpuHysTemp = 4\r\n", "CpuOverTemp", 0, ""},
    {"EqualsAfterKeyNextLineRead", "CpuOverTemp= 9\r\nCpuHysTemp = 4\r\n", "CpuHysTemp", 1, " 4\n"},
    {"TabsOnlyHidesNext", "CpuOverTemp\t9\r\nCpuHysTemp = 4\r\n", "CpuHysTemp", 0, ""},
    {"BlankBeforeKey", " CpuOverTemp = 9\r\n", "CpuOverTemp", 0, ""},
    {"ThreeBlanksBeforeEquals", "CpuOverTemp   = 9\r\n", "CpuOverTemp", 1, " 9\n"},
    {"ValueEndsBeforeComment", "CpuOverTemp = 9 // limit\r\n", "CpuOverTemp", 1, " 9 "},
    {"KeyWithoutEqualsTakesNextValue", "CpuOverTemp 60\r\nCpuHysTemp = 4\r\n", "CpuOverTemp", 1,
     " 4\n"},
    {"EqualsWithNothingAfter", "CpuOverTemp =\r\nCpuHysTemp = 4\r\n", "CpuOverTemp", 1,
     "\nCpuHysTe"},
    {"KeyAtVeryEndOfFile", "A = 1\r\nCpuOverTemp", "CpuOverTemp", 1, ""},
    {"KeyWithLineEndAtEndOfFile", "A = 1\r\nCpuOverTemp\r\n", "CpuOverTemp", 0, ""},
    {"LineSkipStopsAfter255", LongLine(254), "CpuOverTemp", 1, " 7 yyyyyy"},
    {"LineSkipCovers255", LongLine(253), "CpuOverTemp", 0, ""},
    {"LineSkipLeavesLineFeedAt256", "A " + Filler(254) + "\r\nCpuOverTemp = 7\r\n", "CpuOverTemp",
     0, ""},
    {"LineSkipTakesLineFeedAt255", "A " + Filler(253) + "\r\nCpuOverTemp = 7\r\n", "CpuOverTemp", 1,
     " 7\n"},
    {"TokenCutAt254SkipTakesLineFeed", Filler(254) + "\r\nCpuOverTemp = 5\r\n", "CpuOverTemp", 1,
     " 5\n"},
    {"TokenOf253JoinsNextLine", Filler(253) + "\r\nCpuOverTemp = 5\r\n", "CpuOverTemp", 0, ""},
    {"EqualsSkipTakesEqualsAt255", "CpuOverTemp " + Filler(253) + "=5\r\n", "CpuOverTemp", 1,
     "5\n"},
    {"EqualsSkipStopsBeforeEqualsAt256", "CpuOverTemp " + Filler(254) + "=5\r\n", "CpuOverTemp", 1,
     "=5\n"},
    {"EqualsSkipStopsInsideFiller", "CpuOverTemp " + Filler(255) + "=5\r\n", "CpuOverTemp", 1,
     "x=5\n"},
    {"CtrlZEndsFile",
     "A = 1\r\n\x1a"
     "CpuOverTemp = 9\r\n",
     "CpuOverTemp", 0, ""},
    {"CtrlZEndsValue",
     "CpuOverTemp = 9\x1a"
     "7\r\n",
     "CpuOverTemp", 1, " 9"},
    {"LoneLineFeeds", "A = 1\nCpuOverTemp = 9\n", "CpuOverTemp", 1, " 9\n"},
    {"LoneCarriageReturnDoesNotEndLine", "A = 1\rCpuOverTemp = 9\r\n", "CpuOverTemp", 0, ""},
    {"LoneCarriageReturnKeptInValue", "CpuOverTemp = 9\r7\r\n", "CpuOverTemp", 1, " 9\r7\n"},
    {"CarriageReturnAtEndOfFile", "CpuOverTemp = 9\r", "CpuOverTemp", 1, " 9\r"},
};

// Each case gets a fresh scratch directory from ScratchDirectoryTest and its LookupCase from the
// parameter.
class LookupKeyCaseTest : public ScratchDirectoryTest,
                          public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupKeyCaseTest, FindsKeyAndValueText) {
    const LookupCase& c = GetParam();
    WriteBytes(kFile, c.contents);
    char value[kLookupValueBufferSize];
    std::strcpy(value, kUntouched);

    // ASSERT rather than EXPECT, so a wrong found/not-found result stops the case before the text
    // comparison, which would be meaningless.
    ASSERT_EQ(LookupKey(kFile, c.key, value), c.expectedResult);
    // On a miss the whole sentinel must survive, so a failed lookup may not leave partial text in
    // the buffer.
    EXPECT_EQ(std::string(value), c.expectedResult ? c.expectedValue : kUntouched);

    // The same from a load's copy of the file.
    const SettingsReadScope scope;
    std::strcpy(value, kUntouched);
    // Inside a SettingsReadScope the lookup goes through the load's copy of the file, so this
    // second pass checks that the copy gives the same result and text as reading the file
    // directly.
    ASSERT_EQ(LookupKey(kFile, c.key, value), c.expectedResult);
    EXPECT_EQ(std::string(value), c.expectedResult ? c.expectedValue : kUntouched);
}

// Each instance is named after its case, so a failure reports a readable name.
INSTANTIATE_TEST_SUITE_P(Files, LookupKeyCaseTest, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

using LookupKeyTest = ScratchDirectoryTest;

// Comment lines of exactly `length` bytes in total, each short enough for the line skip.
std::string CommentLinesOfLength(size_t length) {
    std::string lines;
    // Each full comment line is 3 + 97 + 2 = 102 bytes; looping only while more than 106 bytes
    // remain leaves 5 to 106 bytes for the last line, which needs at least 5 for "// " and CR LF.
    while (length - lines.size() > 106) {
        lines += "// " + Filler(97) + "\r\n";
    }
    // Worked for a CR at offset 4093: 4078 bytes are asked for; 39 full lines make 3978, and the
    // last line takes the remaining 100 with 95 x's.
    return lines + "// " + Filler(length - lines.size() - 5) + "\r\n";
}

// CR LF must become one line feed even when the two bytes arrive in different reads, so the
// CR of the value's line end is moved across the first read-size boundaries.
TEST_F(LookupKeyTest, LineEndSplitAcrossReadsIsOneLineFeed) {
    const std::string entry = "CpuOverTemp = 5";
    // At 4095 the CR is the last byte of a 4096-byte block and its LF the first of the next; 8191
    // and 16383 do the same at 8192 and 16384, while the neighbouring offsets put the pair just
    // before or just after the first boundary.
    for (size_t crOffset : {4093u, 4094u, 4095u, 4096u, 4097u, 8191u, 16383u}) {
        SCOPED_TRACE(crOffset);
        // The "X" after the line end puts the next byte into the nine-character value, so a CR
        // kept by mistake would show up as " 5\r\nX".
        WriteBytes(kFile, CommentLinesOfLength(crOffset - entry.size()) + entry + "\r\nX");
        char value[kLookupValueBufferSize];
        ASSERT_EQ(LookupKey(kFile, "CpuOverTemp", value), 1);
        EXPECT_STREQ(value, " 5\nX");
    }
}

// Within a load every lookup reads the version of the file its first lookup found, however it
// changes meanwhile; the next load reads the file again.
TEST_F(LookupKeyTest, LoadReadsOneVersionOfEachFile) {
    char value[kLookupValueBufferSize];
    WriteBytes(kFile, "CpuOverTemp = 1\r\n");
    {
        const SettingsReadScope load;
        // The file's first lookup in this load takes the copy that every later lookup in the load
        // uses.
        ASSERT_EQ(LookupKey(kFile, "CpuOverTemp", value), 1);
        // Written after the copy was taken, so lookups in this load must not see the 2 or the new
        // CpuHysTemp key.
        WriteBytes(kFile, "CpuOverTemp = 2\r\nCpuHysTemp = 3\r\n");
        // Written before its first lookup in the load, so that copy holds the 4 checked below.
        WriteBytes("later.dat", "CpuOverTemp = 4\r\n");
        {
            const SettingsReadScope inner; // uses the outer load's copies
            EXPECT_EQ(LookupKey(kFile, "CpuOverTemp", value), 1);
            EXPECT_STREQ(value, " 1\n");
            // CpuHysTemp exists only in the newer version, so the load's copy must report it
            // missing.
            EXPECT_EQ(LookupKey(kFile, "CpuHysTemp", value), 0);
        }
        // A file missing at its first lookup stays missing for the whole load: even after it is
        // written, CanOpenForReading still says no.
        EXPECT_EQ(LookupKey("absent.dat", "CpuOverTemp", value), 0);
        WriteBytes("absent.dat", "CpuOverTemp = 5\r\n");
        EXPECT_FALSE(CanOpenForReading("absent.dat"));
        EXPECT_EQ(LookupKey("later.dat", "CpuOverTemp", value), 1); // first read after a write
        EXPECT_STREQ(value, " 4\n");
    }
    // With the load over, the file is read again and gives the newer version.
    EXPECT_EQ(LookupKey(kFile, "CpuOverTemp", value), 1);
    EXPECT_STREQ(value, " 2\nCpuHys");
    EXPECT_TRUE(CanOpenForReading("absent.dat"));
}

// Outside any load, a missing file returns 0 and leaves the buffer exactly as it was.
TEST_F(LookupKeyTest, MissingFileLeavesBufferAlone) {
    char value[kLookupValueBufferSize];
    std::strcpy(value, kUntouched);
    EXPECT_EQ(LookupKey("absent.dat", "CpuOverTemp", value), 0);
    EXPECT_STREQ(value, kUntouched);
    EXPECT_FALSE(CanOpenForReading("absent.dat"));
}

} // namespace
