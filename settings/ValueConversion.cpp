#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "settings/KeyValueFile.h"

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* SkipWhiteSpace(const char* text) {
    while (IsWhiteSpace(*text)) {
        ++text;
    }
    return text;
}

const char* SkipDigits(const char* text) {
    while (IsDigit(*text)) {
        ++text;
    }
    return text;
}

// The exponent part after the mantissa, when it is complete: a letter E, e, D or d, an
// optional sign and at least one digit. Saturated far beyond the double range plus the
// longest mantissa that fits in memory, whose digits can shift the value back into range.
int64_t ParseExponent(const char* text) {
    if (*text != 'E' && *text != 'e' && *text != 'D' && *text != 'd') {
        return 0;
    }
    ++text;
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') {
        ++text;
    }
    constexpr int64_t kSaturation = 100'000'000'000'000'000;
    int64_t magnitude = 0;
    for (; IsDigit(*text); ++text) {
        magnitude = std::min(kSaturation, magnitude * 10 + (*text - '0'));
    }
    return negative ? -magnitude : magnitude;
}

// Position of the first significant digit: the value lies in [10^(order-1), 10^order).
int64_t OrderOfMagnitude(std::string_view mantissa, int64_t exponent) {
    size_t point = mantissa.find('.');
    if (point == std::string_view::npos) {
        point = mantissa.size();
    }
    size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return std::numeric_limits<int64_t>::min();
    }
    int64_t order = first < point ? static_cast<int64_t>(point - first)
                                  : -static_cast<int64_t>(first - point - 1);
    return order + exponent;
}

} // namespace

int ValueToInt(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    text = SkipWhiteSpace(text);
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') {
        ++text;
    }
    // Accumulate the magnitude in 64 bits and stop growing once it is past the 32-bit
    // range, so long digit runs cannot overflow.
    constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; IsDigit(*text); ++text) {
        if (magnitude <= kCap) {
            magnitude = magnitude * 10 + (*text - '0');
        }
    }
    int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (result < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int>(result);
}

double ValueToReal(const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    text = SkipWhiteSpace(text);
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') {
        ++text;
    }
    const char* mantissaEnd = SkipDigits(text);
    bool hasDigits = mantissaEnd != text;
    if (*mantissaEnd == '.') {
        const char* fractionEnd = SkipDigits(mantissaEnd + 1);
        hasDigits = hasDigits || fractionEnd != mantissaEnd + 1;
        mantissaEnd = fractionEnd;
    }
    if (!hasDigits) {
        return 0.0;
    }
    int64_t exponent = ParseExponent(mantissaEnd);
    // The number is rebuilt in the one form std::from_chars reads (no sign, "e" exponent):
    // it never sees hex, inf or nan, and the locale's decimal separator plays no part.
    std::string number(text, mantissaEnd);
    number += 'e';
    number += std::to_string(exponent);
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                  std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // As the C library's conversion: too large gives infinity, too small zero.
        value = OrderOfMagnitude(std::string_view(text, mantissaEnd), exponent) > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    }
    return negative ? -value : value;
}
