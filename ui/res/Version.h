// Version data of the program, for the About box and the desktop metadata. Mirrors what the
// executable's version resource carried on the original platform.
#pragma once

#include <cstdint>

namespace version {

// Fixed part: file and product version 1.0.0.0, as four 16-bit parts.
inline constexpr std::uint16_t kFileVersion[4] = {1, 0, 0, 0};
inline constexpr std::uint16_t kProductVersion[4] = {1, 0, 0, 0};
inline constexpr std::uint32_t kFileFlags = 0;     // no debug, pre-release or patch flags
inline constexpr std::uint32_t kFileType = 0x1;    // an application
inline constexpr std::uint32_t kFileOs = 0x4;      // 32-bit Windows
inline constexpr std::uint16_t kLanguage = 0x0409; // US English
inline constexpr std::uint16_t kCodePage = 0x04B0; // Unicode

// The one string block.
inline constexpr const char* kCompanyName = "Tarvel Inc.";
inline constexpr const char* kFileDescription = "Hardware Monitor";
inline constexpr const char* kFileVersionText = "1, 0, 0, 0";
inline constexpr const char* kInternalName = "hwmonitor";
inline constexpr const char* kOriginalFilename = "hwmonitor";
inline constexpr const char* kProductName = "Hardware Monitor Application Program";
inline constexpr const char* kProductVersionText = "1, 0, 0, 0";

} // namespace version
