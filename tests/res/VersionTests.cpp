// The version data as the program and its package show it: the About box, the build and the
// package metadata all carry the version the data holds, and its texts say what its numbers say.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/framework/DialogTemplate.h"
#include "ui/res/ResourceIds.h"
#include "ui/res/Resources.h"
#include "ui/res/Version.h"

namespace {

std::string Joined(const std::uint16_t (&v)[4], const std::string& separator) {
    return std::to_string(v[0]) + separator + std::to_string(v[1]) + separator +
           std::to_string(v[2]) + separator + std::to_string(v[3]);
}

std::string SourceFile(const std::string& path) {
    std::ifstream in(std::string(HWMON_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool AboutBoxShows(const std::string& text) {
    const fw::DialogTemplate* about = nullptr;
    for (const fw::DialogTemplate* t : MonitorResources().dialogs) {
        if (t->id == IDD_ABOUTBOX) {
            about = t;
        }
    }
    EXPECT_NE(about, nullptr);
    if (about == nullptr) {
        return false;
    }
    for (const fw::ControlTemplate& c : about->controls) {
        if (c.text == text) {
            return true;
        }
    }
    return false;
}

TEST(Version, TextsAgreeWithTheNumbers) {
    EXPECT_EQ(Joined(version::kFileVersion, ", "), version::kFileVersionText);
    EXPECT_EQ(Joined(version::kProductVersion, ", "), version::kProductVersionText);
}

// The About box names the product's major and minor version and the company.
TEST(Version, TheAboutBoxShowsTheProductVersionAndTheCompany) {
    EXPECT_TRUE(AboutBoxShows("Version " + std::to_string(version::kProductVersion[0]) + "." +
                              std::to_string(version::kProductVersion[1])));
    EXPECT_TRUE(AboutBoxShows(version::kCompanyName));
}

// The build, the Debian package and the desktop metadata carry the same version.
TEST(Version, TheBuildAndThePackageCarryTheFileVersion) {
    const std::string dotted = Joined(version::kFileVersion, ".");
    EXPECT_EQ(HWMON_PROJECT_VERSION, dotted);
    const std::string changelog = SourceFile("debian/changelog");
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')).find("hwmonitor (" + dotted + ")"), 0u)
        << changelog.substr(0, changelog.find('\n'));
    EXPECT_NE(SourceFile("packaging/org.example.hwmonitor.metainfo.xml")
                  .find("<release version=\"" + dotted + "\""),
              std::string::npos);
}

TEST(Version, TheInternalNameIsTheProgramsName) {
    EXPECT_STREQ(version::kInternalName, HWMON_PROGRAM_NAME);
    EXPECT_STREQ(version::kOriginalFilename, HWMON_PROGRAM_NAME);
}

} // namespace
