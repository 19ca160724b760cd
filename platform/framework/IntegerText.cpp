/*
 * Reads decimal integers from edit-box text in two passes: ScanInteger checks the shape and
 * collects a sign, a capped magnitude and the first non-blank character, then ToSigned or
 * ToUnsigned applies the 32-bit range. ReadInteger hands a signed result back as its bit pattern
 * in a uint32_t, while the two Validate functions also refuse a zero whose first character is not
 * the digit 0.
 */
#include "platform/framework/IntegerText.h"

namespace fw {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

struct Scan {
    bool negative = false;
    uint64_t magnitude = 0; // saturates just above the 32-bit range
    char first = '\0';      // first character after the leading blanks
};

// The shape check shared by every reading; the caller applies range and zero rules.
std::optional<Scan> ScanInteger(std::string_view text) {
    // Once the magnitude reaches 2^33, later digits are skipped. It then stays below about 10 *
    // 2^33, so it cannot overflow 64 bits, yet it is still above both 32-bit limits and the range
    // checks refuse it.
    constexpr uint64_t kCap = uint64_t{1} << 33;
    Scan scan;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    if (i < text.size()) {
        scan.first = text[i];
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        scan.negative = text[i] == '-';
        ++i;
    }
    const size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (scan.magnitude < kCap) {
            scan.magnitude = scan.magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
        }
        ++i;
    }
    // No digits at all, as in an empty box, blanks only or a lone sign, is refused.
    if (i == digitsStart) {
        return std::nullopt;
    }
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    // Anything left after the trailing blanks is refused, such as "12a" or "1 2".
    if (i != text.size()) {
        return std::nullopt;
    }
    return scan;
}

std::optional<int32_t> ToSigned(const Scan& s) {
    constexpr uint64_t kMaxPositive = 0x7FFFFFFF;
    // A minus sign allows one more: "-2147483648" reaches INT32_MIN, while "2147483648" is
    // refused.
    if (s.magnitude > kMaxPositive + (s.negative ? 1 : 0)) {
        return std::nullopt;
    }
    const int64_t value =
        s.negative ? -static_cast<int64_t>(s.magnitude) : static_cast<int64_t>(s.magnitude);
    return static_cast<int32_t>(value);
}

std::optional<uint32_t> ToUnsigned(const Scan& s) {
    if (s.negative || s.magnitude > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(s.magnitude);
}

} // namespace

std::optional<uint32_t> ReadInteger(std::string_view text, bool bSigned) {
    const auto scan = ScanInteger(text);
    if (!scan) {
        return std::nullopt;
    }
    if (bSigned) {
        const auto value = ToSigned(*scan);
        if (!value) {
            return std::nullopt;
        }
        // For example, "-1" comes back as 0xFFFFFFFF.
        return static_cast<uint32_t>(*value);
    }
    return ToUnsigned(*scan);
}

std::optional<int32_t> ValidateSignedText(std::string_view text) {
    const auto scan = ScanInteger(text);
    // `first` is taken before the sign, so "+0" and "-0" have a sign as their first character and
    // are refused, while "0" and "007" pass.
    if (!scan || (scan->magnitude == 0 && scan->first != '0')) {
        return std::nullopt;
    }
    return ToSigned(*scan);
}

std::optional<uint32_t> ValidateUnsignedText(std::string_view text) {
    const auto scan = ScanInteger(text);
    // A zero magnitude with a minus sign fails both clauses, and "-5" would also fail in
    // ToUnsigned.
    if (!scan || scan->first == '-' || (scan->magnitude == 0 && scan->first != '0')) {
        return std::nullopt;
    }
    return ToUnsigned(*scan);
}

} // namespace fw
