// How the framework reads numbers typed into edit boxes: the platform's integer reading for
// GetDlgItemInt, and the stricter rules of the data exchange's validation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fw {

// Text of the shape [blanks/tabs] [sign] digits [blanks/tabs] read as a number in range:
// a signed 32-bit value, or (bSigned false) an unsigned one without a minus sign.
// nullopt for anything else, an out-of-range value included.
std::optional<uint32_t> ReadInteger(std::string_view text, bool bSigned);

// The exchange's validation: the shape above, and a value of 0 only when it is written with
// the digit 0 first ("+0", "-0" and an empty box are refused). An unsigned box also refuses
// a leading minus sign. nullopt means refused.
std::optional<int32_t> ValidateSignedText(std::string_view text);
std::optional<uint32_t> ValidateUnsignedText(std::string_view text);

} // namespace fw
