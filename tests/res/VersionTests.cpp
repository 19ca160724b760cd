// The version data: the texts must say what the numbers say, as both were one resource.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/res/Version.h"

namespace {

std::string AsResourceText(const std::uint16_t (&v)[4]) {
    return std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
           std::to_string(v[3]);
}

TEST(Version, TextsAgreeWithTheNumbers) {
    EXPECT_EQ(AsResourceText(version::kFileVersion), version::kFileVersionText);
    EXPECT_EQ(AsResourceText(version::kProductVersion), version::kProductVersionText);
    EXPECT_EQ(AsResourceText(version::kFileVersion), "1, 0, 0, 0");
}

TEST(Version, StringBlock) {
    struct Entry {
        const char* key;
        const char* value;
        const char* expected;
    };
    const Entry entries[] = {
        {"CompanyName", version::kCompanyName, "Tarvel Inc."},
        {"FileDescription", version::kFileDescription, "Hardware Monitor"},
        {"ProductName", version::kProductName, "Hardware Monitor Application Program"},
        {"InternalName", version::kInternalName, "hwmonitor"},
        {"OriginalFilename", version::kOriginalFilename, "hwmonitor"},
    };
    for (const Entry& e : entries) {
        EXPECT_STREQ(e.value, e.expected) << e.key;
    }
    EXPECT_EQ(version::kLanguage, 0x0409);
    EXPECT_EQ(version::kCodePage, 0x04B0);
    EXPECT_EQ(version::kFileFlags, 0u);
}

} // namespace
