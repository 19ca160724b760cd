// Straightforward models of the key = value reader and the two conversions, written from the
// file format's rules over an in-memory copy of the file, with no buffering, no limits on
// input size and the C library doing the number parsing. The fuzz targets compare the real
// code against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fuzz {

// The file as text mode delivers it: CR LF becomes LF, a lone CR stays, 0x1A ends the file.
std::string TranslateTextMode(const uint8_t* data, size_t size);

// The value text a lookup of `key` gives on that text, or nothing when the key is not found.
std::optional<std::string> ReferenceLookup(const std::string& text, const std::string& key);

// Leading white space, sign, digits, saturated to the 32-bit range (strtoll does the work).
int32_t ReferenceToInt(const char* text);

// The longest [sign] digits [. digits] [E|e|D|d [sign] digits] prefix after white space,
// with D/d turned into e and handed to strtod; 0 without digits.
double ReferenceToReal(const char* text);

// limit x 0.01f computed exactly and rounded once to single precision.
float ExactBandFactor(uint32_t limitPercent);

} // namespace fuzz
