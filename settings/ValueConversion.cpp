#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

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
    // The number is rebuilt as plain digits and an "e" exponent, the decimal point moved
    // into the exponent: strtod then never sees hex, inf or nan, nor a decimal separator the
    // locale could change. The C library's conversion works in integers, so the result is
    // the same on every FPU; std::from_chars is not, rounding twice on the x87.
    std::string number(text, mantissaEnd);
    int64_t exponent = ParseExponent(mantissaEnd);
    if (const size_t point = number.find('.'); point != std::string::npos) {
        exponent -= static_cast<int64_t>(number.size() - point - 1);
        number.erase(point, 1);
    }
    number += 'e';
    number += std::to_string(exponent);
    // Too large gives infinity, too small zero.
    const double value = std::strtod(number.c_str(), nullptr);
    return negative ? -value : value;
}
